// ABS, CEIL, FLOOR, MOD, POWER, ROUND, SIGN, SQRT and TRUNC as Oracle's,
// with ROUND and TRUNC of a date to a unit (dialect/date_model.h); and the
// engine's operand checks of arithmetic, kepla_number and kepla_divisor.
// Arguments are read as numbers (function_values.h); NULL gives NULL.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/dialect/date_model.h"
#include "engine/errors.h"
#include "engine/short_decimal.h"
#include "engine/sqlite/function_families.h"
#include "engine/sqlite/date_text.h"
#include "engine/sqlite/function_values.h"
#include "engine/sqlite/native_error.h"
#include "engine/text_values.h"

namespace kepla::engine::sqlite {

namespace {

// x as a number, for an operand of arithmetic: a text is read whole; it
// fails with ORA-01722 when it is no number, ORA-00932 when it is a date.
void number(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) return sqlite3_result_value(context, argv[0]);
  const std::string_view text = raw_text(argv[0]);
  const std::optional<Cell> value = parse_number_text(text);
  if (!value) {
    sqlite3_result_error(context, read_date_text(text) ? kDateArithmetic : kCheckNumber, -1);
    return;
  }
  if (const auto* whole = std::get_if<std::int64_t>(&*value)) return sqlite3_result_int64(context, *whole);
  result_number(context, std::get<double>(*value));
}

// x, the result of SQLite's arithmetic or sum, within NUMBER's range:
// ORA-01426 beyond it, zero below its smallest magnitude.
void in_range(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) != SQLITE_FLOAT) return sqlite3_result_value(context, argv[0]);
  result_number(context, sqlite3_value_double(argv[0]));
}

// x, for the right side of a division; ORA-01476 when it is zero.
void divisor(sqlite3_context* context, int, sqlite3_value** argv) {
  const int type = sqlite3_value_numeric_type(argv[0]);
  if ((type == SQLITE_INTEGER && sqlite3_value_int64(argv[0]) == 0) ||
      (type == SQLITE_FLOAT && sqlite3_value_double(argv[0]) == 0)) {
    sqlite3_result_error(context, kDivisorZero, -1);
    return;
  }
  sqlite3_result_value(context, argv[0]);
}

// A finite result, or ORA-01426.
void finite_result(sqlite3_context* context, double value) {
  if (!std::isfinite(value)) return fail(context, kNumericOverflow);
  result_number(context, value);
}

template <double (*Apply)(double)>
void unary(sqlite3_context* context, int, sqlite3_value** argv) {
  if (any_null(1, argv)) return sqlite3_result_null(context);
  const std::optional<double> x = number_argument(context, argv[0]);
  if (!x) return;
  finite_result(context, Apply(*x));
}

double absolute(double x) { return std::fabs(x); }
double ceiling(double x) { return std::ceil(x); }
double floor_of(double x) { return std::floor(x); }
double sign_of(double x) { return x > 0 ? 1 : x < 0 ? -1 : 0; }

void sqrt_of(sqlite3_context* context, int, sqlite3_value** argv) {
  if (any_null(1, argv)) return sqlite3_result_null(context);
  const std::optional<double> x = number_argument(context, argv[0]);
  if (!x) return;
  if (*x < 0) return fail_argument(context, argv[0]);
  result_number(context, std::sqrt(*x));
}

// MOD(m, n): the remainder of m / n with the sign of m; m itself when n is 0.
void mod(sqlite3_context* context, int, sqlite3_value** argv) {
  if (any_null(2, argv)) return sqlite3_result_null(context);
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
    const sqlite3_int64 m = sqlite3_value_int64(argv[0]), n = sqlite3_value_int64(argv[1]);
    if (n == 0) return sqlite3_result_int64(context, m);
    if (n == -1) return sqlite3_result_int64(context, 0);
    return sqlite3_result_int64(context, m % n);
  }
  const std::optional<double> m = number_argument(context, argv[0]);
  if (!m) return;
  const std::optional<double> n = number_argument(context, argv[1]);
  if (!n) return;
  if (*n == 0) return result_number(context, *m);
  result_number(context, *m - *n * std::trunc(*m / *n));
}

// POWER(m, n): m to the power n; a negative m needs a whole n (ORA-01428).
void power(sqlite3_context* context, int, sqlite3_value** argv) {
  if (any_null(2, argv)) return sqlite3_result_null(context);
  const std::optional<double> m = number_argument(context, argv[0]);
  if (!m) return;
  const std::optional<double> n = number_argument(context, argv[1]);
  if (!n) return;
  if (*m < 0 && std::trunc(*n) != *n) return fail_argument(context, argv[0]);
  if (*m == 0 && *n < 0) return fail(context, kDivisorIsZero);
  finite_result(context, std::pow(*m, *n));
}

// value cut to places decimals (places at least 0) on its shortest decimal
// text rather than its binary value, as Oracle's decimal numbers are:
// rounded half away from zero when rounding, else truncated.
double to_places(double value, int places, bool rounding) {
  // A short decimal is cut on its digits, without texts.
  constexpr int kPowers = 19;
  if (const std::optional<ShortDecimal> exact = short_decimal(value)) {
    const int cut = -exact->exponent10 - places;  // digits to drop
    if (cut <= 0) return value;
    if (cut < kPowers && places < kPowers) {
      std::uint64_t unit = 1;
      for (int i = 0; i < cut; ++i) unit *= 10;
      std::uint64_t kept = exact->digits / unit;
      if (rounding && exact->digits % unit >= unit / 2) ++kept;
      double scale = 1;
      for (int i = 0; i < places; ++i) scale *= 10;
      return std::copysign(static_cast<double>(kept) / scale, value);
    }
  }
  char text[512];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  if (result.ec != std::errc()) return value;
  const std::string_view digits(text, static_cast<std::size_t>(result.ptr - text));
  const std::size_t dot = digits.find('.');
  if (dot == std::string_view::npos || digits.size() - dot - 1 <= static_cast<std::size_t>(places)) {
    return value;
  }
  const std::size_t cut = dot + 1 + static_cast<std::size_t>(places);
  double cut_value = std::strtod(std::string(digits.substr(0, cut)).c_str(), nullptr);
  if (rounding && digits[cut] >= '5') cut_value += std::copysign(std::pow(10.0, -places), value);
  return cut_value;
}

// ROUND and TRUNC of a date to the unit its format names (a day without
// one); ORA-01821 for a format that names none.
void date_to_unit(sqlite3_context* context, int argc, sqlite3_value** argv, const DateTime& date, bool rounding) {
  dialect::DateUnit unit = dialect::DateUnit::kDay;
  if (argc == 2) {
    TextArgument format;
    if (Error error = dialect::date_unit(format.read(argv[1]), unit)) return fail(context, error);
  }
  if (!rounding) return result_date(context, dialect::trunc_date(date, unit));
  const std::optional<DateTime> rounded = dialect::round_date(date, unit);
  if (!rounded) return fail(context, kYearRange);
  result_date(context, *rounded);
}

// ROUND and TRUNC of a number to places decimals, or to tens, hundreds, ...
// with negative places; of a date to a unit.
void to_places(sqlite3_context* context, int argc, sqlite3_value** argv, bool rounding) {
  if (any_null(argc, argv)) return sqlite3_result_null(context);
  if (const std::optional<DateTime> date = stored_date(argv[0])) {
    return date_to_unit(context, argc, argv, *date, rounding);
  }
  if (argc == 1 && sqlite3_value_type(argv[0]) == SQLITE_INTEGER) return sqlite3_result_value(context, argv[0]);
  const std::optional<double> value = number_argument(context, argv[0]);
  if (!value) return;
  std::int64_t places = 0;
  if (argc == 2) {
    const std::optional<double> given = number_argument(context, argv[1]);
    if (!given) return;
    places = static_cast<std::int64_t>(std::clamp(std::trunc(*given), -400.0, 400.0));
  }
  if (places >= 0) return result_number(context, to_places(*value, static_cast<int>(places), rounding));
  const double unit = std::pow(10.0, static_cast<double>(-places));
  // Every number is below a unit beyond a double's range: it rounds to 0.
  if (!std::isfinite(unit)) return sqlite3_result_int64(context, 0);
  const double units = *value / unit;
  result_number(context, (rounding ? std::round(units) : std::trunc(units)) * unit);
}

void round(sqlite3_context* context, int argc, sqlite3_value** argv) { to_places(context, argc, argv, true); }
void trunc(sqlite3_context* context, int argc, sqlite3_value** argv) { to_places(context, argc, argv, false); }

constexpr std::array<SqlFunction, 14> kFunctions = {{
    {"kepla_number", 1, true, number, nullptr, nullptr},
    {"kepla_in_range", 1, true, in_range, nullptr, nullptr},
    {"kepla_divisor", 1, true, divisor, nullptr, nullptr},
    {"kepla_abs", 1, true, unary<absolute>, nullptr, nullptr},
    {"kepla_ceil", 1, true, unary<ceiling>, nullptr, nullptr},
    {"kepla_floor", 1, true, unary<floor_of>, nullptr, nullptr},
    {"kepla_sign", 1, true, unary<sign_of>, nullptr, nullptr},
    {"kepla_sqrt", 1, true, sqrt_of, nullptr, nullptr},
    {"kepla_mod", 2, true, mod, nullptr, nullptr},
    {"kepla_power", 2, true, power, nullptr, nullptr},
    {"kepla_round", 1, true, round, nullptr, nullptr},
    {"kepla_round", 2, true, round, nullptr, nullptr},
    {"kepla_trunc", 1, true, trunc, nullptr, nullptr},
    {"kepla_trunc", 2, true, trunc, nullptr, nullptr},
}};

}  // namespace

std::span<const SqlFunction> number_functions() { return kFunctions; }

}  // namespace kepla::engine::sqlite
