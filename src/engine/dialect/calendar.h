// Oracle's calendar arithmetic on DATE values (engine/driver.h's DateTime,
// to the second, years 1 to 9999, the Gregorian calendar throughout):
// days and fractions of days, months with Oracle's end-of-month rule, and
// the days of the week (Sunday is day 1, as in America). It knows nothing
// of texts or of format models (see date_model.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/driver.h"

namespace kepla::engine::dialect {

bool leap_year(int year);
int days_in_month(int year, int month);  // month 1 to 12

// True for a DateTime with every field in range.
bool valid_date(const DateTime& date);

// Days from 1 January 1 (day 0) to date's day; date must be valid.
std::int64_t day_number(const DateTime& date);

// The date of day number day at midnight; day within years 1 to 9999.
DateTime date_of_day(std::int64_t day);

// date moved by days (a fraction is a time of day), rounded to the second;
// nothing when the result falls outside years 1 to 9999.
std::optional<DateTime> add_days(const DateTime& date, double days);

// later - earlier in days, the time of day as a fraction.
double days_between(const DateTime& later, const DateTime& earlier);

// ADD_MONTHS: date moved by months (truncated to a whole number); the last
// day of a month, or a day the new month lacks, gives the new month's last
// day. The time is kept. Nothing outside years 1 to 9999.
std::optional<DateTime> add_months(const DateTime& date, double months);

// LAST_DAY: the last day of date's month, at date's time.
DateTime last_day(const DateTime& date);

// MONTHS_BETWEEN(later, earlier): whole months when both days of month are
// the same or both are last days of their months; otherwise the months
// between plus the difference of days and times over a 31-day month.
double months_between(const DateTime& later, const DateTime& earlier);

// Day of the week, 1 (Sunday) to 7 (Saturday).
int weekday(const DateTime& date);

// The weekday (1 to 7) that a name stands for: the full English name or
// its first three letters or more, in any case, blanks around it ignored.
std::optional<int> weekday_of_name(std::string_view name);

// NEXT_DAY: the first date after date's day that falls on weekday (1 to 7),
// at date's time. Nothing past year 9999.
std::optional<DateTime> next_day(const DateTime& date, int weekday);

// The day of the year, 1 to 366.
int day_of_year(const DateTime& date);

// Julian day number (1 January 4712 BC is day 1): 2440588 for 1 January 1970.
std::int64_t julian_day(const DateTime& date);

}  // namespace kepla::engine::dialect
