/*
 * Converts a DateTime to and from seven offset bytes, and to short text. decode_date checks the
 * fields from the century down and stops at the first bad one, so each later check can rely on the
 * earlier ones. encode_date and date_text report no errors, and no state is kept between calls.
 */
#include "engine/client/date_form.h"

#include <cstdio>

namespace kepla::engine {

namespace {

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // month indexes the table, so it must already be within 1 to 12; decode_date tests it first.
  return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

}  // namespace

void encode_date(const DateTime& date, std::uint8_t* out) {
  // Year 1992 gives 119 and 192.
  out[0] = static_cast<std::uint8_t>(date.year / 100 + 100);
  out[1] = static_cast<std::uint8_t>(date.year % 100 + 100);
  out[2] = static_cast<std::uint8_t>(date.month);
  out[3] = static_cast<std::uint8_t>(date.day);
  out[4] = static_cast<std::uint8_t>(date.hour + 1);
  out[5] = static_cast<std::uint8_t>(date.minute + 1);
  out[6] = static_cast<std::uint8_t>(date.second + 1);
}

int decode_date(const std::uint8_t* bytes, DateTime& date) {
  const int century = bytes[0] - 100;
  const int year_of_century = bytes[1] - 100;
  if (century < 0 || century > 99 || year_of_century < 0 || year_of_century > 99) return 1841;
  const int year = century * 100 + year_of_century;
  // Bytes 100, 100 pass the range check above but make year 0, which is refused here.
  if (year == 0) return 1841;
  const int month = bytes[2];
  if (month < 1 || month > 12) return 1843;
  const int day = bytes[3];
  if (day < 1 || day > days_in_month(year, month)) return 1847;
  const int hour = bytes[4] - 1;
  if (hour < 0 || hour > 23) return 1850;
  const int minute = bytes[5] - 1;
  if (minute < 0 || minute > 59) return 1851;
  const int second = bytes[6] - 1;
  if (second < 0 || second > 59) return 1852;
  // Assigned only once every field has passed, so a failure leaves the caller's date untouched.
  date = DateTime{year, month, day, hour, minute, second};
  return 0;
}

std::string date_text(const DateTime& date) {
  static constexpr const char* kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                              "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  const char* month = date.month >= 1 && date.month <= 12 ? kMonths[date.month - 1] : "???";
  char text[16];
  // Adding 100 before the second remainder keeps the year non-negative: -5 gives 95.
  std::snprintf(text, sizeof text, "%02d-%s-%02d", date.day % 100, month,
                ((date.year % 100) + 100) % 100);
  return text;
}

}  // namespace kepla::engine
