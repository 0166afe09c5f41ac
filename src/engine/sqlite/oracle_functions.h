// SQL functions that give Oracle's results where SQLite's own differ; the
// translator writes them in place of the SQLite operator or function:
//   kepla_number(x)       x as a number, for an operand of arithmetic: a
//                         text is read whole, and fails with ORA-01722
//                         when it is no number, ORA-00932 when it is a
//                         date (SQLite reads the number a text begins with)
//   kepla_divisor(x)      x, for the right side of a division; fails with
//                         ORA-01476 when x is zero (SQLite gives NULL)
//   kepla_substr(s, p[, n])  SUBSTR: position 0 is 1, a length below 1
//                         gives NULL, as does an empty result
//   kepla_round(x[, n])   ROUND and TRUNC on the decimal value, with
//   kepla_trunc(x[, n])   negative n to tens, hundreds, ... (SQLite rounds
//                         the binary value, takes n below 0 as 0 and has
//                         no TRUNC to places); x read as kepla_number does
#pragma once

#include <sqlite3.h>

namespace kepla::engine::sqlite {

// Registers the functions on db. Returns SQLite's result code.
int register_oracle_functions(sqlite3* db);

}  // namespace kepla::engine::sqlite
