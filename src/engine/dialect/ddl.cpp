/*
 * Turns the token list of a CREATE TABLE or CREATE VIEW into plain structs, checking Oracle's
 * limits as it goes. Both entry points wrap the tokens in a local cursor that starts at the
 * caller's index, and each helper moves it forward only once its token is accepted. The first
 * fault returns at once, so what was filled in before it stays in the output and is only
 * meaningful on success.
 */
#include "engine/dialect/ddl.h"

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>

#include "engine/dialect/names.h"
#include "engine/dialect/token_cursor.h"
#include "engine/errors.h"

namespace kepla::engine::dialect {

namespace {

// Reads tokens in order from a position, with the readings DDL needs.
class Reader : public TokenCursor {
 public:
  using TokenCursor::TokenCursor;
  Error name(std::string& out, int invalid_code) {
    if (Error e = read_name(peek(), invalid_code, out)) return e;
    ++i_;
    return {};
  }
  // A whole number of at most 6 digits.
  // A whole number; one too large for an int is the largest int, which
  // every range check then refuses with its own error.
  Error integer(int& value) {
    const Token& k = peek();
    if (k.kind != TokenKind::kNumber || k.text.find_first_not_of("0123456789") != std::string::npos)
      return make_error(kInvalidNumber);
    const std::string_view text = k.text;
    // Leading zeros go first so that they don't count towards the digit limit: "000255" leaves
    // "255". For "000" the search finds nothing, min turns that into the text's size, and the
    // empty rest reads as 0.
    const std::string_view digits = text.substr(std::min(text.find_first_not_of('0'), text.size()));
    constexpr std::size_t kIntDigits = 9;  // digits that always fit
    // Ten digits can exceed an int and make std::stoi throw, so longer texts never reach it.
    value = digits.empty() ? 0 : digits.size() > kIntDigits ? INT_MAX : std::stoi(std::string(digits));
    ++i_;
    return {};
  }
};

}  // namespace

Error read_column_list(const std::vector<Token>& tokens, std::size_t& at, std::vector<ColumnDeclaration>& columns) {
  columns.clear();
  Reader r(tokens, at);
  if (!r.punct("(")) return make_error(kMissingLeftParen);
  do {
    ColumnDeclaration c;
    if (Error e = r.name(c.name, kInvalidColumnName)) return e;
    const Token& type = r.peek();
    if (type.is_word("CHAR") || type.is_word("VARCHAR") || type.is_word("VARCHAR2")) {
      // The three character types all become CHAR, of length 1 unless a length follows.
      c.type = "CHAR";
      c.length = 1;
    } else if (type.is_word("NUMBER")) {
      c.type = "NUMBER";
    } else if (type.is_word("DATE")) {
      c.type = "DATE";
    } else if (type.is_word("LONG")) {
      c.type = "LONG";
    } else {
      return make_error(kInvalidDatatype);
    }
    r.skip();
    // After DATE or LONG a "(" is left unread, so DATE(5) ends in the missing right parenthesis
    // error below.
    if ((c.type == "CHAR" || c.type == "NUMBER") && r.punct("(")) {
      // A blank length is no length at all.
      if (r.peek().is_punct(")")) return make_error(c.type == "CHAR" ? kZeroLength : kPrecisionRange);
      if (Error e = r.integer(c.length)) return e;
      if (c.type == "NUMBER" && r.punct(",")) {
        const bool negative = r.punct("-");
        if (Error e = r.integer(c.scale)) return e;
        // The sign is its own token. Negating the largest int cannot overflow, and the range check
        // below still refuses it.
        if (negative) c.scale = -c.scale;
      }
      if (!r.punct(")")) return make_error(kMissingRightParen);
      if (c.type == "CHAR" && c.length < 1) return make_error(kZeroLength);
      if (c.type == "CHAR" && c.length > kMaxCharLength) return make_error(kLengthTooLong);
      if (c.type == "NUMBER" && (c.length < 1 || c.length > kMaxNumberPrecision)) return make_error(kPrecisionRange);
      if (c.type == "NUMBER" && (c.scale < -84 || c.scale > 127)) return make_error(kScaleRange);
    }
    if (r.word("NOT")) {
      if (!r.word("NULL")) return make_error(kMissingKeyword);
      c.not_null = true;
    } else {
      r.word("NULL");
    }
    // Runs before the push, so a column is never compared with itself.
    for (const ColumnDeclaration& other : columns) {
      if (other.name == c.name) return make_error(kDuplicateColumn);
      if (other.type == "LONG" && c.type == "LONG") return make_error(kOneLongColumn);
    }
    columns.push_back(c);
  } while (r.punct(","));
  if (!r.punct(")")) return make_error(kMissingRightParen);
  // The caller's index moves only on success; after an error it still points at the list's start.
  at = r.position();
  return {};
}

Error read_view_head(const std::vector<Token>& tokens, std::size_t at, std::string_view sql, ViewHead& head) {
  head = ViewHead{};
  Reader r(tokens, at);
  if (Error e = r.name(head.name, kInvalidTableName)) return e;
  if (r.punct(".")) {
    // The first name turns out to be the owner once a dot follows, so it moves over and the view's
    // name is read in its place.
    head.owner = head.name;
    if (Error e = r.name(head.name, kInvalidTableName)) return e;
  }
  if (r.punct("(")) {
    do {
      std::string column;
      if (Error e = r.name(column, kInvalidColumnName)) return e;
      head.columns.push_back(column);
    } while (r.punct(","));
    if (!r.punct(")")) return make_error(kMissingRightParen);
  }
  if (!r.word("AS")) return make_error(kMissingKeyword);
  if (!r.peek().is_word("SELECT")) return make_error(kMissingSelect);
  head.query = r.position();
  // substr throws for a start beyond the end, hence the clamp.
  std::string_view text = sql.substr(std::min(tokens[head.query].offset, sql.size()));
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r' || text.back() == '\t'))
    text.remove_suffix(1);
  head.text = std::string(text);
  return {};
}

}  // namespace kepla::engine::dialect
