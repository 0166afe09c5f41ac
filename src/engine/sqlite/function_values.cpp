/*
 * Carries values between SQLite and the C++ code of the SQL functions, in both directions. On the
 * way in, the value's storage class picks the conversion, and texts are parsed as a number or a
 * date. An empty optional from number_argument or date_argument means the error is already on the
 * context, so the caller should return without setting a result. On the way out, numbers are
 * checked against the range, dates take their stored form, and empty texts become NULL.
 */
#include "engine/sqlite/function_values.h"

#include <cmath>
#include <cstring>
#include <cstdint>

#include "engine/dialect/calendar.h"
#include "engine/dialect/date_model.h"
#include "engine/dialect/number_model.h"
#include "engine/errors.h"
#include "engine/number_range.h"
#include "engine/sqlite/date_text.h"
#include "engine/text_values.h"

namespace kepla::engine::sqlite {

namespace {

// Integral results below this magnitude are given as exact integers.
constexpr double kExactIntegers = 9007199254740992.0;  // 2^53

// The stored form with its time: "YYYY-MM-DD HH:MM:SS".
bool stored_form(std::string_view t) {
  // The length is tested first, which keeps the indexes in bounds. Only the punctuation is looked
  // at, so callers still have to check the digits.
  return t.size() == 19 && t[4] == '-' && t[7] == '-' && t[10] == ' ' && t[13] == ':' && t[16] == ':';
}

}  // namespace

bool any_null(int argc, sqlite3_value** argv) {
  for (int i = 0; i < argc; ++i)
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
  return false;
}

void fail(sqlite3_context* context, const Error& error) {
  // SQLite copies the message, so error may be a temporary, as it is in the overload that takes a
  // code.
  sqlite3_result_error(context, error.text.c_str(), static_cast<int>(error.text.size()));
}

void fail(sqlite3_context* context, int code) { fail(context, make_error(code)); }

void fail_argument(sqlite3_context* context, sqlite3_value* value) {
  std::string text(raw_text(value));
  // SQLite's own text for a double keeps a point even when it is whole, as in 2.0, so the message
  // takes the dialect's number text instead.
  if (sqlite3_value_type(value) == SQLITE_FLOAT) text = dialect::number_text(sqlite3_value_double(value));
  fail(context, make_error(kArgumentRange, text));
}

// The view points into memory SQLite holds for the value, so it must not outlive the value or a
// later conversion of it. Text is fetched before its size so that the byte count belongs to the
// UTF-8 form. NULL gives an empty view.
std::string_view raw_text(sqlite3_value* value) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
  if (!text) return {};
  return {text, static_cast<std::size_t>(sqlite3_value_bytes(value))};
}

std::optional<DateTime> stored_date(sqlite3_value* value) {
  if (sqlite3_value_type(value) != SQLITE_TEXT) return std::nullopt;
  const std::string_view t = raw_text(value);
  if (!stored_form(t)) return std::nullopt;
  // The fields at their places, read without a general parser: this runs
  // for every row a date function reads.
  int fields[6];
  constexpr std::size_t kAt[6] = {0, 5, 8, 11, 14, 17};
  constexpr std::size_t kWidth[6] = {4, 2, 2, 2, 2, 2};
  // Each field is built digit by digit: in "1980-12-17 08:30:00" the first runs 1, 19, 198, 1980,
  // and the second starts at offset 5 and gives 12. A sign or blank in a digit's place rejects the
  // text.
  for (std::size_t f = 0; f < 6; ++f) {
    int v = 0;
    for (std::size_t i = kAt[f]; i < kAt[f] + kWidth[f]; ++i) {
      if (t[i] < '0' || t[i] > '9') return std::nullopt;
      v = v * 10 + (t[i] - '0');
    }
    fields[f] = v;
  }
  const DateTime date{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
  if (!dialect::valid_date(date)) return std::nullopt;
  return date;
}

namespace {

// value within NUMBER's range; nothing, with ORA-01426 set, beyond it (a
// file written by another program may hold an infinity).
std::optional<double> in_range(sqlite3_context* context, double value) {
  const std::optional<double> kept = number_in_range(value);
  if (!kept) fail(context, kNumericOverflow);
  return kept;
}

}  // namespace

std::optional<double> number_argument(sqlite3_context* context, sqlite3_value* value) {
  switch (sqlite3_value_type(value)) {
    // Integers beyond 2^53 may be rounded here: 9007199254740993 becomes 9007199254740992.
    case SQLITE_INTEGER: return static_cast<double>(sqlite3_value_int64(value));
    case SQLITE_FLOAT: return in_range(context, sqlite3_value_double(value));
    default: break;
  }
  const std::string_view text = raw_text(value);
  if (const std::optional<Cell> number = parse_number_text(text)) {
    if (const auto* whole = std::get_if<std::int64_t>(&*number)) return static_cast<double>(*whole);
    return in_range(context, std::get<double>(*number));
  }
  // The date reading serves only to choose the error: '17-DEC-80' is a value of the wrong type,
  // 'ABC' an invalid number.
  fail(context, read_date_text(text) ? kInconsistentTypes : kInvalidNumber);
  return std::nullopt;
}

Error read_default_date(std::string_view text, DateTime& out) {
  if (const std::optional<DateTime> date = read_date_text(text)) {
    out = *date;
    return {};
  }
  // Not a date: the error Oracle's default format gives it.
  const DateTime now{2000, 1, 1, 0, 0, 0};
  // This second reading is made for its error. Should the model accept a text that read_date_text
  // refused, the call still fails, with kDateFormat, so out counts only when the returned error is
  // empty. The fixed now keeps the clock out of the outcome.
  Error error = dialect::default_date_model().read(without_blanks(text), now, out);
  return error ? error : make_error(kDateFormat);
}

std::optional<DateTime> date_argument(sqlite3_context* context, sqlite3_value* value) {
  if (sqlite3_value_type(value) != SQLITE_TEXT) {
    fail(context, kInconsistentTypes);
    return std::nullopt;
  }
  DateTime date;
  if (Error error = read_default_date(raw_text(value), date)) {
    fail(context, error);
    return std::nullopt;
  }
  return date;
}

std::string_view TextArgument::read(sqlite3_value* value) {
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
      converted_ = std::to_string(sqlite3_value_int64(value));
      return converted_;
    case SQLITE_FLOAT:
      converted_ = dialect::number_text(sqlite3_value_double(value));
      return converted_;
    default:
      break;
  }
  const std::string_view text = raw_text(value);
  // Only the full 19-character form is taken for a date. A text such as '1980-12-17' is returned
  // as it stands, even if read_date_text could read it.
  if (stored_form(text)) {
    if (const std::optional<DateTime> date = read_date_text(text)) {
      converted_ = dialect::default_date_model().format(*date);
      return converted_;
    }
  }
  return text;
}

void result_number(sqlite3_context* context, double value) {
  const std::optional<double> kept = number_in_range(value);
  if (!kept) return fail(context, kNumericOverflow);
  value = *kept;
  // 4.0 is returned as the integer 4 and 2.5 as a double. The bound also keeps the cast within 64
  // bits; from 2^53 on, neighbouring integers share one double, so the value stays a double.
  if (std::floor(value) == value && std::fabs(value) < kExactIntegers) {
    sqlite3_result_int64(context, static_cast<sqlite3_int64>(value));
  } else {
    sqlite3_result_double(context, value);
  }
}

void result_date(sqlite3_context* context, const DateTime& date) {
  const std::string text = stored_date_text(date);
  sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void result_closed_text(sqlite3_context* context, const char* text, std::size_t size) {
  if (size == 0) return sqlite3_result_null(context);
  // With length -1 SQLite reads up to the zero byte, so size serves only for the empty test above.
  sqlite3_result_text(context, text, -1, SQLITE_TRANSIENT);
}

void result_built_text(sqlite3_context* context, const std::string& text) {
  if (text.empty()) {
    sqlite3_result_null(context);
    return;
  }
  // Given with its closing zero byte, SQLite keeps the text marked as
  // closed, so that reading it later needs no second copy; a text that
  // holds a zero byte goes with its length.
  if (std::strlen(text.c_str()) != text.size()) {
    sqlite3_result_text64(context, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    return;
  }
  sqlite3_result_text(context, text.c_str(), -1, SQLITE_TRANSIENT);
}

void result_text(sqlite3_context* context, std::string_view text) {
  // A string_view need not end in a zero byte, so the text is copied into a string that does. The
  // buffer is kept for the thread to save allocations, and SQLite has its own copy before the next
  // call overwrites it.
  thread_local std::string closed;
  closed.assign(text);
  result_built_text(context, closed);
}

}  // namespace kepla::engine::sqlite
