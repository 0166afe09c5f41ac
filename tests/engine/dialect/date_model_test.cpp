// Date format models: TO_CHAR's writing, TO_DATE's reading with Oracle's
// errors, and the units of ROUND and TRUNC.
#include "engine/dialect/date_model.h"

#include <gtest/gtest.h>

#include "engine/errors.h"

namespace kepla::engine::dialect {
namespace {

// Checks date format models in both directions, and the units used for rounding, against fixed
// dates so that no result depends on the clock. A model text is first parsed into a DateModel,
// which then writes a date or reads one from a text. Rounding takes another path: a unit name is
// looked up as a DateUnit, which is then handed to the truncating and rounding functions. Parsing,
// reading and the lookup return an Error that tests true on failure, and deliver their result
// through the last argument.
const DateTime kHired{1980, 12, 17, 15, 7, 9};
// Stands in for the current date when reading. It supplies the parts a text leaves out: "12 AM"
// alone becomes midnight on 1 December 2026, with year and month taken from here and the day set
// to 1. It also settles the century, so year 80 under YY becomes 2080.
const DateTime kNow{2026, 12, 24, 13, 0, 0};

TEST(DateModel, WritesDatesAsOracle) {
  // Names are padded to the longest one, so "December" gets a ninth column and DD after it follows
  // two spaces; fm removes that padding and leading zeros. SCC keeps a column for the sign. SSSSS
  // is 15 * 3600 + 7 * 60 + 9 = 54429.
  const std::pair<const char*, const char*> cases[] = {
      {"DD-MON-YY", "17-DEC-80"},
      {"DD-MON-YYYY", "17-DEC-1980"},
      {"dd-mon-rr", "17-dec-80"},
      {"Month DD, YYYY", "December  17, 1980"},
      {"fmMonth DD, YYYY", "December 17, 1980"},
      {"MONTH", "DECEMBER "},
      {"DAY DY Dy", "WEDNESDAY WED Wed"},
      {"fmDay", "Wednesday"},
      {"HH:MI:SS AM", "03:07:09 PM"},
      {"HH12 a.m.", "03 p.m."},
      {"HH24:MI", "15:07"},
      {"fmHH24:MI", "15:7"},
      {"D DDD J", "4 352 2444591"},
      {"Q WW W", "4 51 3"},
      {"CC SCC", "20  20"},
      {"YYY YY Y Y,YYY", "980 80 0 1,980"},
      {"RM rm", "XII  xii "},
      {"DDTH ddth DDSP Ddspth", "17TH 17th SEVENTEEN Seventeenth"},
      {"Year", "Nineteen Eighty"},
      {"\"Hired on\" DD/MM", "Hired on 17/12"},
      {"SSSSS AD", "54429 AD"},
  };
  for (const auto& [model_text, text] : cases) {
    DateModel model;
    // ASSERT leaves the whole test at the first model that fails to parse, because formatting with
    // it would mean nothing.
    ASSERT_FALSE(DateModel::parse(model_text, model)) << model_text;
    EXPECT_EQ(model.format(kHired), text) << model_text;
  }
}

TEST(DateModel, RefusesTextsThatAreNoModel) {
  // The third text opens a quote that is never closed.
  for (const char* bad : {"", "XX", "DD-MON-YY\"", "DD%MM", "YYYYY1"}) {
    DateModel model;
    EXPECT_EQ(DateModel::parse(bad, model).code, kDateFormatUnknown) << bad;
  }
}

TEST(DateModel, ReadsDatesAsOracle) {
  // RR splits the centuries at 50: 49 reads as 2049 and 50 as 1950, while four digits are taken as
  // written. Punctuation in the text may differ from the model's, as slashes do for hyphens here.
  const struct {
    const char* text;
    const char* model;
    DateTime date;
  } cases[] = {
      {"17-DEC-80", "DD-MON-RR", {1980, 12, 17, 0, 0, 0}},
      {"17-dec-49", "DD-MON-RR", {2049, 12, 17, 0, 0, 0}},
      {"17-DEC-50", "DD-MON-RR", {1950, 12, 17, 0, 0, 0}},
      {"17-DEC-1980", "DD-MON-RR", {1980, 12, 17, 0, 0, 0}},
      {"17-DEC-80", "DD-MON-YY", {2080, 12, 17, 0, 0, 0}},
      {"1-1-1", "DD-MM-YYYY", {1, 1, 1, 0, 0, 0}},
      {"17/12/1980 3:07:09 pm", "DD-MM-YYYY HH:MI:SS AM", {1980, 12, 17, 15, 7, 9}},
      {"12 AM", "HH AM", {2026, 12, 1, 0, 0, 0}},
      {"December 17, 1980", "Month DD, YYYY", {1980, 12, 17, 0, 0, 0}},
      {"  17 Dec 1980  ", "DD MON YYYY", {1980, 12, 17, 0, 0, 0}},
      {"1980-352", "YYYY-DDD", {1980, 12, 17, 0, 0, 0}},
      {"2444591", "J", {1980, 12, 17, 0, 0, 0}},
      {"XII 80", "RM RR", {1980, 12, 1, 0, 0, 0}},
      {"WED 17-DEC-80", "DY DD-MON-RR", {1980, 12, 17, 0, 0, 0}},
      {"29-02-2000", "DD-MM-YYYY", {2000, 2, 29, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    DateModel model;
    ASSERT_FALSE(DateModel::parse(c.model, model)) << c.model;
    DateTime date;
    const Error e = model.read(c.text, kNow, date);
    EXPECT_FALSE(e) << c.text << ": " << e.text;
    EXPECT_EQ(date, c.date) << c.text;
  }
}

TEST(DateModel, RefusesTextsWithOraclesErrors) {
  // These models all parse, even "MM MM" and "CC"; it is reading with them that must fail. Day 366
  // is refused because the year comes from kNow, and 2026 has 365 days.
  const struct {
    const char* text;
    const char* model;
    int code;
  } cases[] = {
      {"garbage", "DD-MON-YY", kNonNumeric},
      {"17-XYZ-80", "DD-MON-YY", kNotValidMonth},
      {"17-13-80", "DD-MM-YY", kNotValidMonth},
      {"31-FEB-80", "DD-MON-YY", kDayOfMonth},
      {"29-02-1900", "DD-MM-YYYY", kDayOfMonth},
      {"17-DEC-80 10", "DD-MON-YY", kPictureEnds},
      {"17-DEC", "DD-MON-YY", kInputTooShort},
      {"17xDEC-80", "DD-MON-YY", kDateFormat},
      {"13:00", "HH:MI", kHour12Range},
      {"24:00", "HH24:MI", kHour24Range},
      {"10:60", "HH24:MI", kMinuteRange},
      {"10:10:61", "HH24:MI:SS", kSecondRange},
      {"10 XM", "HH AM", kMeridianRequired},
      {"10 AM", "HH24 AM", kHour24Meridian},
      {"01 01", "MM MM", kFormatCodeTwice},
      {"0000", "YYYY", kYearRange},
      {"FOO 17", "DY DD", kNotValidDay},
      {"366", "DDD", kDayOfYear},
      {"20", "CC", kNotInputFormat},
  };
  for (const auto& c : cases) {
    DateModel model;
    ASSERT_FALSE(DateModel::parse(c.model, model)) << c.model;
    DateTime date;
    EXPECT_EQ(model.read(c.text, kNow, date).code, c.code) << c.text << " with " << c.model;
  }
}

TEST(DateModel, RoundsAndTruncatesToUnits) {
  const DateTime d{1981, 8, 16, 14, 31, 40};  // a Sunday
  // WW counts weeks from 1 January, a Thursday in 1981, so the week starts on 13 August; 3 days
  // and 14 hours is past its middle and rounds up to the 20th. W counts from the 1st of the month,
  // so its week starts on the 15th and rounds back.
  const struct {
    const char* unit;
    DateTime trunc, round;
  } cases[] = {
      {"CC", {1901, 1, 1, 0, 0, 0}, {2001, 1, 1, 0, 0, 0}},
      {"YYYY", {1981, 1, 1, 0, 0, 0}, {1982, 1, 1, 0, 0, 0}},
      {"q", {1981, 7, 1, 0, 0, 0}, {1981, 10, 1, 0, 0, 0}},
      {"MM", {1981, 8, 1, 0, 0, 0}, {1981, 9, 1, 0, 0, 0}},
      {"MON", {1981, 8, 1, 0, 0, 0}, {1981, 9, 1, 0, 0, 0}},
      {"DD", {1981, 8, 16, 0, 0, 0}, {1981, 8, 17, 0, 0, 0}},
      {"DAY", {1981, 8, 16, 0, 0, 0}, {1981, 8, 16, 0, 0, 0}},
      {"WW", {1981, 8, 13, 0, 0, 0}, {1981, 8, 20, 0, 0, 0}},
      {"W", {1981, 8, 15, 0, 0, 0}, {1981, 8, 15, 0, 0, 0}},
      {"HH24", {1981, 8, 16, 14, 0, 0}, {1981, 8, 16, 15, 0, 0}},
      {"MI", {1981, 8, 16, 14, 31, 0}, {1981, 8, 16, 14, 32, 0}},
  };
  for (const auto& c : cases) {
    DateUnit unit{};
    ASSERT_FALSE(date_unit(c.unit, unit)) << c.unit;
    EXPECT_EQ(trunc_date(d, unit), c.trunc) << c.unit;
    EXPECT_EQ(round_date(d, unit), c.round) << c.unit;
  }
  DateUnit unit{};
  EXPECT_EQ(date_unit("XX", unit).code, kDateFormatUnknown);
  EXPECT_EQ(date_unit("1", unit).code, kDateFormatUnknown);
  // Just below the turning points, rounding goes down: before noon, on the 15th, and on 30 June.
  // The parentheses around each expected date keep its commas from splitting the macro's
  // arguments.
  EXPECT_EQ(round_date(DateTime{1981, 8, 15, 11, 0, 0}, DateUnit::kDay), (DateTime{1981, 8, 15, 0, 0, 0}));
  EXPECT_EQ(round_date(DateTime{1981, 2, 15, 0, 0, 0}, DateUnit::kMonth), (DateTime{1981, 2, 1, 0, 0, 0}));
  EXPECT_EQ(round_date(DateTime{1981, 6, 30, 0, 0, 0}, DateUnit::kYear), (DateTime{1981, 1, 1, 0, 0, 0}));
}

}  // namespace
}  // namespace kepla::engine::dialect
