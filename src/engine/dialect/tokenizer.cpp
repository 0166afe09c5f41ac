/*
 * Splits a statement in one pass from left to right, choosing the kind of each token by its first
 * character and sometimes the one after it. Blanks and comments are dropped before a token is
 * begun, so "--" and the comment opening are never taken for operators. An unclosed quote or
 * comment, or an unusable character, stops the pass and records its offset; the tokens read up to
 * there are still returned.
 */
#include "engine/dialect/tokenizer.h"

#include <cctype>

namespace kepla::engine::dialect {

namespace {

// Bytes from 0x80 up count as letters, which keeps multi-byte characters whole inside a word. "_",
// "$" and "#" may continue a word but not begin one.
bool is_word_start(unsigned char c) { return std::isalpha(c) || c >= 0x80; }
bool is_word_char(unsigned char c) {
  return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80;
}

std::string to_upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

Tokens tokenize(std::string_view sql) {
  Tokens result;
  std::size_t i = 0;
  const std::size_t n = sql.size();
  auto fail = [&](std::size_t at) {
    result.ok = false;
    result.error_offset = at;
  };
  while (i < n && result.ok) {
    unsigned char c = static_cast<unsigned char>(sql[i]);
    if (std::isspace(c)) {
      ++i;
      continue;
    }
    if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      while (i < n && sql[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      // The search starts behind the opening, so that its star cannot also close the comment.
      std::size_t end = sql.find("*/", i + 2);
      if (end == std::string_view::npos) {
        fail(i);
        break;
      }
      i = end + 2;
      continue;
    }
    Token t;
    t.offset = i;
    if (is_word_start(c)) {
      std::size_t j = i;
      while (j < n && is_word_char(static_cast<unsigned char>(sql[j]))) ++j;
      t.kind = TokenKind::kWord;
      t.text = std::string(sql.substr(i, j - i));
      i = j;
    } else if (c == '\'' || c == '"') {
      std::string value;
      std::size_t j = i + 1;
      bool closed = false;
      while (j < n) {
        if (sql[j] == static_cast<char>(c)) {
          // Two quotes in a row are one character of the value, so reading goes on. A bare '' is
          // an empty string, as no further quote follows its second one.
          if (j + 1 < n && sql[j + 1] == static_cast<char>(c)) {
            value += static_cast<char>(c);
            j += 2;
            continue;
          }
          closed = true;
          ++j;
          break;
        }
        value += sql[j++];
      }
      if (!closed) {
        fail(i);
        break;
      }
      t.kind = c == '\'' ? TokenKind::kString : TokenKind::kQuotedName;
      t.text = std::move(value);
      i = j;
    } else if (std::isdigit(c) || (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(sql[i + 1])))) {
      std::size_t j = i;
      while (j < n && std::isdigit(static_cast<unsigned char>(sql[j]))) ++j;
      if (j < n && sql[j] == '.') {
        ++j;
        while (j < n && std::isdigit(static_cast<unsigned char>(sql[j]))) ++j;
      }
      if (j < n && (sql[j] == 'e' || sql[j] == 'E')) {
        // k looks ahead and j follows only once a digit is found, so "1E" gives the number 1 and
        // then the word E.
        std::size_t k = j + 1;
        if (k < n && (sql[k] == '+' || sql[k] == '-')) ++k;
        if (k < n && std::isdigit(static_cast<unsigned char>(sql[k]))) {
          while (k < n && std::isdigit(static_cast<unsigned char>(sql[k]))) ++k;
          j = k;
        }
      }
      t.kind = TokenKind::kNumber;
      t.text = std::string(sql.substr(i, j - i));
      i = j;
    } else if (c == ':' && i + 1 < n &&
               (is_word_char(static_cast<unsigned char>(sql[i + 1])))) {
      std::size_t j = i + 1;
      while (j < n && is_word_char(static_cast<unsigned char>(sql[j]))) ++j;
      t.kind = TokenKind::kPlaceholder;
      t.text = std::string(sql.substr(i + 1, j - i - 1));
      i = j;
    } else {
      static constexpr std::string_view kTwo[] = {"<=", ">=", "<>", "!=", "||", "^="};
      t.kind = TokenKind::kPunct;
      std::string_view rest = sql.substr(i);
      bool two = false;
      for (std::string_view p : kTwo)
        if (rest.substr(0, 2) == p) two = true;
      // Pairs are tried first, or "<=" would come out as "<" and "=".
      if (two) {
        t.text = std::string(rest.substr(0, 2));
        i += 2;
      } else {
        static constexpr std::string_view kOne = "(),.;*+-/=<>@%";
        if (kOne.find(static_cast<char>(c)) == std::string_view::npos) {
          // A ":" with no name or number after it ends up here, as does a lone "!" or "|".
          fail(i);
          break;
        }
        t.text = std::string(1, static_cast<char>(c));
        ++i;
      }
    }
    // Strings and quoted names keep their case even in upper, so a comparison by upper still tells
    // "Name" from "NAME".
    t.upper = t.kind == TokenKind::kString || t.kind == TokenKind::kQuotedName ? t.text : to_upper(t.text);
    result.tokens.push_back(std::move(t));
  }
  // The end token is added after a failure too, since readers rely on the last token to find their
  // end.
  Token end;
  end.offset = n;
  result.tokens.push_back(end);
  return result;
}

}  // namespace kepla::engine::dialect
