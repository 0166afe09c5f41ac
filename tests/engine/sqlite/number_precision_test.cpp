// NUMBER precision of doubles read from SQLite: the cheap exactness test
// must give exactly what rounding every value through "%.15g" gives.
#include "engine/sqlite/number_precision.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

namespace kepla::engine::sqlite {
namespace {

// The rounding every value once went through.
Cell reference_cell(double v) {
  // Room for the longest "%.15g" result: sign, 15 digits, point and an exponent such as e-308 come
  // to 22 characters and the terminator.
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", v);
  const double rounded = std::strtod(text, nullptr);
  // The bound lies just below 2^63 (about 9.223e18), so the cast cannot overflow. NaN fails the
  // first comparison and the infinities fail the second, so both stay doubles; -0.0 passes both
  // and becomes integer 0.
  if (std::floor(rounded) == rounded && std::fabs(rounded) < 9.2e18) {
    return static_cast<std::int64_t>(rounded);
  }
  return rounded;
}

// Equal cells, NaN equal to NaN and zeros told apart by sign.
void expect_same(double v) {
  const Cell got = number_cell(v);
  const Cell want = reference_cell(v);
  // A fatal check, because std::get<double> below throws if got holds another alternative. It
  // leaves only this helper; the caller's loop goes on to its next value.
  ASSERT_EQ(got.index(), want.index()) << "value " << v;
  if (const auto* d = std::get_if<double>(&want)) {
    const double g = std::get<double>(got);
    if (std::isnan(*d)) {
      EXPECT_TRUE(std::isnan(g)) << "value " << v;
    } else {
      // Comparing bits catches a difference in the last place or in the sign of a zero, which ==
      // on doubles would let pass for zeros.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(g), std::bit_cast<std::uint64_t>(*d)) << "value " << v;
    }
  } else {
    EXPECT_EQ(got, want) << "value " << v;
  }
}

TEST(NumberPrecision, EdgeValuesMatchTextRounding) {
  // Several values sit where 15 digits run out: 1e15 + 1 has 16 and rounds to integer
  // 1000000000000000, and 99999999999999.95 carries over to 100000000000000. 9.2e18 fails the
  // strict bound and so stays a double.
  const double kCases[] = {0.0,
                           -0.0,
                           0.5,
                           -0.25,
                           1.0 / 3.0,
                           0.1,
                           0.1 + 0.2,
                           123.45,
                           -1234.56,
                           1e15,
                           1e15 - 1,
                           1e15 + 1,
                           999999999999999.5,
                           99999999999999.95,
                           9007199254740993.0,
                           1152921504606846976.0,
                           9.2e18,
                           -9.3e18,
                           1e22,
                           1.5e300,
                           1e-300,
                           5e-324,
                           2.2250738585072014e-308,
                           2.2250738585072009e-308,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(),
                           1.0 / 1024 / 1024 / 1024,
                           3.0 / (1 << 21),
                           7.0 / (1 << 22)};
  for (double v : kCases) expect_same(v);
}

TEST(NumberPrecision, IntegralResultsBecomeIntegers) {
  EXPECT_EQ(number_cell(42.0), Cell{std::int64_t{42}});
  // The product is 3.0000000000000004 in binary arithmetic; only rounding to 15 digits makes it
  // the integer 3.
  EXPECT_EQ(number_cell(0.1 * 3 * 10), Cell{std::int64_t{3}});
  EXPECT_EQ(number_cell(2.5), Cell{2.5});
}

TEST(NumberPrecision, ManyValuesMatchTextRounding) {
  // The fixed seed repeats the same values on each run with a given standard library.
  std::mt19937_64 random(20240611);
  // The range reaches past 1e15 on both sides of zero, so both 15-digit and 16-digit wholes occur.
  std::uniform_int_distribution<std::int64_t> whole(-2'000'000'000'000'000, 2'000'000'000'000'000);
  // Serves as power of ten, shift count and binary exponent; 40 keeps the shift within 64 bits.
  // Each call draws anew, so shift and exponent differ within one expression.
  std::uniform_int_distribution<int> small(0, 40);
  for (int i = 0; i < 100000; ++i) {
    // Any bit pattern.
    expect_same(std::bit_cast<double>(random()));
    // Decimals as they are typed: whole / 10^d.
    expect_same(static_cast<double>(whole(random) % 10'000'000'000'000'000) / std::pow(10.0, small(random)));
    // Binary fractions: whole / 2^k.
    expect_same(std::ldexp(static_cast<double>(whole(random) >> small(random)), -small(random)));
    // Results of arithmetic.
    expect_same(static_cast<double>(whole(random) % 100000) / 7.0 * 3.0);
  }
}

}  // namespace
}  // namespace kepla::engine::sqlite
