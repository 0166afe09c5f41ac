/*
 * Turns a date into a count of days since 1 January of year 1 and back, and does the day, week and
 * Julian arithmetic on that count. day_number and date_of_day are inverses; the time of day
 * travels beside them as seconds. Month arithmetic works on the year, month and day fields
 * instead. Apart from valid_date, the functions do not check the dates they are given. Those that
 * move a date by an amount return nothing when the result leaves years 1 to 9999.
 */
#include "engine/dialect/calendar.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

namespace kepla::engine::dialect {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// Day number of 1 January 10000, one past the last valid day.
constexpr std::int64_t kDayAfterLast = 3652059;
// Julian day of day number 0 (1 January 1).
constexpr std::int64_t kJulianOfDayZero = 1721426;

constexpr std::array<std::string_view, 7> kDayNames = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                                                       "THURSDAY", "FRIDAY", "SATURDAY"};

// Days before 1 January of year.
std::int64_t days_before_year(int year) {
  // 365 days for each earlier year, plus the leap days: for 2000 that is 729635 + 499 - 19 + 4 =
  // 730119.
  const std::int64_t y = year - 1;
  return y * 365 + y / 4 - y / 100 + y / 400;
}

std::int64_t seconds_of_day(const DateTime& d) { return d.hour * 3600 + d.minute * 60 + d.second; }

DateTime at_second(std::int64_t day, std::int64_t second) {
  DateTime d = date_of_day(day);
  d.hour = static_cast<int>(second / 3600);
  d.minute = static_cast<int>(second / 60 % 60);
  d.second = static_cast<int>(second % 60);
  return d;
}

}  // namespace

bool leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap_year(year) ? 29 : kDays[month - 1];
}

bool valid_date(const DateTime& d) {
  // The month is tested before days_in_month is called, which uses it as an array index.
  return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
         d.day <= days_in_month(d.year, d.month) && d.hour >= 0 && d.hour < 24 && d.minute >= 0 &&
         d.minute < 60 && d.second >= 0 && d.second < 60;
}

int day_of_year(const DateTime& d) {
  int days = d.day;
  for (int m = 1; m < d.month; ++m) days += days_in_month(d.year, m);
  return days;
}

std::int64_t day_number(const DateTime& d) { return days_before_year(d.year) + day_of_year(d) - 1; }

DateTime date_of_day(std::int64_t day) {
  DateTime d;
  // A year has at most 366 days, so this guess is never too late and the loop need only go
  // forward: day 730119 starts at 1995 and stops at 2000.
  d.year = static_cast<int>(day / 366) + 1;
  while (days_before_year(d.year + 1) <= day) ++d.year;
  int rest = static_cast<int>(day - days_before_year(d.year));
  d.month = 1;
  while (rest >= days_in_month(d.year, d.month)) rest -= days_in_month(d.year, d.month++);
  d.day = rest + 1;
  return d;
}

std::optional<DateTime> add_days(const DateTime& date, double days) {
  const double seconds = std::round(days * kSecondsPerDay);
  const double total = static_cast<double>(day_number(date) * kSecondsPerDay + seconds_of_day(date)) + seconds;
  // Negated so that NaN fails too, and tested before the cast, which needs a value that fits.
  if (!(total >= 0 && total < static_cast<double>(kDayAfterLast * kSecondsPerDay))) return std::nullopt;
  const auto whole = static_cast<std::int64_t>(total);
  return at_second(whole / kSecondsPerDay, whole % kSecondsPerDay);
}

double days_between(const DateTime& later, const DateTime& earlier) {
  const std::int64_t seconds = (day_number(later) - day_number(earlier)) * kSecondsPerDay +
                               seconds_of_day(later) - seconds_of_day(earlier);
  return static_cast<double>(seconds) / kSecondsPerDay;
}

std::optional<DateTime> add_months(const DateTime& date, double months) {
  // Keeps the cast below within range; 120000 months is more than all the valid years together.
  if (!std::isfinite(months) || std::fabs(months) > 120000) return std::nullopt;
  // Months counted from year 0, so valid ones start at 12. 31 January 2023 plus 1 gives 24277,
  // which splits into 2023 and month 2; the day then drops to 28.
  const std::int64_t index = std::int64_t{date.year} * 12 + (date.month - 1) + static_cast<std::int64_t>(std::trunc(months));
  if (index < 12 || index >= 10000 * 12) return std::nullopt;
  DateTime out = date;
  out.year = static_cast<int>(index / 12);
  out.month = static_cast<int>(index % 12) + 1;
  const int last = days_in_month(out.year, out.month);
  if (date.day == days_in_month(date.year, date.month) || date.day > last) out.day = last;
  return out;
}

DateTime last_day(const DateTime& date) {
  DateTime out = date;
  out.day = days_in_month(date.year, date.month);
  return out;
}

double months_between(const DateTime& later, const DateTime& earlier) {
  const double months = (later.year - earlier.year) * 12.0 + (later.month - earlier.month);
  const bool both_last = later.day == days_in_month(later.year, later.month) &&
                         earlier.day == days_in_month(earlier.year, earlier.month);
  // Times of day are ignored here, even when they differ.
  if (later.day == earlier.day || both_last) return months;
  // 15 March at noon against 1 March at midnight gives 14.5 / 31.
  const double days = (later.day - earlier.day) +
                      static_cast<double>(seconds_of_day(later) - seconds_of_day(earlier)) / kSecondsPerDay;
  return months + days / 31.0;
}

int weekday(const DateTime& date) {
  // Day number 0, 1 January 1, was a Monday.
  return static_cast<int>((day_number(date) + 1) % 7) + 1;
}

std::optional<int> weekday_of_name(std::string_view name) {
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  // Three letters tell the seven names apart; "T" or "S" would fit two of them.
  if (name.size() < 3) return std::nullopt;
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (std::size_t i = 0; i < kDayNames.size(); ++i) {
    if (upper.size() <= kDayNames[i].size() && kDayNames[i].substr(0, upper.size()) == upper) {
      return static_cast<int>(i) + 1;
    }
  }
  return std::nullopt;
}

std::optional<DateTime> next_day(const DateTime& date, int wanted) {
  // Adding 7 keeps the remainder from being negative: Wednesday (4) to Monday (2) is 5 days. The
  // same weekday gives 0, which becomes a full week.
  int ahead = (wanted - weekday(date) + 7) % 7;
  if (ahead == 0) ahead = 7;
  const std::int64_t day = day_number(date) + ahead;
  if (day >= kDayAfterLast) return std::nullopt;
  return at_second(day, seconds_of_day(date));
}

std::int64_t julian_day(const DateTime& date) { return day_number(date) + kJulianOfDayZero; }

}  // namespace kepla::engine::dialect
