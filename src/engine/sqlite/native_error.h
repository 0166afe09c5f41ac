// The one place where SQLite's result codes and messages become Oracle
// error numbers and messages. Everything else in the SQLite driver reports
// failures through oracle_error().
#pragma once

#include <sqlite3.h>

#include "engine/driver.h"

namespace kepla::engine::sqlite {

// The Oracle error for result code rc (extended codes included) of a call on
// db, reading db's last message for the detail (constraint names, unknown
// columns). Requires rc to be a failure code (not SQLITE_OK, ROW or DONE).
Error oracle_error(sqlite3* db, int rc);

// Names of the CHECK constraints the driver puts on columns, and the message
// of the trigger that refuses a DATE value, so that their failures map to
// the Oracle number they stand for.
inline constexpr const char* kCheckNumber = "ORA01722";     // value must be a number
inline constexpr const char* kCheckPrecision = "ORA01438";  // NUMBER(p,s) range
inline constexpr const char* kCheckLength = "ORA01401";     // CHAR(n) length
inline constexpr const char* kCheckRange = "ORA01426";      // NUMBER's range
inline constexpr const char* kCheckDate = "ORA01861";       // DATE value is a date

// The messages of the engine's SQL functions that refuse a zero divisor, a
// date in arithmetic, and (kCheckNumber) a text that is no number.
inline constexpr const char* kDivisorZero = "ORA01476";
inline constexpr const char* kDateArithmetic = "ORA00932";

}  // namespace kepla::engine::sqlite
