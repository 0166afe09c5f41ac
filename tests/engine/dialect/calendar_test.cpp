// Oracle's calendar arithmetic: months with the end-of-month rule, months
// between, days, weekdays, leap years.
#include "engine/dialect/calendar.h"

#include <gtest/gtest.h>

namespace kepla::engine::dialect {
namespace {

// Checks the calendar functions on hand-picked dates, comparing whole DateTime values or numbers.
// The helper that builds the dates defaults to midnight, so a case names hours only where a time
// of day matters. Cases share no state, so they can run in any order.
DateTime day(int y, int m, int d, int hh = 0, int mi = 0, int ss = 0) { return DateTime{y, m, d, hh, mi, ss}; }

TEST(Calendar, AddMonthsKeepsTheEndOfMonth) {
  const struct {
    DateTime from;
    // A fraction of a month is dropped, not rounded: 1.9 months after 10 January is 10 February.
    double months;
    DateTime to;
  } cases[] = {
      {day(1981, 1, 31), 1, day(1981, 2, 28)},  {day(1980, 1, 31), 1, day(1980, 2, 29)},
      {day(1981, 2, 28), 1, day(1981, 3, 31)},  {day(1981, 1, 15, 10, 30), 1, day(1981, 2, 15, 10, 30)},
      {day(1981, 3, 31), -1, day(1981, 2, 28)}, {day(1981, 1, 10), 1.9, day(1981, 2, 10)},
      {day(1981, 1, 10), -13, day(1979, 12, 10)}, {day(2000, 2, 29), 12, day(2001, 2, 28)},
  };
  for (const auto& c : cases) EXPECT_EQ(add_months(c.from, c.months), c.to) << c.months;
  // The result must test false here, since one more month would need year 10000.
  EXPECT_FALSE(add_months(day(9999, 12, 1), 1));
}

TEST(Calendar, MonthsBetweenCountsA31DayMonth) {
  EXPECT_DOUBLE_EQ(months_between(day(1981, 2, 28), day(1981, 1, 31)), 1);
  EXPECT_DOUBLE_EQ(months_between(day(1981, 3, 15), day(1981, 1, 15)), 2);
  EXPECT_DOUBLE_EQ(months_between(day(1981, 1, 1), day(1981, 2, 1)), -1);
  EXPECT_DOUBLE_EQ(months_between(day(1995, 2, 2), day(1995, 1, 1)), 1 + 1.0 / 31);
  // One day and twelve hours is 1.5 days, and a partial month counts in 31sts.
  EXPECT_DOUBLE_EQ(months_between(day(1981, 1, 2, 12), day(1981, 1, 1)), 1.5 / 31);
}

TEST(Calendar, DaysAndWeekdays) {
  EXPECT_EQ(day_number(day(1, 1, 1)), 0);
  EXPECT_EQ(date_of_day(day_number(day(2000, 12, 31))), day(2000, 12, 31));
  EXPECT_EQ(julian_day(day(1970, 1, 1)), 2440588);
  // Weekdays count from Sunday as 1, which makes Tuesday 3 and Wednesday 4.
  EXPECT_EQ(weekday(day(1980, 12, 17)), 4);  // a Wednesday
  EXPECT_EQ(add_days(day(1980, 12, 31), 1.5), day(1981, 1, 1, 12));
  EXPECT_EQ(add_days(day(1981, 3, 1), -1), day(1981, 2, 28));
  EXPECT_DOUBLE_EQ(days_between(day(1981, 1, 1, 6), day(1980, 12, 31)), 1.25);
  // The start is itself a Wednesday, so the answer lies a full week on, with its 8 o'clock kept.
  EXPECT_EQ(next_day(day(1980, 12, 17, 8), 4), day(1980, 12, 24, 8));
  EXPECT_EQ(weekday_of_name(" tue "), 3);
  EXPECT_EQ(weekday_of_name("Wednesday"), 4);
  EXPECT_FALSE(weekday_of_name("WE"));
  EXPECT_FALSE(weekday_of_name("FRIDAYS"));
  EXPECT_EQ(last_day(day(1900, 2, 3, 1)), day(1900, 2, 28, 1));
  EXPECT_EQ(last_day(day(2000, 2, 3)), day(2000, 2, 29));
}

}  // namespace
}  // namespace kepla::engine::dialect
