// ADD_MONTHS, LAST_DAY, MONTHS_BETWEEN and NEXT_DAY as Oracle's
// (dialect/calendar.h), and the two steps of date arithmetic the dialect
// renders: kepla_add_days(date, n), the date n days later (a fraction is a
// time of day), and kepla_days_between(a, b), a - b in days. Arguments are
// read as dates and numbers (function_values.h); NULL gives NULL; a result
// outside years 1 to 9999 is ORA-01841.
#include <array>

#include "engine/dialect/calendar.h"
#include "engine/errors.h"
#include "engine/sqlite/function_families.h"
#include "engine/sqlite/function_values.h"

namespace kepla::engine::sqlite {

namespace {

void date_or_range_error(sqlite3_context* context, const std::optional<DateTime>& date) {
  if (!date) return fail(context, kYearRange);
  result_date(context, *date);
}

void add_months(sqlite3_context* context, int, sqlite3_value** argv) {
  if (any_null(2, argv)) return sqlite3_result_null(context);
  const std::optional<DateTime> date = date_argument(context, argv[0]);
  if (!date) return;
  const std::optional<double> months = number_argument(context, argv[1]);
  if (!months) return;
  date_or_range_error(context, dialect::add_months(*date, *months));
}

void last_day(sqlite3_context* context, int, sqlite3_value** argv) {
  if (any_null(1, argv)) return sqlite3_result_null(context);
  const std::optional<DateTime> date = date_argument(context, argv[0]);
  if (!date) return;
  result_date(context, dialect::last_day(*date));
}

void months_between(sqlite3_context* context, int, sqlite3_value** argv) {
  if (any_null(2, argv)) return sqlite3_result_null(context);
  const std::optional<DateTime> later = date_argument(context, argv[0]);
  if (!later) return;
  const std::optional<DateTime> earlier = date_argument(context, argv[1]);
  if (!earlier) return;
  result_number(context, dialect::months_between(*later, *earlier));
}

// NEXT_DAY(date, day name): ORA-01846 for a name that is no day of the week.
void next_day(sqlite3_context* context, int, sqlite3_value** argv) {
  if (any_null(2, argv)) return sqlite3_result_null(context);
  const std::optional<DateTime> date = date_argument(context, argv[0]);
  if (!date) return;
  TextArgument name;
  const std::optional<int> weekday = dialect::weekday_of_name(name.read(argv[1]));
  if (!weekday) return fail(context, kNotValidDay);
  date_or_range_error(context, dialect::next_day(*date, *weekday));
}

void add_days(sqlite3_context* context, int, sqlite3_value** argv) {
  if (any_null(2, argv)) return sqlite3_result_null(context);
  const std::optional<DateTime> date = date_argument(context, argv[0]);
  if (!date) return;
  const std::optional<double> days = number_argument(context, argv[1]);
  if (!days) return;
  date_or_range_error(context, dialect::add_days(*date, *days));
}

void days_between(sqlite3_context* context, int, sqlite3_value** argv) {
  if (any_null(2, argv)) return sqlite3_result_null(context);
  const std::optional<DateTime> later = date_argument(context, argv[0]);
  if (!later) return;
  const std::optional<DateTime> earlier = date_argument(context, argv[1]);
  if (!earlier) return;
  result_number(context, dialect::days_between(*later, *earlier));
}

constexpr std::array<SqlFunction, 6> kFunctions = {{
    {"kepla_add_months", 2, true, add_months, nullptr, nullptr},
    {"kepla_last_day", 1, true, last_day, nullptr, nullptr},
    {"kepla_months_between", 2, true, months_between, nullptr, nullptr},
    {"kepla_next_day", 2, true, next_day, nullptr, nullptr},
    {"kepla_add_days", 2, true, add_days, nullptr, nullptr},
    {"kepla_days_between", 2, true, days_between, nullptr, nullptr},
}};

}  // namespace

std::span<const SqlFunction> date_functions() { return kFunctions; }

}  // namespace kepla::engine::sqlite
