// The SQL tokenizer of the Oracle dialect, shared by the drivers: splits an Oracle-dialect
// statement into words, quoted names, string literals, numbers,
// placeholders and punctuation, skipping blanks and comments. It does not
// judge the statement; the translator does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kepla::engine::dialect {

enum class TokenKind {
  kWord,         // identifier or keyword; upper holds it in capitals
  kQuotedName,   // "Name": text holds the name without quotes
  kString,       // 'it''s': text holds the value (doubled quotes undone)
  kNumber,       // 12, 1.5, .5, 1E3
  kPlaceholder,  // :1 or :name; text holds what follows the colon (capitals)
  kPunct,        // ( ) , . ; * + - / = < > <= >= <> != || and the rest
  kEnd,          // after the last token
};

struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::string text;   // as written (see TokenKind for strings and names)
  std::string upper;  // text in capitals (words, placeholders, punctuation)
  std::size_t offset = 0;  // where it starts in the statement

  bool is_word(std::string_view word) const { return kind == TokenKind::kWord && upper == word; }
  bool is_punct(std::string_view p) const { return kind == TokenKind::kPunct && text == p; }
};

struct Tokens {
  std::vector<Token> tokens;  // always ends with one kEnd token
  bool ok = true;             // false: an unterminated quote or comment, or a
                              // character the dialect has no use for
  std::size_t error_offset = 0;
};

// Tokens of sql. A trailing ";" is kept as a token; the translator decides.
Tokens tokenize(std::string_view sql);

}  // namespace kepla::engine::dialect
