/*
 * Matches the tokens from left to right without backtracking: i moves past each part that fits,
 * and a form is set only when the whole statement up to the end token has been used.
 */
#include "engine/dialect/browser_reads.h"

namespace kepla::engine::dialect {

namespace {

bool is_name(const Token& t) {
  return t.kind == TokenKind::kWord || t.kind == TokenKind::kQuotedName;
}

}  // namespace

BrowserRead browser_read(const std::vector<Token>& t) {
  BrowserRead read;
  // The list must hold at least the end token, since size() - 1 would wrap round on an empty one.
  const std::size_t n = t.size() - 1;  // the end token
  std::size_t i = 0;
  // An index past the end gives the end token, so looking ahead needs no bounds check.
  auto at = [&](std::size_t k) -> const Token& { return k < n ? t[k] : t[n]; };
  if (!at(i++).is_word("SELECT")) return read;
  const bool rowids = at(i).is_word("ROWID");
  if (!rowids && !at(i).is_punct("*")) return read;
  ++i;
  if (!at(i++).is_word("FROM") || !is_name(at(i))) return read;
  read.name = &at(i++);
  if (at(i).is_punct(".") && is_name(at(i + 1))) {
    read.owner = read.name;
    read.name = &at(i + 1);
    i += 2;
  }
  if (rowids) {
    // The bounds' operators, ascending or descending, are checked against
    // the order once it is read.
    std::string second;
    if (at(i).is_word("WHERE") && at(i + 1).is_word("ROWID") &&
        (at(i + 2).is_punct(">") || at(i + 2).is_punct(">=") || at(i + 2).is_punct("<") ||
         at(i + 2).is_punct("<=")) &&
        at(i + 3).kind == TokenKind::kPlaceholder) {
      read.lower = at(i + 2).text;
      i += 4;
      if (at(i).is_word("AND") && at(i + 1).is_word("ROWID") && (at(i + 2).is_punct("<") || at(i + 2).is_punct(">")) &&
          at(i + 3).kind == TokenKind::kPlaceholder) {
        read.upper = true;
        second = at(i + 2).text;
        i += 4;
      }
    }
    if (at(i).is_word("ORDER") && at(i + 1).is_word("BY") && at(i + 2).is_word("ROWID")) {
      read.ordered = true;
      i += 3;
      if (at(i).is_word("ASC")) {
        ++i;
      } else if (at(i).is_word("DESC")) {
        read.descending = true;
        ++i;
      }
    }
    // For "< :p AND ROWID > :q" with DESC, down and descending are both true and second is not
    // "<", so the bounds agree; without DESC they do not. With no bounds either order fits.
    const bool down = !read.lower.empty() && read.lower[0] == '<';
    const bool bounds_agree = (read.lower.empty() || down == read.descending) &&
                              (!read.upper || (second == "<") != read.descending);
    if (i == n && bounds_agree) read.form = BrowserRead::Form::kRowids;
  } else if (at(i).is_word("WHERE") && at(i + 1).is_word("ROWID") && at(i + 2).is_punct("=") &&
             at(i + 3).kind == TokenKind::kPlaceholder && i + 4 == n) {
    read.form = BrowserRead::Form::kRow;
  }
  // A failed match may already have set the name or a bound, so the result is cleared.
  if (read.form == BrowserRead::Form::kNone) read = BrowserRead{};
  return read;
}

}  // namespace kepla::engine::dialect
