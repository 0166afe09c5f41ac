// GREATEST, LEAST, VSIZE and USERENV as Oracle's.
//
// GREATEST and LEAST compare in the type of their first argument: numbers
// (the others read as numbers), dates (the others read as dates) or texts
// (byte order, the others as texts); the result has that type. Any NULL
// gives NULL; no argument is ORA-00938. VSIZE: the bytes of Oracle's internal form (a NUMBER's
// exponent and base-100 digits, 7 for a DATE, a text's bytes).
// USERENV('TERMINAL' | 'SESSIONID' | 'LANGUAGE' | 'ENTRYID'): the
// terminal of the process, the session's number, the language and
// character set, and a number that grows with each call in the session;
// ORA-02003 for any other parameter.
#include <unistd.h>

#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/dialect/calendar.h"
#include "engine/dialect/number_model.h"
#include "engine/errors.h"
#include "engine/sqlite/function_families.h"
#include "engine/sqlite/function_values.h"
#include "engine/terminal_name.h"
#include "engine/text_values.h"

namespace kepla::engine::sqlite {

namespace {

int compare_numbers(double a, double b) { return a < b ? -1 : b < a ? 1 : 0; }

void extreme(sqlite3_context* context, int argc, sqlite3_value** argv, int wanted_sign) {
  if (argc == 0) return fail(context, kNotEnoughArguments);
  if (any_null(argc, argv)) return sqlite3_result_null(context);
  const int first_type = sqlite3_value_type(argv[0]);
  if (const std::optional<DateTime> first_date = stored_date(argv[0])) {
    DateTime best = *first_date;
    for (int i = 1; i < argc; ++i) {
      const std::optional<DateTime> d = date_argument(context, argv[i]);
      if (!d) return;
      const double between = dialect::days_between(*d, best);
      if ((between > 0 && wanted_sign > 0) || (between < 0 && wanted_sign < 0)) best = *d;
    }
    return result_date(context, best);
  }
  if (first_type == SQLITE_INTEGER || first_type == SQLITE_FLOAT) {
    int best = 0;
    std::optional<double> best_value = number_argument(context, argv[0]);
    if (!best_value) return;
    for (int i = 1; i < argc; ++i) {
      const std::optional<double> v = number_argument(context, argv[i]);
      if (!v) return;
      if (compare_numbers(*v, *best_value) == wanted_sign) best = i, best_value = v;
    }
    if (sqlite3_value_type(argv[best]) == SQLITE_INTEGER) return sqlite3_result_value(context, argv[best]);
    return result_number(context, *best_value);
  }
  TextArgument best_argument, other;
  std::string best(best_argument.read(argv[0]));
  for (int i = 1; i < argc; ++i) {
    const std::string_view v = other.read(argv[i]);
    const int order = v.compare(best);
    if ((order > 0 && wanted_sign > 0) || (order < 0 && wanted_sign < 0)) best = std::string(v);
  }
  result_text(context, best);
}

void greatest(sqlite3_context* context, int argc, sqlite3_value** argv) { extreme(context, argc, argv, 1); }
void least(sqlite3_context* context, int argc, sqlite3_value** argv) { extreme(context, argc, argv, -1); }

// Bytes of a NUMBER's internal form: an exponent byte, a byte for each
// base-100 digit pair (leading and trailing zero pairs dropped), and a
// closing byte for a negative number.
int number_bytes(double value) {
  if (value == 0) return 1;
  std::string digits = dialect::number_text(std::fabs(value));
  std::string whole = digits, fraction;
  if (const std::size_t dot = digits.find('.'); dot != std::string::npos) {
    whole = digits.substr(0, dot);
    fraction = digits.substr(dot + 1);
  }
  if (const std::size_t e = digits.find('E'); e != std::string::npos) return value < 0 ? 22 : 21;
  if (whole.size() % 2) whole.insert(0, "0");
  if (fraction.size() % 2) fraction += '0';
  std::string pairs = whole + fraction;
  std::size_t first = 0;
  while (first + 1 < pairs.size() && pairs.compare(first, 2, "00") == 0) first += 2;
  std::size_t last = pairs.size();
  while (last >= first + 2 && pairs.compare(last - 2, 2, "00") == 0) last -= 2;
  const int count = static_cast<int>((last - first) / 2);
  return 1 + count + (value < 0 && count < 20 ? 1 : 0);
}

void vsize(sqlite3_context* context, int, sqlite3_value** argv) {
  switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: return sqlite3_result_null(context);
    case SQLITE_INTEGER: return sqlite3_result_int64(context, number_bytes(static_cast<double>(sqlite3_value_int64(argv[0]))));
    case SQLITE_FLOAT: return sqlite3_result_int64(context, number_bytes(sqlite3_value_double(argv[0])));
    default: break;
  }
  if (stored_date(argv[0])) return sqlite3_result_int64(context, 7);
  sqlite3_result_int64(context, sqlite3_value_bytes(argv[0]));
}

// What USERENV reports for one session.
struct SessionEnvironment {
  std::int64_t session_id = 0;
  std::int64_t entries = 0;
};

std::atomic<std::int64_t> sessions_started{0};

void free_environment(void* environment) { delete static_cast<SessionEnvironment*>(environment); }

void userenv(sqlite3_context* context, int, sqlite3_value** argv) {
  if (any_null(1, argv)) return fail(context, kUserenvParameter);
  auto* environment = static_cast<SessionEnvironment*>(sqlite3_user_data(context));
  TextArgument argument;
  std::string parameter(without_blanks(argument.read(argv[0])));
  for (char& c : parameter) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (parameter == "TERMINAL") return result_text(context, terminal_name());
  if (parameter == "LANGUAGE") return result_text(context, "AMERICAN_AMERICA.UTF8");
  if (parameter == "SESSIONID") return result_text(context, std::to_string(environment->session_id));
  if (parameter == "ENTRYID") return result_text(context, std::to_string(++environment->entries));
  fail(context, kUserenvParameter);
}

constexpr std::array<SqlFunction, 3> kFunctions = {{
    {"kepla_greatest", -1, true, greatest, nullptr, nullptr},
    {"kepla_least", -1, true, least, nullptr, nullptr},
    {"kepla_vsize", 1, true, vsize, nullptr, nullptr},
}};

}  // namespace

std::span<const SqlFunction> other_functions() { return kFunctions; }

int register_session_functions(sqlite3* db) {
  auto* environment = new SessionEnvironment;
  // The process's number and a count of the sessions it opened.
  environment->session_id = static_cast<std::int64_t>(getpid()) * 1000 + (++sessions_started % 1000);
  return sqlite3_create_function_v2(db, "kepla_userenv", 1, SQLITE_UTF8, environment, userenv, nullptr, nullptr,
                                    free_environment);
}

}  // namespace kepla::engine::sqlite
