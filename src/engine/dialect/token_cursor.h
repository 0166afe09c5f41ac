// A reading position in a list of tokens, shared by the dialect's readers
// (the statement parser, the DDL and command readers): the tokens
// [at, end) of the list are read in order, and every position from end on
// reads as the end of the text (a kEnd token), so a reader never runs off
// the list. It holds a reference: the list must outlive the cursor.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/dialect/tokenizer.h"

namespace kepla::engine::dialect {

class TokenCursor {
 public:
  // By default the cursor reads up to the list's closing kEnd token.
  explicit TokenCursor(const std::vector<Token>& t, std::size_t at = 0)
      : TokenCursor(t, at, t.empty() ? 0 : t.size() - 1) {}
  TokenCursor(const std::vector<Token>& t, std::size_t at, std::size_t end) : t_(t), i_(at), end_(end) {}

  // The token ahead positions on (the end of the text past the end).
  const Token& peek(std::size_t ahead = 0) const {
    static const Token kEndToken;
    return i_ + ahead < end_ ? t_[i_ + ahead] : kEndToken;
  }
  bool at_end() const { return i_ >= end_; }
  std::size_t position() const { return i_; }
  void seek(std::size_t at) { i_ = at; }
  void skip() { ++i_; }

  // Moves past the next token when it is the word w (in capitals) or the
  // punctuation p; false, staying, when it is not.
  bool word(std::string_view w) {
    if (!peek().is_word(w)) return false;
    ++i_;
    return true;
  }
  bool punct(std::string_view p) {
    if (!peek().is_punct(p)) return false;
    ++i_;
    return true;
  }

 protected:
  const std::vector<Token>& t_;
  std::size_t i_;
  std::size_t end_;
};

}  // namespace kepla::engine::dialect
