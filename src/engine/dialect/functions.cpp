/*
 * Keeps the signatures of the dialect's functions in one constant table and hands it out whole or
 * one entry at a time. Callers get views into the table itself, so there is nothing to free and a
 * result stays valid as long as the program runs. A lookup goes by name alone; checking argument
 * counts and kinds is left to the caller.
 */
#include "engine/dialect/functions.h"

#include <algorithm>
#include <array>

namespace kepla::engine::dialect {

namespace {

using R = ResultRule;

// The array size must equal the number of rows: a row too many does not compile, a row too few
// leaves an entry with an empty name. Values are positional, so a row with a fixed CHAR size first
// writes 0 for the argument, as CHR does with 0, 1. INSTR's CCN covers four arguments, the N
// serving the third and the fourth.
constexpr std::array<FunctionInfo, 45> kFunctions = {{
    {"ABS", 1, 1, "N", false, R::kNumber},
    {"ADD_MONTHS", 2, 2, "DN", false, R::kDate},
    {"ASCII", 1, 1, "C", false, R::kNumber},
    {"AVG", 1, 1, "N", true, R::kNumber},
    {"CEIL", 1, 1, "N", false, R::kNumber},
    {"CHARTOROWID", 1, 1, "C", false, R::kRowid},
    {"CHR", 1, 1, "N", false, R::kChar, 0, 1},
    {"COUNT", 1, 1, "A", true, R::kNumber},
    {"FLOOR", 1, 1, "N", false, R::kNumber},
    {"GREATEST", 1, kAnyCount, "A", false, R::kArgument, 1},
    {"INITCAP", 1, 1, "C", false, R::kCharOfArgument, 1},
    {"INSTR", 2, 4, "CCN", false, R::kNumber},
    {"LAST_DAY", 1, 1, "D", false, R::kDate},
    {"LEAST", 1, kAnyCount, "A", false, R::kArgument, 1},
    {"LENGTH", 1, 1, "C", false, R::kNumber},
    {"LOWER", 1, 1, "C", false, R::kCharOfArgument, 1},
    {"LPAD", 2, 3, "CNC", false, R::kChar, 0, kLongestChar},
    {"LTRIM", 1, 2, "C", false, R::kCharOfArgument, 1},
    {"MAX", 1, 1, "A", true, R::kArgument, 1},
    {"MIN", 1, 1, "A", true, R::kArgument, 1},
    {"MOD", 2, 2, "N", false, R::kNumber},
    {"MONTHS_BETWEEN", 2, 2, "D", false, R::kNumber},
    {"NEXT_DAY", 2, 2, "DC", false, R::kDate},
    {"NVL", 2, 2, "A", false, R::kArgument, 1},
    {"POWER", 2, 2, "N", false, R::kNumber},
    {"REPLACE", 2, 3, "C", false, R::kChar, 0, kLongestChar},
    {"ROUND", 1, 2, "A", false, R::kDateOrNumber},
    {"ROWIDTOCHAR", 1, 1, "A", false, R::kChar, 0, 18},
    {"RPAD", 2, 3, "CNC", false, R::kChar, 0, kLongestChar},
    {"RTRIM", 1, 2, "C", false, R::kCharOfArgument, 1},
    {"SIGN", 1, 1, "N", false, R::kNumber},
    {"SOUNDEX", 1, 1, "C", false, R::kChar, 0, 4},
    {"SQRT", 1, 1, "N", false, R::kNumber},
    {"STDDEV", 1, 1, "N", true, R::kNumber},
    {"SUBSTR", 2, 3, "CN", false, R::kCharOfArgument, 1},
    {"SUM", 1, 1, "N", true, R::kNumber},
    {"TO_CHAR", 1, 2, "AC", false, R::kCharOfModel, 0, kLongestChar},
    {"TO_DATE", 1, 2, "C", false, R::kDate},
    {"TO_NUMBER", 1, 1, "C", false, R::kNumber},
    {"TRANSLATE", 3, 3, "C", false, R::kCharOfArgument, 1},
    {"TRUNC", 1, 2, "A", false, R::kDateOrNumber},
    {"UPPER", 1, 1, "C", false, R::kCharOfArgument, 1},
    {"USERENV", 1, 1, "C", false, R::kChar, 0, kLongestChar},
    {"VARIANCE", 1, 1, "N", true, R::kNumber},
    {"VSIZE", 1, 1, "A", false, R::kNumber},
}};

}  // namespace

std::span<const FunctionInfo> functions() { return kFunctions; }

// The match is exact, so a name in small letters is not found. The scan does not rely on the
// table's alphabetical order.
const FunctionInfo* find_function(std::string_view upper) {
  const auto found = std::find_if(kFunctions.begin(), kFunctions.end(),
                                  [&](const FunctionInfo& f) { return f.name == upper; });
  return found == kFunctions.end() ? nullptr : &*found;
}

}  // namespace kepla::engine::dialect
