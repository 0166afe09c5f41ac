// The SQL functions that give Oracle's results in the embedded engine: the
// version 6 functions (dialect/functions.h lists them), each registered on
// SQLite as kepla_ and its name in small letters ("kepla_to_char"), and the
// engine's own helpers the translator writes into its SQL:
//   kepla_number(x)       x as a number, for an operand of arithmetic: a
//                         text is read whole, and fails with ORA-01722
//                         when it is no number, ORA-00932 when it is a
//                         date (SQLite reads the number a text begins with)
//   kepla_divisor(x)      x, for the right side of a division; fails with
//                         ORA-01476 when x is zero (SQLite gives NULL)
//   kepla_add_days(d, n)  the date n days after d (a fraction is a time of
//                         day); ORA-01841 outside years 1 to 9999
//   kepla_days_between(a, b)  a - b in days, the times as fractions
// COUNT, SUM, AVG, MIN and MAX are SQLite's own (DISTINCT included), and
// NVL is SQLite's ifnull. Failures carry Oracle's code and message.
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>

namespace kepla::engine::sqlite {

// Registers the functions on db. Returns SQLite's result code.
int register_oracle_functions(sqlite3* db);

// The SQLite function that implements the Oracle function named oracle
// (capitals, one of dialect/functions.h): "count" for COUNT, "ifnull" for
// NVL, "kepla_to_char" for TO_CHAR.
std::string sqlite_function_name(std::string_view oracle);

}  // namespace kepla::engine::sqlite
