// The functions of the Oracle version 6 dialect, in one table: each name
// with the argument counts it accepts, the kinds of its arguments and the
// rule that gives its result's Oracle type. The binder reads it to check a
// call and to describe its result; the drivers implement the functions
// (the SQLite driver in sqlite/oracle_functions). It holds no behaviour:
// what a function computes is each driver's business.
//
// DECODE is not here: the dialect lowers it to CASE.
#pragma once

#include <span>
#include <string_view>

namespace kepla::engine::dialect {

// Oracle version 6's longest CHAR, the size described for a character
// result whose length is only known when it is computed (LPAD, TO_CHAR).
inline constexpr int kLongestChar = 255;

// No upper limit on the argument count (GREATEST, LEAST).
inline constexpr int kAnyCount = 255;

// How a call's result type follows from the function and its arguments.
enum class ResultRule {
  kNumber,          // NUMBER
  kDate,            // DATE
  kChar,            // CHAR of `size` characters
  kCharOfArgument,  // CHAR as long as argument `argument` (its size)
  kRowid,           // ROWID (CHARTOROWID)
  kArgument,        // the type and size of argument `argument` (NVL,
                    // GREATEST, LEAST, MAX, MIN)
  kDateOrNumber,    // DATE when argument 1 is a DATE, else NUMBER (ROUND
                    // and TRUNC serve both)
  kCharOfModel,     // CHAR as long as the format model (argument 2, a
                    // literal) can write argument 1; DD-MON-YY's 9 for a
                    // DATE without a model; else `size` (TO_CHAR)
};

struct FunctionInfo {
  std::string_view name;  // the Oracle name, upper case
  int min_arguments = 0;
  int max_arguments = 0;  // kAnyCount: no limit
  // One letter an argument, what Oracle converts it to: 'C' character,
  // 'N' number, 'D' date, 'A' any (kept as it is, or the type of argument
  // 1 for GREATEST and LEAST). The last letter stands for every further
  // argument. A CHAR given for 'N' or 'D' is converted when the call runs
  // (ORA-01722 or a date format error then); a DATE given for 'N', or a
  // NUMBER given for 'D', is ORA-00932 (inconsistent datatypes).
  std::string_view arguments;
  bool group = false;  // a group function (AVG, COUNT, ...): DISTINCT allowed
  ResultRule result = ResultRule::kNumber;
  int argument = 0;  // from 1, for kCharOfArgument and kArgument
  int size = 0;      // for kChar
};

// Every function, in alphabetical order.
std::span<const FunctionInfo> functions();

// The function named upper (capitals), or nullptr when the dialect has none
// of that name.
const FunctionInfo* find_function(std::string_view upper);

}  // namespace kepla::engine::dialect
