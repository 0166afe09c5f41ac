/*
 * Reads date texts into DateTime values, writes them back, and gives SQLite a collation and a
 * function built on that. The two readers walk the text with a cursor that digits and literal move
 * forward, and return a date only once valid accepts it. compare_dates falls back on
 * read_date_text, which kepla_date uses too, so both follow the same reading rules. Nothing is
 * kept between calls, but register_date_functions must run on a connection before its SQL uses
 * either name.
 */
#include "engine/sqlite/date_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "engine/text_values.h"

namespace kepla::engine::sqlite {

namespace {

constexpr std::array<std::string_view, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Years below this two-digit value are in the 2000s.
constexpr int kCenturyWindow = 50;

// Length of the stored form with its time.
constexpr std::size_t kStoredLength = 19;

// Century years are leap only when 400 divides them: 2000 is, 1900 is not.
bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// month indexes the table, so it must already be 1 to 12.
int days_in_month(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

// The month's range is tested before days_in_month is called; && stops there, so a month of 13
// never reaches its table.
bool valid(const DateTime& d) {
  return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
         d.day <= days_in_month(d.year, d.month) && d.hour >= 0 && d.hour < 24 && d.minute >= 0 &&
         d.minute < 60 && d.second >= 0 && d.second < 60;
}

// Reads exactly count digits at text[at], moving at past them.
bool digits(std::string_view text, std::size_t& at, std::size_t count, int& value) {
  // Checked first so that text[at + i] stays in bounds. On failure at stays put, but value may
  // hold a partial number; the readers then drop the whole date.
  if (at + count > text.size()) return false;
  value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = text[at + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  at += count;
  return true;
}

bool literal(std::string_view text, std::size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS".
std::optional<DateTime> read_stored(std::string_view text) {
  DateTime d;
  std::size_t at = 0;
  if (!digits(text, at, 4, d.year) || !literal(text, at, '-') || !digits(text, at, 2, d.month) ||
      !literal(text, at, '-') || !digits(text, at, 2, d.day)) {
    return std::nullopt;
  }
  // The time may be missing, but once anything follows the day it must be complete: "1992-11-30
  // 15:17" is refused.
  if (at < text.size() &&
      (!literal(text, at, ' ') || !digits(text, at, 2, d.hour) || !literal(text, at, ':') ||
       !digits(text, at, 2, d.minute) || !literal(text, at, ':') || !digits(text, at, 2, d.second))) {
    return std::nullopt;
  }
  if (at != text.size() || !valid(d)) return std::nullopt;
  return d;
}

// "DD-MON-YY" or "DD-MON-YYYY", the day of one or two digits, the month in
// any case.
std::optional<DateTime> read_oracle_default(std::string_view text) {
  DateTime d;
  std::size_t at = 0;
  // A dash at index 1 means a one-digit day, as in "1-JAN-81"; otherwise two digits are required.
  const std::size_t day_digits = text.size() > 1 && text[1] == '-' ? 1 : 2;
  if (!digits(text, at, day_digits, d.day) || !literal(text, at, '-') || at + 3 > text.size()) {
    return std::nullopt;
  }
  std::string month(text.substr(at, 3));
  std::transform(month.begin(), month.end(), month.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  const auto found = std::find(kMonths.begin(), kMonths.end(), month);
  if (found == kMonths.end()) return std::nullopt;
  // MAR is found at index 2, giving month 3.
  d.month = static_cast<int>(found - kMonths.begin()) + 1;
  at += 3;
  if (!literal(text, at, '-')) return std::nullopt;
  // Everything left must be the year, so trailing characters are refused here without a separate
  // end check.
  const std::size_t year_digits = text.size() - at;
  if (year_digits != 2 && year_digits != 4) return std::nullopt;
  if (!digits(text, at, year_digits, d.year)) return std::nullopt;
  // 49 becomes 2049 and 50 becomes 1950; a four-digit "0049" stays year 49.
  if (year_digits == 2) d.year += d.year < kCenturyWindow ? 2000 : 1900;
  if (!valid(d)) return std::nullopt;
  return d;
}

// The stored form with its time: compared byte for byte, as dates.
bool stored_with_time(std::string_view text) {
  // The length test comes first, so the fixed indexes exist.
  return text.size() == kStoredLength && text[4] == '-' && text[7] == '-' && text[10] == ' ';
}

// Only the sign of the result counts. "01-JAN-81" and "1981-01-01" differ as bytes but give 0,
// since their fields are equal.
int compare_dates(void*, int left_length, const void* left, int right_length, const void* right) {
  const std::string_view a(static_cast<const char*>(left), static_cast<std::size_t>(left_length));
  const std::string_view b(static_cast<const char*>(right), static_cast<std::size_t>(right_length));
  if (stored_with_time(a) && stored_with_time(b)) return a.compare(b);
  const std::optional<DateTime> da = read_date_text(a);
  const std::optional<DateTime> db = read_date_text(b);
  if (da && db) {
    const auto key = [](const DateTime& d) {
      return std::tie(d.year, d.month, d.day, d.hour, d.minute, d.second);
    };
    return key(*da) < key(*db) ? -1 : key(*db) < key(*da) ? 1 : 0;
  }
  if (da || db) return da ? -1 : 1;  // dates before every other text
  return a.compare(b);
}

void kepla_date(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
    sqlite3_result_null(context);
    return;
  }
  // The text is fetched before its length, because fetching may convert the encoding and change
  // the byte count.
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const auto length = static_cast<std::size_t>(sqlite3_value_bytes(argv[0]));
  const std::optional<DateTime> date = read_date_text(std::string_view(text, length));
  if (!date) {
    sqlite3_result_null(context);
    return;
  }
  const std::string stored = stored_date_text(*date);
  // SQLITE_TRANSIENT makes SQLite copy the text, as stored ends with this call.
  sqlite3_result_text(context, stored.data(), static_cast<int>(stored.size()), SQLITE_TRANSIENT);
}

}  // namespace

std::optional<DateTime> read_date_text(std::string_view text) {
  text = without_blanks(text);
  if (std::optional<DateTime> stored = read_stored(text)) return stored;
  return read_oracle_default(text);
}

std::string stored_date_text(const DateTime& date) {
  char text[32];
  // Zero padding keeps byte order equal to date order: year 981 is written "0981" and sorts before
  // "1981".
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date.year, date.month, date.day,
                date.hour, date.minute, date.second);
  return text;
}

int register_date_functions(sqlite3* db) {
  if (const int rc = sqlite3_create_collation(db, "KEPLA_DATE", SQLITE_UTF8, nullptr, compare_dates)) {
    return rc;
  }
  // SQLITE_DETERMINISTIC is what lets a CHECK constraint call the function.
  return sqlite3_create_function(db, "kepla_date", 1,
                                 SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                 kepla_date, nullptr, nullptr);
}

}  // namespace kepla::engine::sqlite
