/*
 * Pins the VARNUM number form and the text forms of numbers. Integers, doubles and exact decimals
 * are encoded through three overloads of one helper and compared with literal bytes, so that the
 * same value must give the same form whichever way it came in. Decoding is checked on the same
 * tables, on the access layer's variant and on malformed bytes. An encoder returns the length it
 * wrote, and 0 when the value has no form.
 */
#include "engine/client/number_form.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/text_values.h"

namespace kepla::engine {
namespace {

// Gives the bytes in use, count byte included; an encoder result of 0 gives an empty vector.
std::vector<int> varnum_bytes(std::int64_t value) {
  std::uint8_t out[kVarNumSize];
  const int length = encode_varnum(value, out);
  return {out, out + length};
}

std::vector<int> varnum_bytes(double value) {
  std::uint8_t out[kVarNumSize];
  const int length = encode_varnum(value, out);
  return {out, out + length};
}

struct Published {
  std::int64_t value;
  std::vector<int> bytes;
};

// Oracle's published VARNUM forms, count byte first.
const Published kPublished[] = {
    {0, {1, 128}},
    {5, {2, 193, 6}},
    {-5, {3, 62, 96, 102}},
    {2767, {3, 194, 28, 68}},
    {-2767, {4, 61, 74, 34, 102}},
    {100000, {2, 195, 11}},
    {1234567, {5, 196, 2, 24, 46, 68}},
};

// 2767 is 27 x 100 + 67: the exponent 1 is stored as 193 + 1, and the digits plus 1, as 28 and 68.
// For -2767 the exponent byte is 62 - 1, the digits are taken from 101, giving 74 and 34, and a
// closing 102 follows.
TEST(NumberForm, IntegersGiveOraclesPublishedForms) {
  for (const auto& [value, bytes] : kPublished) {
    EXPECT_EQ(varnum_bytes(value), bytes) << value;
    EXPECT_EQ(varnum_bytes(static_cast<double>(value)), bytes) << value;
  }
}

TEST(NumberForm, PublishedFormsDecodeToTheirValues) {
  for (const auto& [value, bytes] : kPublished) {
    std::vector<std::uint8_t> raw(bytes.begin(), bytes.end());
    auto cell = decode_varnum(raw.data(), raw.size());
    ASSERT_TRUE(cell) << value;
    // std::get throws if the cell holds a double, so whole numbers must decode as integers.
    EXPECT_EQ(std::get<std::int64_t>(*cell), value);
  }
}

struct Fraction {
  double value;
  std::vector<int> bytes;
};

// At the low end 1e-130 is 1 x 100^-65, so its exponent byte is 193 - 65 = 128. At the high end
// 1e125 is 10 x 100^62, which gives 193 + 62 = 255 and the digit byte 11.
TEST(NumberForm, FractionsAndRangeEnds) {
  const Fraction cases[] = {
      {0.05, {2, 192, 6}},
      {0.5, {2, 192, 51}},
      {123.456, {5, 194, 2, 24, 46, 61}},
      {-0.5, {3, 63, 51, 102}},
      {1e-130, {2, 128, 2}},
      {-1e-130, {3, 127, 100, 102}},
      {9.99999999999999e125, {9, 255, 100, 100, 100, 100, 100, 100, 100, 91}},
      {-9.99999999999999e125, {10, 0, 2, 2, 2, 2, 2, 2, 2, 11, 102}},
      {1e125, {2, 255, 11}},
  };
  for (const auto& [value, bytes] : cases) {
    EXPECT_EQ(varnum_bytes(value), bytes) << value;
    std::vector<std::uint8_t> raw(bytes.begin(), bytes.end());
    auto cell = decode_varnum(raw.data(), raw.size());
    ASSERT_TRUE(cell) << value;
    ASSERT_TRUE(std::holds_alternative<double>(*cell)) << value;
    EXPECT_DOUBLE_EQ(std::get<double>(*cell), value);
  }
}

// Binary fractions m / 2^j with up to 15 decimal digits: their form is
// that of the whole number m x 5^j x 10^(k - j) (k = j made even), with the
// exponent moved down by k / 2 hundreds.
TEST(NumberForm, BinaryFractionsMatchTheirScaledWholeNumbers) {
  EXPECT_EQ(varnum_bytes(1234.25), (std::vector<int>{4, 194, 13, 35, 26}));
  EXPECT_EQ(varnum_bytes(-0.75), (std::vector<int>{3, 63, 26, 102}));
  // With j = 3 and k = 4, 0.125 scales to 1 x 125 x 10 = 1250, whose form is 3, 194, 13, 51; two
  // hundreds down, 194 becomes 192.
  EXPECT_EQ(varnum_bytes(0.125), (std::vector<int>{3, 192, 13, 51}));
  std::uint64_t seed = 12345;
  for (int j = 1; j <= 12; ++j) {
    const int k = j + j % 2;
    std::int64_t five = 1;
    for (int i = 0; i < j; ++i) five *= 5;
    const std::int64_t scale = (k > j ? 10 : 1) * five;
    for (int n = 0; n < 2000; ++n) {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      // Keeps m x scale below 10^15, so the scaled number has at most 15 digits. The seed is
      // fixed, so each run tries the same values.
      const std::int64_t limit = 1'000'000'000'000'000 / scale;
      std::int64_t m = static_cast<std::int64_t>(seed >> 20) % limit;
      if (m == 0) continue;
      if (n % 2 != 0) m = -m;
      const double value = std::ldexp(static_cast<double>(m), -j);
      if (value == std::trunc(value)) continue;
      std::vector<int> expected = varnum_bytes(m * scale);
      // Negative numbers store the exponent inverted, so a smaller exponent means a larger byte.
      expected[1] += (m > 0 ? -1 : 1) * (k / 2);
      EXPECT_EQ(varnum_bytes(value), expected) << m << " / 2^" << j;
    }
  }
}

TEST(NumberForm, OutsideTheRange) {
  std::uint8_t out[kVarNumSize];
  EXPECT_EQ(encode_varnum(1e126, out), 0);
  EXPECT_EQ(encode_varnum(-1e200, out), 0);
  EXPECT_EQ(encode_varnum(std::nan(""), out), 0);
  // Too small is not an error: the value becomes zero, while too large and NaN give length 0.
  EXPECT_EQ(varnum_bytes(1e-140), (std::vector<int>{1, 128}));
}

TEST(NumberForm, ExtremeIntegers) {
  for (std::int64_t value : {INT64_MAX, INT64_MIN, std::int64_t{999999999999999999}}) {
    std::uint8_t out[kVarNumSize];
    const int length = encode_varnum(value, out);
    auto cell = decode_varnum(out, static_cast<std::size_t>(length));
    ASSERT_TRUE(cell);
    // A value this large may decode as either alternative; a double need only be the nearest one.
    if (const auto* whole = std::get_if<std::int64_t>(&*cell)) {
      EXPECT_EQ(*whole, value);
    } else {
      EXPECT_DOUBLE_EQ(std::get<double>(*cell), static_cast<double>(value));
    }
  }
}

TEST(NumberForm, AccessLayerFormsDecode) {
  // The access layer's own conversion writes zero as 4, 128, 100, 102 and
  // ends positive numbers with a byte 102 beyond the count, then blanks.
  const std::uint8_t zero[22] = {4, 128, 100, 102, ' ', ' '};
  EXPECT_EQ(decode_varnum(zero, sizeof zero), Cell{std::int64_t{0}});
  const std::uint8_t twelve_thousand[22] = {4, 195, 2, 24, 46, 102, ' ', ' '};
  EXPECT_EQ(decode_varnum(twelve_thousand, sizeof twelve_thousand), Cell{std::int64_t{12345}});
}

TEST(NumberForm, MalformedFormsAreRejected) {
  const std::vector<std::vector<std::uint8_t>> bad = {
      {0},              // no bytes
      {5, 193, 2},      // count beyond the slot
      {2, 193, 102},    // digit byte beyond 100
      {1, 193},         // no digits
      {2, 193, 0},      // digit byte 0
  };
  for (const auto& bytes : bad) EXPECT_FALSE(decode_varnum(bytes.data(), bytes.size()));
}

TEST(NumberForm, Texts) {
  EXPECT_EQ(number_text(std::int64_t{-42}), "-42");
  EXPECT_EQ(number_text(0.5), ".5");
  EXPECT_EQ(number_text(-12.25), "-12.25");
  EXPECT_EQ(number_text(3.0), "3");
  EXPECT_EQ(number_text(1.5e30), "1.5E+30");
  EXPECT_EQ(parse_number_text("  42 "), Cell{std::int64_t{42}});
  EXPECT_EQ(parse_number_text("+.5"), Cell{0.5});
  // Written with an exponent, a whole value still parses as a double.
  EXPECT_EQ(parse_number_text("-1E3"), Cell{-1000.0});
  for (const char* text : {"", "  ", "abc", "1.2.3x", "inf", "nan", "--1"}) {
    EXPECT_FALSE(parse_number_text(text)) << text;
  }
}

std::vector<int> varnum_bytes(const char* decimal) {
  std::uint8_t out[kVarNumSize];
  const int length = encode_varnum(Decimal{decimal}, out);
  return {out, out + length};
}

// Exact decimals give the forms of the same values as integers or short
// fractions, keep 38 digits, and round only beyond them.
TEST(NumberForm, DecimalsAreExact) {
  for (const auto& [value, bytes] : kPublished) {
    // c_str() picks the decimal overload; the same digits must give the integer's form.
    EXPECT_EQ(varnum_bytes(std::to_string(value).c_str()), bytes) << value;
  }
  EXPECT_EQ(varnum_bytes("0.05"), (std::vector<int>{2, 192, 6}));
  EXPECT_EQ(varnum_bytes("-.5"), (std::vector<int>{3, 63, 51, 102}));
  EXPECT_EQ(varnum_bytes("123.4560"), (std::vector<int>{5, 194, 2, 24, 46, 61}));
  EXPECT_EQ(varnum_bytes("-0.000"), (std::vector<int>{1, 128}));
  // 38 nines: 19 base-100 digits of 99, exponent 18.
  std::vector<int> nines = {20, 193 + 18};
  nines.insert(nines.end(), 19, 100);
  EXPECT_EQ(varnum_bytes("99999999999999999999999999999999999999"), nines);
  // 38 significant digits with a fraction go in unchanged.
  const char* exact = "1234567890123456789012345678.9012345678";
  std::uint8_t out[kVarNumSize];
  // The 28 digits before the point make 14 base-100 digits, so the exponent is 13. With 5 more
  // after it there are 19 digits, plus the exponent and count bytes: 21.
  ASSERT_EQ(encode_varnum(Decimal{exact}, out), 21);
  EXPECT_EQ(out[1], 193 + 13);
  EXPECT_EQ(out[2], 12 + 1);
  EXPECT_EQ(out[20], 78 + 1);
  // A 39th digit rounds the 38th; a carry runs up to a new leading digit.
  EXPECT_EQ(varnum_bytes("999999999999999999999999999999999999995"), (std::vector<int>{2, 193 + 19, 11}));
  // Too large a value and text that is no plain decimal both return 0, so the caller cannot tell
  // them apart by the length.
  EXPECT_EQ(encode_varnum(Decimal{"1" + std::string(130, '0')}, out), 0);
  for (const char* bad : {"", "-", "1e5", "1.2.3", " 1", "abc"}) {
    EXPECT_EQ(encode_varnum(Decimal{bad}, out), 0) << bad;
  }
}

// Zeros that carry no value go, at either end, and a zero loses its sign; NaN passes through as it
// is.
TEST(NumberForm, DecimalTexts) {
  const std::pair<const char*, const char*> cases[] = {
      {"12.50", "12.5"}, {"-0.05", "-.05"}, {"0", "0"}, {"-0.00", "0"}, {"007", "7"},
      {"1200", "1200"}, {"123456789012345678901234567890.25", "123456789012345678901234567890.25"},
      {"NaN", "NaN"}};
  for (const auto& [decimal, text] : cases) EXPECT_EQ(number_text(Decimal{decimal}), text) << decimal;
}

}  // namespace
}  // namespace kepla::engine
