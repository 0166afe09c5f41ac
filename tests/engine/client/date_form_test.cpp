/*
 * Pins the seven-byte date form in both directions: century and year are each stored plus 100,
 * month and day as they are, and hour, minute and second each plus 1. Encoded bytes are compared
 * with literal lists, and bytes out of range must give the error number of the field at fault.
 */
#include "engine/client/date_form.h"

#include <gtest/gtest.h>

#include <vector>

namespace kepla::engine {
namespace {

TEST(DateForm, OraclesPublishedExample) {
  std::uint8_t out[kDateFormSize];
  encode_date(DateTime{1992, 11, 30, 15, 17, 0}, out);
  // 1992 splits into 19 and 92, stored as 119 and 192; 15:17:00 becomes 16, 18, 1.
  EXPECT_EQ(std::vector<int>(out, out + kDateFormSize),
            (std::vector<int>{119, 192, 11, 30, 16, 18, 1}));
  DateTime back;
  ASSERT_EQ(decode_date(out, back), 0);
  EXPECT_EQ(back, (DateTime{1992, 11, 30, 15, 17, 0}));
}

TEST(DateForm, MidnightAndCenturies) {
  std::uint8_t out[kDateFormSize];
  encode_date(DateTime{1990, 3, 25, 0, 0, 0}, out);
  EXPECT_EQ(std::vector<int>(out, out + kDateFormSize),
            (std::vector<int>{119, 190, 3, 25, 1, 1, 1}));
  encode_date(DateTime{2000, 2, 29, 23, 59, 59}, out);
  EXPECT_EQ(std::vector<int>(out, out + kDateFormSize),
            (std::vector<int>{120, 100, 2, 29, 24, 60, 60}));
}

TEST(DateForm, FieldsOutOfRangeGiveOracleErrors) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    int error;
  };
  const Case cases[] = {
      {{100, 100, 1, 1, 1, 1, 1}, 1841},   // year 0
      {{119, 190, 13, 1, 1, 1, 1}, 1843},  // month 13
      {{119, 190, 0, 1, 1, 1, 1}, 1843},
      {{119, 190, 2, 29, 1, 1, 1}, 1847},  // 1990 is no leap year
      {{121, 100, 4, 31, 1, 1, 1}, 1847},
      {{119, 190, 1, 1, 25, 1, 1}, 1850},
      {{119, 190, 1, 1, 1, 61, 1}, 1851},
      {{119, 190, 1, 1, 1, 1, 0}, 1852},
  };
  for (const auto& [bytes, error] : cases) {
    DateTime date{1, 1, 1, 0, 0, 0};
    EXPECT_EQ(decode_date(bytes.data(), date), error);
    // A refused form leaves the caller's date as it was.
    EXPECT_EQ(date, (DateTime{1, 1, 1, 0, 0, 0}));
  }
}

TEST(DateForm, Text) {
  EXPECT_EQ(date_text(DateTime{1992, 11, 30, 15, 17, 0}), "30-NOV-92");
  EXPECT_EQ(date_text(DateTime{2005, 1, 2, 0, 0, 0}), "02-JAN-05");
}

}  // namespace
}  // namespace kepla::engine
