/*
 * Checks the conversion between doubles and the byte form of numbers in a fetch slot, in both
 * directions. O_ORCLPNUM decodes, O_CLPORNUM encodes, and exact_number_text writes every digit as
 * text. The form is a count byte, an exponent byte and base-100 digits. Positive numbers store
 * digit + 1 and power + 193; negative ones store 101 - digit and 62 - power, with 102 as the end
 * byte. Fixed byte examples pin each direction on its own, and the round trips then join the two.
 * The last tests cover arrays, converted element by element, and sources and targets of unlike
 * shape.
 */
#include "convert/number_form.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>

namespace kepla::convert {
namespace {

using value::make_array;
using value::ref;
using value::Value;

// Takes ints so that byte values above 127 can be written plainly; the cast turns each into one
// char, whatever the sign of char.
std::string bytes(std::initializer_list<int> list) {
  std::string out;
  for (int b : list) out += static_cast<char>(b);
  return out;
}

// The bytes as they sit in a 22-byte fetch slot, blank-padded.
std::string slot(std::initializer_list<int> list) {
  std::string out = bytes(list);
  // Blanks fill the slot after the counted bytes, so a decoder that read past the count would meet
  // the value 32 and give a wrong number.
  out.resize(kNumberSlotWidth, ' ');
  return out;
}

// A slot of nothing but blanks stands for nothing fetched; the decoder gives 0 for it instead of
// taking the first blank as a count of 32.
std::string blank_slot() { return std::string(kNumberSlotWidth, ' '); }

// One decoding example; internal starts with its count byte and usually carries no padding, since
// the test adds it.
struct DecodeCase {
  const char* name;
  std::string internal;
  double expected;
};

class DecodeNumber : public ::testing::TestWithParam<DecodeCase> {};

// Decodes each example twice, bare and padded to slot width, and wants equal results. This shows
// that the count byte, not the length of the text, ends the digits.
TEST_P(DecodeNumber, GivesTheNumber) {
  const DecodeCase& c = GetParam();
  Value target;
  EXPECT_EQ(O_ORCLPNUM(c.internal, ref(target)), Value(true));
  ASSERT_TRUE(target.is_number()) << c.name;
  EXPECT_DOUBLE_EQ(target.number(), c.expected) << c.name;
  // The same bytes blank-padded in a fetch slot read the same.
  std::string padded = c.internal;
  // The size check keeps resize from cutting an internal form that is already as long as a slot or
  // longer.
  if (padded.size() < kNumberSlotWidth) padded.resize(kNumberSlotWidth, ' ');
  Value from_slot;
  O_ORCLPNUM(padded, ref(from_slot));
  EXPECT_EQ(from_slot, target) << c.name;
}

// Worked through for 12345: exponent 195 - 193 = 2, digits 2, 24, 46 less one are 1, 23, 45, so 1
// * 10000 + 23 * 100 + 45. For -1234.5678: power 62 - 61 = 1, digits 101 - 89, 67, 45, 23 are 12,
// 34, 56, 78, so 1200 + 34 + 0.56 + 0.0078. The count of 6 there covers the exponent, four digits
// and the end byte 102.
INSTANTIATE_TEST_SUITE_P(
    Examples, DecodeNumber,
    ::testing::Values(
        // The worked examples of the conversion.
        DecodeCase{"one", bytes({2, 193, 2}), 1},
        DecodeCase{"twelve_thousand", bytes({4, 195, 2, 24, 46}), 12345},
        DecodeCase{"five_hundredths", bytes({2, 192, 6}), 0.05},
        // The published VARNUM forms.
        DecodeCase{"zero", bytes({1, 128}), 0},
        DecodeCase{"five", bytes({2, 193, 6}), 5},
        DecodeCase{"minus_five", bytes({3, 62, 96, 102}), -5},
        DecodeCase{"n2767", bytes({3, 194, 28, 68}), 2767},
        DecodeCase{"minus_2767", bytes({4, 61, 74, 34, 102}), -2767},
        DecodeCase{"hundred_thousand", bytes({2, 195, 11}), 100000},
        DecodeCase{"n1234567", bytes({5, 196, 2, 24, 46, 68}), 1234567},
        // Further forms: fractions, small negatives, a negative without its
        // end byte (count ends it), the forms of nothing fetched.
        DecodeCase{"one_and_a_half", bytes({3, 193, 2, 51}), 1.5},
        DecodeCase{"minus_five_hundredths", bytes({3, 63, 96, 102}), -0.05},
        DecodeCase{"minus_hundred_thousand", bytes({3, 60, 91, 102}), -100000},
        DecodeCase{"minus_five_no_end_byte", bytes({2, 62, 96}), -5},
        DecodeCase{"minus_1234_5678", bytes({6, 61, 89, 67, 45, 23, 102}), -1234.5678},
        DecodeCase{"null_slot", blank_slot(), 0},
        DecodeCase{"first_byte_zero", slot({0, 195, 2}), 0},
        DecodeCase{"exponent_128", slot({4, 128, 100, 102}), 0}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// The text keeps whole digit pairs, so it may start or end with a zero. For 1.5e-30 the power is
// 178 - 193 = -15 and the digits are 1 and 50: fourteen pairs of zeros follow the point, then 01
// and 50.
TEST(DecodeNumberText, DigitsLongerThanNineteenCharactersComeBackAsText) {
  struct Case {
    std::string internal;
    const char* expected;
  };
  const Case cases[] = {
      {bytes({2, 203, 2}), "0100000000000000000000."},    // 1e20
      {bytes({3, 52, 100, 102}), "-0100000000000000000000."},  // -1e20
      {bytes({3, 178, 2, 51}), ".00000000000000000000000000000150"},  // 1.5e-30
  };
  for (const Case& c : cases) {
    Value target;
    O_ORCLPNUM(c.internal, ref(target));
    ASSERT_TRUE(target.is_text()) << c.expected;
    EXPECT_EQ(target.text(), c.expected);
  }
}

// Unlike the text O_ORCLPNUM gives for long numbers, this form drops the outer zeros of the digit
// pairs and a point with nothing after it. Digits 12 and 25 give 1225 at power 1 and 12.25 at
// power 0; a single 50 at power -1 gives .5 and not .50.
TEST(ExactNumberText, EveryDigitWithoutLeadingOrTrailingZeros) {
  struct Case {
    std::string internal;
    std::string expected;
  };
  const Case cases[] = {
      {slot({2, 203, 2}), "100000000000000000000"},               // 1e20
      {slot({3, 52, 100, 102}), "-100000000000000000000"},        // -1e20
      {slot({3, 178, 2, 51}), ".0000000000000000000000000000015"},  // 1.5e-30
      {slot({2, 193, 6}), "5"},
      {slot({3, 62, 96, 102}), "-5"},
      {slot({3, 192, 51, 102}), ".5"},
      {slot({3, 194, 13, 26}), "1225"},
      {slot({3, 193, 13, 26}), "12.25"},
      {slot({2, 255, 2}), "1" + std::string(124, '0')},             // 1e124, the top exponent byte
      {slot({4, 128, 100, 102}), "0"},
      {blank_slot(), "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(exact_number_text(c.internal), c.expected);
}

// Exponent byte 193 means power 0, and that rule comes before the length limit which turns other
// long numbers into text.
TEST(DecodeNumberText, PowerZeroIsAlwaysANumber) {
  // 1.23456789012345678901 has 22 characters with its point, but a first
  // digit of power 0 always gives a number.
  Value target;
  O_ORCLPNUM(bytes({12, 193, 2, 24, 46, 68, 90, 2, 24, 46, 68, 90, 2}), ref(target));
  ASSERT_TRUE(target.is_number());
  EXPECT_DOUBLE_EQ(target.number(), 1.23456789012345678901);
}

TEST(DecodeNumberText, NegativeOfLargePowerIsANumberLikeItsPositive) {
  // 123400000000000000 takes 19 characters with its point; its negative,
  // whose whole part also needs padding, must not turn into a text.
  Value positive;
  Value negative;
  // Both forms mean power 8 with digits 12 and 34: 201 - 193 = 8 and 62 - 54 = 8, while 101 - 89 =
  // 12 and 101 - 67 = 34. Seven pairs of zeros complete the whole part, 18 digits and the point,
  // which just stays within 19 characters.
  O_ORCLPNUM(bytes({3, 201, 13, 35}), ref(positive));
  O_ORCLPNUM(bytes({4, 54, 89, 67, 102}), ref(negative));
  ASSERT_TRUE(positive.is_number());
  ASSERT_TRUE(negative.is_number());
  EXPECT_EQ(positive.number(), 123400000000000000.0);
  EXPECT_EQ(negative.number(), -123400000000000000.0);
}

// A damaged count or digit must not fail the call: it still returns true, and the digits read up
// to the damage make the number. With no usable digit the result is 0.
TEST(DecodeNumber, MalformedFormsGiveANumberWithoutFailing) {
  struct Case {
    std::string internal;
    double expected;
  };
  const Case cases[] = {
      {"", 0},
      {bytes({2}), 0},
      {bytes({5, 193}), 0},              // no digit byte
      {bytes({200, 193, 2}), 1},         // count beyond the text
      {bytes({3, 193, 2, 150}), 1},      // a byte that is no digit ends them
      {bytes({3, 193, 2, 0}), 1},
  };
  for (const Case& c : cases) {
    Value target;
    EXPECT_EQ(O_ORCLPNUM(c.internal, ref(target)), Value(true));
    ASSERT_TRUE(target.is_number());
    EXPECT_EQ(target.number(), c.expected);
  }
  // Blanks that are not a whole slot are read as bytes like any others.
  Value target;
  // With 21 blanks the whole-slot rule does not apply. The test asks only that the call succeeds
  // and stores something, not which number comes out.
  EXPECT_EQ(O_ORCLPNUM(std::string(21, ' '), ref(target)), Value(true));
  EXPECT_FALSE(target.is_nil());
}

// One encoding example; expected leaves out the padding, which the test adds before comparing the
// whole slot.
struct EncodeCase {
  double value;
  std::string expected;  // the bytes before the blank padding
};

class EncodeNumber : public ::testing::TestWithParam<EncodeCase> {};

// Compares all bytes of the slot, so the end byte 102 and the trailing blanks are part of what is
// fixed here.
TEST_P(EncodeNumber, GivesTheSlotText) {
  const EncodeCase& c = GetParam();
  Value target;
  EXPECT_EQ(O_CLPORNUM(c.value, ref(target)), Value(true));
  ASSERT_TRUE(target.is_text());
  std::string expected = c.expected;
  expected.resize(kNumberSlotWidth, ' ');
  EXPECT_EQ(target.text(), expected) << c.value;
}

// The encoder writes 102 after the digits for both signs, but counts it only for negative numbers:
// 5 has count 2 and -5 has count 3. Zero, with either sign, has a fixed form. Rounding to 60
// decimals shows in 1.234567e-55, which is 123456.7e-60 and becomes 123457e-60, digits 12, 34, 57.
// The top case 9.9e125 is 99 * 100^62, and 193 + 62 = 255.
INSTANTIATE_TEST_SUITE_P(
    Examples, EncodeNumber,
    ::testing::Values(
        EncodeCase{12345, bytes({4, 195, 2, 24, 46, 102})},
        EncodeCase{0, bytes({4, 128, 100, 102})},
        EncodeCase{-0.0, bytes({4, 128, 100, 102})},
        EncodeCase{1, bytes({2, 193, 2, 102})},
        EncodeCase{5, bytes({2, 193, 6, 102})},
        EncodeCase{31, bytes({2, 193, 32, 102})},
        EncodeCase{2767, bytes({3, 194, 28, 68, 102})},
        EncodeCase{100000, bytes({2, 195, 11, 102})},
        EncodeCase{1234567, bytes({5, 196, 2, 24, 46, 68, 102})},
        EncodeCase{0.05, bytes({2, 192, 6, 102})},
        EncodeCase{0.1, bytes({2, 192, 11, 102})},
        EncodeCase{1.5, bytes({3, 193, 2, 51, 102})},
        // Negative numbers: the published forms, count byte covering the
        // byte 102 that ends the digits.
        EncodeCase{-5, bytes({3, 62, 96, 102})},
        EncodeCase{-2767, bytes({4, 61, 74, 34, 102})},
        EncodeCase{-0.05, bytes({3, 63, 96, 102})},
        EncodeCase{-100000, bytes({3, 60, 91, 102})},
        // Kept to 60 decimals: below 5e-61 is zero, up to 1e-60 rounds to it.
        EncodeCase{1e-60, bytes({2, 163, 2, 102})},
        EncodeCase{6e-61, bytes({2, 163, 2, 102})},
        EncodeCase{4e-61, bytes({4, 128, 100, 102})},
        EncodeCase{1.234567e-55, bytes({4, 165, 13, 35, 58, 102})},
        // The highest power of 100 an exponent byte holds.
        EncodeCase{9.9e125, bytes({2, 255, 100, 102})}));

// 1e126 is 100^63 and would need exponent byte 256; -1e130 would need 62 - 65, below zero.
// Infinity and NaN have no digits at all. A refusal returns false and leaves the target as it was.
TEST(EncodeNumber, NumbersWithoutAnInternalFormAreRefused) {
  const double cases[] = {1e126, -1e130, std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
  for (double v : cases) {
    Value target("unchanged");
    EXPECT_EQ(O_CLPORNUM(v, ref(target)), Value(false)) << v;
    EXPECT_EQ(target, Value("unchanged"));
  }
}

// The text "12" is not parsed into 12: a text source is encoded as zero, and the call still
// succeeds.
TEST(EncodeNumber, ASourceThatIsNoNumberCountsAsZero) {
  Value target;
  EXPECT_EQ(O_CLPORNUM("12", ref(target)), Value(true));
  EXPECT_EQ(target, Value(slot({4, 128, 100, 102})));
}

// Encodes and decodes each value and compares with EXPECT_EQ rather than a tolerance, so the
// digits written must be enough to restore the very same double.
class RoundTrip : public ::testing::TestWithParam<double> {};

TEST_P(RoundTrip, NumberComesBack) {
  const double v = GetParam();
  Value internal;
  Value back;
  EXPECT_EQ(O_CLPORNUM(v, ref(internal)), Value(true));
  ASSERT_TRUE(internal.is_text());
  EXPECT_EQ(internal.text().size(), kNumberSlotWidth);
  EXPECT_EQ(O_ORCLPNUM(internal, ref(back)), Value(true));
  ASSERT_TRUE(back.is_number()) << v;
  EXPECT_EQ(back.number(), v);
}

// 99, 100, 101 and 9999, 10000 lie around the steps where another base-100 digit or a higher
// exponent is needed. 9007199254740992 is 2^53, up to which a double holds every whole number.
INSTANTIATE_TEST_SUITE_P(Integers, RoundTrip,
                         ::testing::Values(0.0, 1.0, 7.0, 31.0, 99.0, 100.0, 101.0, 9999.0,
                                           10000.0, 12345.0, 123456789.0, 2147483647.0, 1e15,
                                           9007199254740992.0, 123400000000000000.0));
INSTANTIATE_TEST_SUITE_P(Decimals, RoundTrip,
                         ::testing::Values(0.5, 0.05, 0.1, 0.123, 0.001, 3.14159, 12.5,
                                           1234.5678, 99.99, 0.3333333333333333, 1e-10));
// The negatives repeat magnitudes from the lists above or close to them, as their digits and
// exponent take the complement path in both directions.
INSTANTIATE_TEST_SUITE_P(Negatives, RoundTrip,
                         ::testing::Values(-1.0, -31.0, -99.0, -100.0, -2767.0, -12345.0,
                                           -0.5, -0.05, -0.1, -1234.5678, -99.99, -1e-10,
                                           -123400000000000000.0));

// The blank element sits in the middle so that stopping at it would show: the two elements after
// it must still be converted. Arrays are passed as they are, not through ref, and the results are
// read from the same array.
TEST(NumberArrays, ABlankElementGivesZeroAndTheNextIsConverted) {
  Value source(make_array({Value(slot({2, 193, 2})), Value(blank_slot()),
                           Value(slot({4, 195, 2, 24, 46})), Value(slot({3, 62, 96, 102}))}));
  Value target(make_array(4, Value("x")));
  EXPECT_EQ(O_ORCLPNUM(source, target), Value(true));
  EXPECT_EQ(*target.array(), (value::ArrayData{Value(1), Value(0), Value(12345), Value(-5)}));
}

// The shorter of the two arrays sets how many elements are converted: three internal forms into a
// target of two fill two elements, and the target does not grow.
TEST(NumberArrays, ElementsRoundTripAndAShorterTargetKeepsItsLength) {
  Value numbers(make_array({Value(31), Value(-2767), Value(0.05)}));
  Value internal(make_array(3));
  EXPECT_EQ(O_CLPORNUM(numbers, internal), Value(true));
  EXPECT_EQ((*internal.array())[1], Value(slot({4, 61, 74, 34, 102})));
  Value back(make_array(2));
  EXPECT_EQ(O_ORCLPNUM(internal, back), Value(true));
  EXPECT_EQ(*back.array(), (value::ArrayData{Value(31), Value(-2767)}));
}

// The single result covers the whole array, so false means at least one element failed, not that
// nothing was written. Here 1e200 leaves its element nil while 1 and 5 are stored.
TEST(NumberArrays, OneUnconvertibleElementLeavesTheOthersConverted) {
  Value numbers(make_array({Value(1), Value(1e200), Value(5)}));
  Value internal(make_array(3));
  EXPECT_EQ(O_CLPORNUM(numbers, internal), Value(false));
  EXPECT_EQ((*internal.array())[0], Value(slot({2, 193, 2, 102})));
  EXPECT_TRUE((*internal.array())[1].is_nil());
  EXPECT_EQ((*internal.array())[2], Value(slot({2, 193, 6, 102})));
}

// Tries both mixed shapes in both directions, array into plain value and plain value into array.
// Each returns false, and the targets are compared afterwards to show that no partial result was
// written.
TEST(NumberShape, ArrayWithNonArrayIsRefusedAndChangesNothing) {
  Value array(make_array({Value(blank_slot())}));
  Value plain(7);
  EXPECT_EQ(O_ORCLPNUM(array, ref(plain)), Value(false));
  EXPECT_EQ(plain, Value(7));
  EXPECT_EQ(O_ORCLPNUM(blank_slot(), array), Value(false));
  EXPECT_EQ((*array.array())[0], Value(blank_slot()));
  EXPECT_EQ(O_CLPORNUM(array, ref(plain)), Value(false));
  EXPECT_EQ(plain, Value(7));
  EXPECT_EQ(O_CLPORNUM(5, array), Value(false));
  EXPECT_EQ((*array.array())[0], Value(blank_slot()));
}

}  // namespace
}  // namespace kepla::convert
