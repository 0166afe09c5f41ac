// SQL functions the SQLite rendering of the dialect writes for Oracle's
// implicit conversions and hierarchical queries:
//   kepla_date_char(d)    a stored DATE text in Oracle's default format
//                         DD-MON-YY ("17-DEC-80"), as Oracle converts a
//                         date where a text is wanted; NULL stays NULL
//   kepla_number_char(n)  a number as Oracle converts it to a text: no
//                         trailing zeros or point ("4", "2.5", "-0.5")
//   kepla_concat(a, ...)  Oracle's concatenation: NULL taken as the empty
//                         text, numbers written as kepla_number_char
//                         writes them, and an empty result NULL
//   kepla_to_date(x)      a value compared with a DATE: a text that is a
//                         date in its stored form; NULL stays NULL; fails
//                         with ORA-01858 (ORA-01861 when it starts with a
//                         digit) for a text that is no date, ORA-00932 for
//                         a number
//   kepla_connect_loop(n) 0 when n is 0; fails with ORA-01436 otherwise
//                         (a row of CONNECT BY found among its ancestors)
#pragma once

#include <sqlite3.h>

namespace kepla::engine::sqlite {

// The messages of the functions' failures.
inline constexpr const char* kConnectLoop = "ORA01436";
inline constexpr const char* kNotADate = "ORA01858";

// Registers the functions on db. Returns SQLite's result code.
int register_dialect_functions(sqlite3* db);

}  // namespace kepla::engine::sqlite
