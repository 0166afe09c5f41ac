/*
 * Checks calendar dates and their conversion to and from text. Impossible dates and unreadable
 * texts both come out as the empty date, so callers test is_empty rather than catch an error. The
 * explicit format functions take format and century as arguments, while the last test goes through
 * the current settings.
 */
#include "value/date.h"

#include <gtest/gtest.h>

namespace kepla::value {
namespace {

TEST(Date, EmptyDateHasNoParts) {
  Date d;
  EXPECT_TRUE(d.is_empty());
  EXPECT_EQ(d.year(), 0);
  EXPECT_TRUE(Date::from_ymd(1990, 2, 30).is_empty());
  EXPECT_TRUE(Date::from_ymd(1990, 13, 1).is_empty());
}

TEST(Date, PartsRoundTrip) {
  Date d = Date::from_ymd(1990, 3, 25);
  ASSERT_FALSE(d.is_empty());
  EXPECT_EQ(d.year(), 1990);
  EXPECT_EQ(d.month(), 3);
  EXPECT_EQ(d.day(), 25);
  EXPECT_EQ(Date::from_ymd(2000, 2, 29).day(), 29);
}

TEST(DateText, FormatAndCenturySwitch) {
  struct Case {
    Date date;
    const char* format;
    // When true, yy is written and read with four digits, so 1990 gives 25/03/1990 instead of
    // 25/03/90.
    bool century;
    const char* text;
  };
  const Case cases[] = {
      {Date::from_ymd(1990, 3, 25), "dd/mm/yy", false, "25/03/90"},
      {Date::from_ymd(1990, 3, 25), "dd/mm/yy", true, "25/03/1990"},
      {Date::from_ymd(2026, 12, 2), "dd/mm/yy", false, "02/12/26"},
      {Date::from_ymd(1992, 11, 30), "mm/dd/yy", false, "11/30/92"},
      {Date::from_ymd(1992, 11, 30), "yyyy.mm.dd", false, "1992.11.30"},
      {Date(), "dd/mm/yy", false, "        "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_date(c.date, c.format, c.century), c.text) << c.text;
    // The empty date formats as eight blanks and is left out of the parse back.
    if (!c.date.is_empty()) {
      EXPECT_EQ(parse_date(c.text, c.format, c.century), c.date) << c.text;
    }
  }
}

// The window runs from 1950 to 2049, so 49 and 50 lie a century apart less one year.
TEST(DateText, TwoDigitYearsFallInAHundredYearWindow) {
  EXPECT_EQ(parse_date("01/01/49", "dd/mm/yy", false).year(), 2049);
  EXPECT_EQ(parse_date("01/01/50", "dd/mm/yy", false).year(), 1950);
}

TEST(DateText, TextsThatDoNotFitGiveTheEmptyDate) {
  // The last text fails because 91 means 1991, which is no leap year.
  for (const char* text : {"", "  /  /  ", "32/01/90", "ab/cd/ef", "29/02/91"}) {
    EXPECT_TRUE(parse_date(text, "dd/mm/yy", false).is_empty()) << text;
  }
}

// The settings outlive the calls that make them, so the order matters here: each conversion uses
// the century switch set just before it.
TEST(DateText, CurrentFormatAndCentury) {
  set_date_format("dd/mm/yy");
  set_century(true);
  EXPECT_EQ(date_to_text(Date::from_ymd(1990, 3, 25)), "25/03/1990");
  EXPECT_EQ(text_to_date("25/03/1990"), Date::from_ymd(1990, 3, 25));
  set_century(false);
  EXPECT_EQ(date_to_text(Date::from_ymd(1990, 3, 25)), "25/03/90");
}

}  // namespace
}  // namespace kepla::value
