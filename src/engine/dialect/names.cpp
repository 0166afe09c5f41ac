/*
 * Decides whether a token can serve as a name and gives the name in capitals. Quoted and plain
 * tokens take separate paths, but both end in the same identifier check, and the output is written
 * only on success.
 */
#include "engine/dialect/names.h"

#include <algorithm>
#include <iterator>
#include <cctype>
#include <string_view>

#include "engine/errors.h"

namespace kepla::engine::dialect {

namespace {

constexpr std::string_view kReserved[] = {
    "ALL",     "AND",      "AS",        "ASC",     "BETWEEN", "BY",       "CASE",    "CONNECT",  "CREATE",
    "CROSS",   "DELETE",    "DESC",    "DISTINCT", "DROP",    "ELSE",    "END",      "ESCAPE",
    "EXISTS",  "FOR",      "FROM",      "GRANT",   "GROUP",   "HAVING",   "IN",      "INDEX",    "INNER",
    "INSERT",  "INTERSECT", "INTO",     "IS",      "JOIN",    "LEFT",     "LEVEL",   "LIKE",     "MINUS",
    "NOT",      "NULL",      "ON",      "OR",      "ORDER",    "OUTER",   "PRIOR",    "REVOKE",
    "ROWID",   "ROWNUM",   "SELECT",    "SET",     "START",   "SYSDATE",  "TABLE",   "THEN",     "UID",
    "UNION",   "UNIQUE",   "UPDATE",    "USER",    "VALUES",  "VIEW",     "WHEN",    "WHERE",    "WITH"};

}  // namespace

// Small letters pass here too; read_name is what insists on capitals. The empty test must come
// first, as name[0] is read next.
bool valid_identifier(const std::string& name) {
  if (name.empty() || name.size() > 30) return false;
  if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  for (char ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_' && ch != '$' && ch != '#') return false;
  return true;
}

// Compares exactly, so the caller must pass capitals: "select" would not be found.
bool reserved_word(const std::string& upper) {
  return std::find(std::begin(kReserved), std::end(kReserved), upper) != std::end(kReserved);
}

Error read_name(const Token& token, int invalid_code, std::string& name) {
  if (token.kind == TokenKind::kQuotedName) {
    // Tested before the identifier check, which also refuses long names but would report them as
    // ORA-00439.
    if (token.text.size() > 30) return make_error(kIdentifierTooLong);
    std::string capitals = token.text;
    for (char& ch : capitals) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // "Emp2" fails because its capitals differ from it; "MY TABLE" equals its capitals but fails
    // on the blank.
    if (capitals != token.text || !valid_identifier(token.text))
      return make_error(kFeatureNotEnabled, "names in quotes other than in capitals");
    name = token.text;
    return {};
  }
  if (token.kind != TokenKind::kWord || reserved_word(token.upper)) return make_error(invalid_code);
  if (token.upper.size() > 30) return make_error(kIdentifierTooLong);
  if (!valid_identifier(token.upper)) return make_error(invalid_code);
  name = token.upper;
  return {};
}

}  // namespace kepla::engine::dialect
