/*
 * Checks the conversion of dates to a seven-byte internal form and back, for single values and for
 * arrays. DATE_O writes the bytes and O_DATE reads them, both delivering the result through the
 * second argument and returning a success flag. O_DATE also depends on two settings outside its
 * arguments: the date format, which the layout letter has to match, and the century switch, which
 * it changes. Unusable dates still count as success and give the empty date, whereas pairing an
 * array with a plain value returns false.
 */
#include "convert/date_form.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace kepla::convert {
namespace {

using value::Date;
using value::make_array;
using value::ref;
using value::Value;

// Values above 127, such as 190, do not fit a signed char. The cast keeps their bit pattern, so
// the strings still compare byte for byte.
std::string bytes(std::initializer_list<int> list) {
  std::string out;
  for (int b : list) out += static_cast<char>(b);
  return out;
}

// Every test starts and ends with the application's default date state.
class DateForm : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  // Both settings outlive the fixture object, so a changed format or a switch left on by a refused
  // conversion would otherwise carry over into the next test.
  static void reset() {
    value::set_date_format("dd/mm/yy");
    value::set_century(false);
  }
};

TEST_F(DateForm, DateToInternalForm) {
  struct Case {
    Date date;
    std::string expected;
  };
  // The first two bytes hold the century and the year within it, both raised by 100: 1990 gives 19
  // + 100 = 119 and 90 + 100 = 190. Month and day are stored unchanged. Year 12000 gives the same
  // bytes as the empty date.
  const Case cases[] = {
      {Date::from_ymd(1990, 3, 25), bytes({119, 190, 3, 25, 1, 1, 1})},
      {Date::from_ymd(1992, 11, 30), bytes({119, 192, 11, 30, 1, 1, 1})},
      {Date::from_ymd(2000, 1, 1), bytes({120, 100, 1, 1, 1, 1, 1})},
      {Date::from_ymd(1905, 2, 5), bytes({119, 105, 2, 5, 1, 1, 1})},
      {Date::from_ymd(5, 6, 7), bytes({100, 105, 6, 7, 1, 1, 1})},
      {Date(), bytes({100, 100, 0, 0, 1, 1, 1})},
      {Date::from_ymd(12000, 1, 1), bytes({100, 100, 0, 0, 1, 1, 1})},
  };
  for (const Case& c : cases) {
    Value target;
    EXPECT_EQ(DATE_O(c.date, ref(target)), Value(true));
    EXPECT_EQ(target, Value(c.expected)) << c.date.year();
  }
}

TEST_F(DateForm, SourceThatIsNoDateCountsAsTheEmptyDate) {
  Value target;
  // The text matches the current date format, yet it is not parsed: only a real Date value counts.
  EXPECT_EQ(DATE_O("25/03/90", ref(target)), Value(true));
  EXPECT_EQ(target, Value(bytes({100, 100, 0, 0, 1, 1, 1})));
}

TEST_F(DateForm, InternalFormToDateUnderDayMonthYear) {
  const std::string internal = bytes({119, 190, 3, 25, 1, 1, 1});
  Value with_letter;
  Value without_letter;
  Value lower_case;
  EXPECT_EQ(O_DATE(internal, ref(with_letter), "B"), Value(true));
  EXPECT_EQ(O_DATE(internal, ref(without_letter)), Value(true));
  EXPECT_EQ(O_DATE(internal, ref(lower_case), "b"), Value(true));
  EXPECT_EQ(with_letter, Value(Date::from_ymd(1990, 3, 25)));
  EXPECT_EQ(without_letter, with_letter);
  EXPECT_EQ(lower_case, with_letter);
  EXPECT_FALSE(value::century());
}

TEST_F(DateForm, CenturySwitchIsOffAfterAConversion) {
  // Switched on beforehand to show that a conversion turns it off instead of restoring the
  // caller's setting.
  value::set_century(true);
  Value target;
  O_DATE(bytes({119, 190, 3, 25, 1, 1, 1}), ref(target));
  EXPECT_FALSE(value::century());
}

TEST_F(DateForm, LayoutTextsByLetter) {
  const std::string internal = bytes({119, 190, 3, 25, 1, 1, 1});
  struct Case {
    char letter;
    const char* text;
  };
  // The letter selects order and separator. B and F give the same text, i works like I, and the
  // unknown X gives nine blanks.
  const Case cases[] = {
      {'B', "25/03/1990"}, {'A', "1990.03.25"}, {'U', "03/25/1990"}, {'F', "25/03/1990"},
      {'G', "25.03.1990"}, {'I', "25-03-1990"}, {'i', "25-03-1990"}, {'X', "         "},
  };
  for (const Case& c : cases) EXPECT_EQ(date_layout_text(internal, c.letter), c.text) << c.letter;
}

TEST_F(DateForm, LayoutTextsOfCenturies) {
  EXPECT_EQ(date_layout_text(bytes({100, 105, 6, 7}), 'B'), "07/06/0005");
  // Century and year are each lowered by 100 without a range check: 95 gives -05 and 150 gives 50.
  // Blanks are byte 32, hence -68 twice, and an empty text reads as zeros, hence -100.
  EXPECT_EQ(date_layout_text(bytes({95, 150, 1, 2}), 'B'), "02/01/-0550");
  EXPECT_EQ(date_layout_text(bytes({32, 32, 32, 32, 32, 32, 32}), 'B'), "32/32/-68-68");
  EXPECT_EQ(date_layout_text("", 'B'), "00/00/-100-100");
}

TEST_F(DateForm, LetterMustNameTheLayoutOfTheDateFormat) {
  const std::string internal = bytes({119, 190, 3, 25, 1, 1, 1});
  struct Case {
    const char* format;
    const char* letter;
    bool fits;
  };
  const Case cases[] = {
      {"dd/mm/yy", "B", true},  {"dd/mm/yy", "F", true},  {"mm/dd/yy", "U", true},
      {"yy.mm.dd", "A", true},  {"dd.mm.yy", "G", true},  {"dd-mm-yy", "I", true},
      {"dd/mm/yy", "U", false}, {"mm/dd/yy", "B", false}, {"dd/mm/yy", "Z", false},
  };
  for (const Case& c : cases) {
    value::set_date_format(c.format);
    Value target;
    EXPECT_EQ(O_DATE(internal, ref(target), c.letter), Value(true));
    // Stops the test before date() is called on a value that holds no date.
    ASSERT_TRUE(target.is_date());
    // A letter that does not fit the format shows only in the empty date, since the return value
    // is true either way.
    EXPECT_EQ(target.date(), c.fits ? Date::from_ymd(1990, 3, 25) : Date())
        << c.format << " " << c.letter;
  }
}

TEST_F(DateForm, NothingFetchedGivesTheEmptyDate) {
  Value target;
  EXPECT_EQ(O_DATE(std::string(7, ' '), ref(target)), Value(true));
  EXPECT_EQ(target, Value(Date()));
  EXPECT_EQ(O_DATE(bytes({100, 100, 0, 0, 1, 1, 1}), ref(target)), Value(true));
  EXPECT_EQ(target, Value(Date()));
  EXPECT_EQ(O_DATE("", ref(target)), Value(true));
  EXPECT_EQ(target, Value(Date()));
}

TEST_F(DateForm, DatesRoundTrip) {
  const Date dates[] = {Date::from_ymd(1900, 1, 1),  Date::from_ymd(1990, 3, 25),
                        Date::from_ymd(1999, 12, 31), Date::from_ymd(2000, 2, 29),
                        Date::from_ymd(2024, 7, 9),   Date::from_ymd(5, 6, 7),
                        Date()};
  for (Date d : dates) {
    Value internal;
    Value back;
    DATE_O(d, ref(internal));
    EXPECT_EQ(O_DATE(internal, ref(back), "B"), Value(true));
    EXPECT_EQ(back, Value(d)) << d.year();
  }
}

TEST_F(DateForm, ArraysElementByElement) {
  Value dates(make_array({Value(Date::from_ymd(1990, 3, 25)), Value(Date()),
                          Value(Date::from_ymd(1992, 11, 30))}));
  // Passed without ref, unlike the single targets: the conversion fills the elements of this array
  // in place, so it needs its three elements beforehand.
  Value internal(make_array(3));
  EXPECT_EQ(DATE_O(dates, internal), Value(true));
  EXPECT_EQ((*internal.array())[0], Value(bytes({119, 190, 3, 25, 1, 1, 1})));
  EXPECT_EQ((*internal.array())[1], Value(bytes({100, 100, 0, 0, 1, 1, 1})));
  Value back(make_array(3));
  EXPECT_EQ(O_DATE(internal, back, "B"), Value(true));
  EXPECT_EQ(*back.array(), *dates.array());
  EXPECT_FALSE(value::century());
}

TEST_F(DateForm, ArrayWithNonArrayIsRefusedAndLeavesTheCenturyOn) {
  Value array(make_array({Value(bytes({119, 190, 3, 25, 1, 1, 1}))}));
  Value plain("unchanged");
  EXPECT_EQ(O_DATE(array, ref(plain), "B"), Value(false));
  EXPECT_EQ(plain, Value("unchanged"));
  EXPECT_TRUE(value::century());
  // Cleared again so that the next check shows the effect of the second refused call, not a
  // leftover of the first.
  value::set_century(false);
  EXPECT_EQ(O_DATE(bytes({119, 190, 3, 25, 1, 1, 1}), array), Value(false));
  EXPECT_TRUE(value::century());
  EXPECT_EQ(DATE_O(array, ref(plain)), Value(false));
  EXPECT_EQ(plain, Value("unchanged"));
  EXPECT_EQ(DATE_O(Date(), array), Value(false));
  // The array served as source and as target of refused calls, and its element is still the
  // original one.
  EXPECT_EQ((*array.array())[0], Value(bytes({119, 190, 3, 25, 1, 1, 1})));
}

}  // namespace
}  // namespace kepla::convert
