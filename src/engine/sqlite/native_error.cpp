/*
 * Turns a failed SQLite call into an Oracle error. oracle_error() copies the connection's message,
 * lets an error that already carries an ORA- number through unchanged, and otherwise picks by
 * primary result code, then by extended code or by text found in the message. Unique violations
 * take a further step: the message names only columns, so unique_violation() queries the schema on
 * the same connection for the index to report.
 */
#include "engine/sqlite/native_error.h"

#include <string>
#include <string_view>

#include "engine/errors.h"
#include "engine/sqlite/dialect_functions.h"

namespace kepla::engine::sqlite {

namespace {

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// "UNIQUE constraint failed: SCOTT.EMP.EMPNO" names the table's storage name
// and columns; the index that holds them is named for the message.
Error unique_violation(sqlite3* db, std::string_view message) {
  // The view points into the caller's copy of the message, so the query below can replace the
  // connection's own message without harm.
  std::string_view columns = message.substr(message.find(": ") + 2);
  // Storage names are "OWNER.TABLE"; each column is "OWNER.TABLE.COLUMN".
  std::size_t first_dot = columns.find('.');
  std::size_t second_dot = first_dot == std::string_view::npos ? first_dot : columns.find('.', first_dot + 1);
  // With fewer than two dots there is no OWNER.TABLE to look up, so the error goes out without an
  // index name.
  if (second_dot == std::string_view::npos) return make_error(kUniqueViolated);
  std::string table(columns.substr(0, second_dot));
  std::string wanted;
  // Collects the bare column names, each closed by a comma: "SCOTT.EMP.EMPNO, SCOTT.EMP.DEPTNO"
  // with the table "SCOTT.EMP" gives "EMPNO,DEPTNO,". The query below ends its lists with a comma
  // too, so the two compare as whole strings, order included.
  for (std::size_t at = 0; at < columns.size();) {
    std::size_t end = columns.find(", ", at);
    std::string_view one = columns.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    if (one.size() > table.size()) wanted += std::string(one.substr(table.size() + 1)) + ",";
    if (end == std::string_view::npos) break;
    at = end + 2;
  }
  sqlite3_stmt* list = nullptr;
  std::string found;
  const char* sql =
      "SELECT il.name, group_concat(ii.name, ',') || ',' FROM pragma_index_list(?1) AS il, "
      "pragma_index_info(il.name) AS ii WHERE il.\"unique\" GROUP BY il.name";
  if (sqlite3_prepare_v2(db, sql, -1, &list, nullptr) == SQLITE_OK &&
      sqlite3_bind_text(list, 1, table.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK) {
    while (sqlite3_step(list) == SQLITE_ROW) {
      const char* cols = reinterpret_cast<const char*>(sqlite3_column_text(list, 1));
      // cols is null when none of the index's columns has a name, as with an index on expressions
      // alone. The name is copied into found because SQLite's text pointer lasts only until the
      // next step.
      if (cols && wanted == cols) found = reinterpret_cast<const char*>(sqlite3_column_text(list, 0));
    }
  }
  // Runs on every path; finalizing the null statement a failed prepare leaves is a no-op.
  sqlite3_finalize(list);
  std::size_t dot = found.find('.');
  // found is still empty when no index matched or the lookup failed; the violation is then
  // reported without a name rather than hidden by a second error.
  if (dot == std::string::npos) return make_error(kUniqueViolated);
  return make_error(kUniqueViolated, found.substr(0, dot), found.substr(dot + 1));
}

// The Oracle error a message of the engine's SQL functions carries
// whole: "ORA-01858: a non-numeric ...".
bool carried_error(const std::string& message, Error& error) {
  // Eleven characters are "ORA-", five digits and ": ". The size test must come first, since
  // compare() throws when its start lies past the end. Markers such as "ORA01722" have no hyphen,
  // so they fail here and are matched by oracle_error() instead.
  if (message.size() < 11 || message.compare(0, 4, "ORA-") != 0 || message.compare(9, 2, ": ") != 0) return false;
  int code = 0;
  for (std::size_t i = 4; i < 9; ++i) {
    if (message[i] < '0' || message[i] > '9') return false;
    code = code * 10 + (message[i] - '0');
  }
  error = Error{code, message};
  return true;
}

}  // namespace

Error oracle_error(sqlite3* db, int rc) {
  std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  // The low byte is the primary code: SQLITE_CONSTRAINT_UNIQUE, 2067, gives 19, SQLITE_CONSTRAINT.
  // The constraint case still needs the full rc to tell its kinds apart.
  int primary = rc & 0xFF;
  if (Error carried; primary == SQLITE_ERROR && carried_error(message, carried)) return carried;
  switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return make_error(kResourceBusy);
    case SQLITE_INTERRUPT:
      return make_error(kCancelled);
    case SQLITE_FULL:
      return make_error(kDiskFull, "(database file full)");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return make_error(kFileCorrupt, "0", "0");
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return Error{kDatabaseUnavailable, oracle_message(kDatabaseUnavailable) + " (" + message + ")"};
    case SQLITE_CONSTRAINT:
      if (rc == SQLITE_CONSTRAINT_NOTNULL) return make_error(kNotNull);
      if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
        return unique_violation(db, message);
      // A failed CHECK puts the constraint's name in SQLite's message, and that name is the marker
      // searched for here.
      if (contains(message, kCheckNumber)) return make_error(kInvalidNumber);
      if (contains(message, kCheckPrecision)) return make_error(kPrecision);
      if (contains(message, kCheckLength)) return make_error(kValueTooLarge);
      if (contains(message, kCheckRange)) return make_error(kNumericOverflow);
      if (contains(message, kCheckDate)) return make_error(kDateFormat);
      return Error{kInternal, oracle_message(kInternal, message)};
    case SQLITE_TOOBIG:
      return make_error(kValueTooLarge);
    case SQLITE_ERROR:
      // The first match wins. The engine's own markers are tried before SQLite's wording, which is
      // matched as plain text and so depends on the library's phrasing.
      if (contains(message, kDivisorZero)) return make_error(kDivisorIsZero);
      if (contains(message, kConnectLoop)) return make_error(kConnectByLoop);
      if (contains(message, kNotADate)) return make_error(kNonNumeric);
      if (contains(message, kCheckDate)) return make_error(kDateFormat);
      if (contains(message, kDateArithmetic)) return make_error(kInconsistentTypes);
      if (contains(message, kCheckNumber)) return make_error(kInvalidNumber);
      if (contains(message, "no such column")) return make_error(kInvalidColumnName);
      if (contains(message, "no such function")) return make_error(kInvalidColumnName);
      if (contains(message, "ambiguous column")) return make_error(kColumnAmbiguous);
      if (contains(message, "no such table")) return make_error(kTableNotFound);
      if (contains(message, "already exists")) return make_error(kNameInUse);
      if (contains(message, "cannot modify") && contains(message, "view"))
        return make_error(kViewNotUpdatable);
      if (contains(message, "syntax error") || contains(message, "incomplete input"))
        return make_error(kInvalidSql);
      if (contains(message, "misuse of aggregate") || contains(message, "GROUP BY"))
        return make_error(kNotGroupBy);
      if (contains(message, "SELECTs to the left and right"))
        return make_error(kColumnCountMismatch);
      // Matches texts like "2 values for 3 columns"; both parts are required because either alone
      // is too common.
      if (contains(message, "values for") && contains(message, "columns"))
        return make_error(kColumnCountMismatch);
      return Error{kInvalidSql, oracle_message(kInvalidSql) + " (" + message + ")"};
    default:
      return Error{kInternal, oracle_message(kInternal, message)};
  }
}

}  // namespace kepla::engine::sqlite
