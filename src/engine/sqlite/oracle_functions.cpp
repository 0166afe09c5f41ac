#include "engine/sqlite/oracle_functions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

#include "engine/sqlite/date_text.h"
#include "engine/sqlite/native_error.h"
#include "engine/text_values.h"

namespace kepla::engine::sqlite {

namespace {

constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;

bool any_null(int argc, sqlite3_value** argv) {
  for (int i = 0; i < argc; ++i) {
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
  }
  return false;
}

// The number a text value stands for, as Oracle reads an operand of
// arithmetic: the text read whole (an exact integer when it is one).
// Nothing, with the failure set on context, for a text that is no number
// (ORA-01722) or that is a date (ORA-00932).
std::optional<Cell> number_of_text(sqlite3_context* context, sqlite3_value* value) {
  const std::string_view text(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                              static_cast<std::size_t>(sqlite3_value_bytes(value)));
  if (std::optional<Cell> number = parse_number_text(text)) return number;
  sqlite3_result_error(context, read_date_text(text) ? kDateArithmetic : kCheckNumber, -1);
  return std::nullopt;
}

// The same as a double, for any value that is not NULL.
std::optional<double> numeric(sqlite3_context* context, sqlite3_value* value) {
  if (sqlite3_value_type(value) != SQLITE_TEXT) return sqlite3_value_double(value);
  const std::optional<Cell> number = number_of_text(context, value);
  if (!number) return std::nullopt;
  if (const auto* whole = std::get_if<std::int64_t>(&*number)) return static_cast<double>(*whole);
  return std::get<double>(*number);
}

void number(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
    sqlite3_result_value(context, argv[0]);
    return;
  }
  const std::optional<Cell> number = number_of_text(context, argv[0]);
  if (!number) return;
  if (const auto* whole = std::get_if<std::int64_t>(&*number)) {
    sqlite3_result_int64(context, *whole);
  } else {
    sqlite3_result_double(context, std::get<double>(*number));
  }
}

void divisor(sqlite3_context* context, int, sqlite3_value** argv) {
  const int type = sqlite3_value_numeric_type(argv[0]);
  if ((type == SQLITE_INTEGER && sqlite3_value_int64(argv[0]) == 0) ||
      (type == SQLITE_FLOAT && sqlite3_value_double(argv[0]) == 0)) {
    sqlite3_result_error(context, kDivisorZero, -1);
    return;
  }
  sqlite3_result_value(context, argv[0]);
}

// Positions and lengths count characters (UTF-8), as SQLite's substr does.
void substr(sqlite3_context* context, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) {
    sqlite3_result_null(context);
    return;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const int bytes = sqlite3_value_bytes(argv[0]);
  // Character starts within the text.
  std::string::size_type count = 0;
  for (int i = 0; i < bytes; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++count;
  }
  const auto characters = static_cast<std::int64_t>(count);
  std::int64_t position = static_cast<std::int64_t>(std::trunc(sqlite3_value_double(argv[1])));
  if (position == 0) position = 1;
  if (position < 0) position += characters + 1;
  std::int64_t length = characters;
  if (argc == 3) length = static_cast<std::int64_t>(std::trunc(sqlite3_value_double(argv[2])));
  if (position < 1 || position > characters || length < 1) {
    sqlite3_result_null(context);
    return;
  }
  // Byte offsets of the first character and of the one after the last.
  std::int64_t character = 0;
  int begin = bytes, end = bytes;
  for (int i = 0; i < bytes; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    ++character;
    if (character == position) begin = i;
    if (character == position + length) {
      end = i;
      break;
    }
  }
  sqlite3_result_text(context, text + begin, end - begin, SQLITE_TRANSIENT);
}

// value cut to places decimals (places at least 0) on its shortest decimal
// text rather than its binary value, as Oracle's decimal numbers are:
// rounded half away from zero when rounding, else truncated.
double to_places(double value, int places, bool rounding) {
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

// ROUND and TRUNC of a number to places decimals, or to tens, hundreds, ...
// with negative places.
void to_places(sqlite3_context* context, int argc, sqlite3_value** argv, bool rounding) {
  if (any_null(argc, argv)) {
    sqlite3_result_null(context);
    return;
  }
  const std::optional<double> value = numeric(context, argv[0]);
  if (!value) return;
  std::int64_t places = 0;
  if (argc == 2) {
    const std::optional<double> given = numeric(context, argv[1]);
    if (!given) return;
    places = static_cast<std::int64_t>(std::clamp(std::trunc(*given), -400.0, 400.0));
  }
  if (places >= 0) {
    sqlite3_result_double(context, to_places(*value, static_cast<int>(places), rounding));
    return;
  }
  const double unit = std::pow(10.0, static_cast<double>(-places));
  const double units = *value / unit;
  sqlite3_result_double(context, (rounding ? std::round(units) : std::trunc(units)) * unit);
}

void round(sqlite3_context* context, int argc, sqlite3_value** argv) { to_places(context, argc, argv, true); }

void trunc(sqlite3_context* context, int argc, sqlite3_value** argv) { to_places(context, argc, argv, false); }

}  // namespace

int register_oracle_functions(sqlite3* db) {
  struct Function {
    const char* name;
    int arguments;
    void (*call)(sqlite3_context*, int, sqlite3_value**);
  };
  const Function functions[] = {{"kepla_number", 1, number},     {"kepla_divisor", 1, divisor},
                                {"kepla_substr", 2, substr},
                                {"kepla_substr", 3, substr},   {"kepla_round", 1, round},
                                {"kepla_round", 2, round},     {"kepla_trunc", 1, trunc},
                                {"kepla_trunc", 2, trunc}};
  for (const Function& f : functions) {
    if (const int rc = sqlite3_create_function(db, f.name, f.arguments, kFlags, nullptr, f.call, nullptr,
                                               nullptr)) {
      return rc;
    }
  }
  return SQLITE_OK;
}

}  // namespace kepla::engine::sqlite
