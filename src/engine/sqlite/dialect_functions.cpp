/*
 * Supplies the SQL functions that rendered statements call for conversions, concatenation and row
 * checks. register_dialect_functions binds each SQL name to a callback, and has to run on a
 * connection before a statement using those names is prepared there. The scalar callbacks read
 * their arguments and set either a result or an error on the context. The single-row aggregate
 * instead carries its state from step to final in memory that SQLite keeps for each group. Both
 * number_char and concat write doubles through append_number, so the two agree on a number's text.
 */
#include "engine/sqlite/dialect_functions.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/errors.h"
#include "engine/sqlite/date_text.h"
#include "engine/sqlite/native_error.h"

namespace kepla::engine::sqlite {

namespace {

// Deterministic lets SQLite reuse a result for equal arguments, so a function registered with
// these flags must depend on nothing but its arguments. Innocuous lets views and triggers call it
// even where the schema is not trusted.
constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;

void date_char(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  const std::string_view text(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                              static_cast<std::size_t>(sqlite3_value_bytes(argv[0])));
  const auto date = read_date_text(text);
  if (!date) {
    // A text that does not read as a date is handed back unchanged, not refused.
    sqlite3_result_value(context, argv[0]);
    return;
  }
  static constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                            "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  char out[16];
  // The remainder is shifted to stay within 0 to 99 for negative years too: -44 % 100 is -44,
  // adding 100 gives 56, and the last % 100 leaves 56. For 1980 the steps are 80, 180, 80.
  const int length = std::snprintf(out, sizeof out, "%02d-%s-%02d", date->day, kMonths[(date->month - 1) % 12],
                                   ((date->year % 100) + 100) % 100);
  sqlite3_result_text(context, out, length, SQLITE_TRANSIENT);
}

// Appends number's text as Oracle writes a number it converts to a text:
// its 15 significant digits written out in full, without a 0 before the
// point of a fraction (.5, -.00001); in E notation only past 40 digits.
void append_number(std::string& out, double v) {
  char text[64];
  // A stored infinity (a file another program wrote) reads as "~".
  if (!std::isfinite(v)) {
    out += std::signbit(v) ? "-~" : "~";
    return;
  }
  // Below 1e15 a whole number has at most 15 digits, so it prints exactly and needs no rounding.
  if (std::trunc(v) == v && std::fabs(v) < 1e15) {
    const int length = std::snprintf(text, sizeof text, "%.0f", v);
    out.append(text, static_cast<std::size_t>(length));
    return;
  }
  // d.ddddddddddddddde+XX: the digits and the power of ten of the first.
  std::snprintf(text, sizeof text, "%.14e", v);
  const std::string_view written(text);
  const bool negative = written.front() == '-';
  const std::size_t e = written.find('e');
  // Collects the digits without sign and point, then drops trailing zeros. For -0.05 the text is
  // -5.00000000000000e-02, which leaves the digit 5 and the power -2.
  std::string digits;
  for (char c : written.substr(negative ? 1 : 0, e - (negative ? 1 : 0)))
    if (c != '.') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int power = std::atoi(text + e + 1);
  // Here %G is certain to choose the E form, as the power lies far outside the range it writes in
  // full: 1e40 becomes 1E+40.
  if (power < -40 || power >= 40) {
    const int length = std::snprintf(text, sizeof text, "%.15G", v);
    out.append(text, static_cast<std::size_t>(length));
    return;
  }
  if (negative) out += '-';
  if (power < 0) {
    out += '.';
    // The power counts the first digit's place after the point, so one zero fewer is needed: power
    // -2 with digit 5 gives .05.
    out.append(static_cast<std::size_t>(-power - 1), '0');
    out += digits;
    return;
  }
  // Number of digits before the point. 123.45 has digits 12345 and power 2, so three go before the
  // point and 45 after it. 1234567890123456 was rounded to 15 digits but needs 16 places, so one
  // zero is added: 1234567890123460.
  const std::size_t whole = static_cast<std::size_t>(power) + 1;
  if (digits.size() <= whole) {
    out += digits;
    out.append(whole - digits.size(), '0');
    return;
  }
  out.append(digits, 0, whole);
  out += '.';
  out.append(digits, whole);
}

void number_char(sqlite3_context* context, int, sqlite3_value** argv) {
  // Integers, texts and NULL pass through with their storage class, so an integer argument stays
  // an integer here.
  if (sqlite3_value_type(argv[0]) != SQLITE_FLOAT) {
    sqlite3_result_value(context, argv[0]);
    return;
  }
  std::string out;
  append_number(out, sqlite3_value_double(argv[0]));
  sqlite3_result_text(context, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

void concat(sqlite3_context* context, int argc, sqlite3_value** argv) {
  // Reused from call to call, so that a row costs no allocation.
  thread_local std::string out;
  // Clearing keeps the buffer's capacity. Reusing it is sound because SQLITE_TRANSIENT makes
  // SQLite copy the result before the call returns.
  out.clear();
  for (int i = 0; i < argc; ++i) {
    switch (sqlite3_value_type(argv[i])) {
      case SQLITE_NULL: break;
      case SQLITE_INTEGER: {
        // The longest 64-bit integer, -9223372036854775808, takes 20 characters. to_chars writes
        // no closing zero byte, so the length comes from written.ptr.
        char text[24];
        const auto written = std::to_chars(text, text + sizeof text, sqlite3_value_int64(argv[i]));
        out.append(text, written.ptr);
        break;
      }
      case SQLITE_FLOAT: append_number(out, sqlite3_value_double(argv[i])); break;
      default:
        out.append(reinterpret_cast<const char*>(sqlite3_value_text(argv[i])),
                   static_cast<std::size_t>(sqlite3_value_bytes(argv[i])));
    }
  }
  if (out.empty()) sqlite3_result_null(context);
  else sqlite3_result_text(context, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

void to_date(sqlite3_context* context, int, sqlite3_value** argv) {
  const int type = sqlite3_value_type(argv[0]);
  if (type == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  // Decided by storage class before the text is read, because sqlite3_value_text would turn a
  // number into digits and hide the difference.
  if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
    sqlite3_result_error(context, kDateArithmetic, -1);
    return;
  }
  const std::string_view text(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                              static_cast<std::size_t>(sqlite3_value_bytes(argv[0])));
  if (const auto date = read_date_text(text)) {
    const std::string stored = stored_date_text(*date);
    sqlite3_result_text(context, stored.data(), static_cast<int>(stored.size()), SQLITE_TRANSIENT);
    return;
  }
  // Leading blanks do not count when the error is chosen: "  12X" is judged by its 1, while an
  // empty or blank text has no first character and gets kNotADate.
  const std::size_t first = text.find_first_not_of(' ');
  const bool digit = first != std::string_view::npos && std::isdigit(static_cast<unsigned char>(text[first]));
  sqlite3_result_error(context, digit ? kCheckDate : kNotADate, -1);
}

void connect_loop(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_int64(argv[0]) != 0) {
    sqlite3_result_error(context, kConnectLoop, -1);
    return;
  }
  sqlite3_result_int(context, 0);
}

// kepla_single_row(value): the value of a sub-query's one row, NULL when it
// has none; ORA-01427 at a second row.
struct SingleRow {
  // A copy this state owns; single_row_final frees it. It is null until a row has been seen,
  // whereas a row holding NULL gives a non-null pointer to a NULL value.
  sqlite3_value* value;
  bool seen;
};

void single_row_step(sqlite3_context* context, int, sqlite3_value** argv) {
  // SQLite zero-fills this memory on a group's first call, so seen starts false and value null
  // without a constructor.
  auto* s = static_cast<SingleRow*>(sqlite3_aggregate_context(context, sizeof(SingleRow)));
  if (!s) {
    sqlite3_result_error_nomem(context);
    return;
  }
  if (s->seen) {
    static const std::string message = make_error(kSingleRowSubquery).text;
    sqlite3_result_error(context, message.c_str(), -1);
    return;
  }
  s->seen = true;
  // The argument is valid only during this call, so the value has to be duplicated to last until
  // the final step.
  s->value = sqlite3_value_dup(argv[0]);
  if (!s->value) sqlite3_result_error_nomem(context);
}

// kepla_one_row(rows): 1, or ORA-01427 when rows is above one.
void one_row(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_int64(argv[0]) > 1) {
    static const std::string message = make_error(kSingleRowSubquery).text;
    sqlite3_result_error(context, message.c_str(), -1);
    return;
  }
  sqlite3_result_int(context, 1);
}

void single_row_final(sqlite3_context* context) {
  // Size 0 asks for existing state without allocating, so the pointer is null when no row was ever
  // stepped, and the result is NULL.
  auto* s = static_cast<SingleRow*>(sqlite3_aggregate_context(context, 0));
  if (!s || !s->value) {
    sqlite3_result_null(context);
    return;
  }
  // SQLite copies the value into the result, so it can be freed next, but not before.
  sqlite3_result_value(context, s->value);
  sqlite3_value_free(s->value);
}

}  // namespace

int register_dialect_functions(sqlite3* db) {
  struct Function {
    const char* name;
    void (*call)(sqlite3_context*, int, sqlite3_value**);
  };
  const Function functions[] = {
      {"kepla_date_char", date_char}, {"kepla_number_char", number_char}, {"kepla_to_date", to_date},
      {"kepla_connect_loop", connect_loop}, {"kepla_one_row", one_row}};
  // Stops at the first code other than SQLITE_OK, which is 0; functions registered up to then stay
  // on the connection.
  for (const Function& f : functions)
    if (const int rc = sqlite3_create_function(db, f.name, 1, kFlags, nullptr, f.call, nullptr, nullptr)) return rc;
  if (const int rc = sqlite3_create_function(db, "kepla_single_row", 1, kFlags, nullptr, nullptr, single_row_step,
                                             single_row_final))
    return rc;
  return sqlite3_create_function(db, "kepla_concat", -1, kFlags, nullptr, concat, nullptr, nullptr);
}

}  // namespace kepla::engine::sqlite
