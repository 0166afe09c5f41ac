#include "engine/sqlite/number_precision.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace kepla::engine::sqlite {

namespace {

// 10^15: integers below it have at most 15 digits.
constexpr std::uint64_t kFifteenDigits = 1'000'000'000'000'000;

// The powers of five up to the largest whose multiples can stay below
// 10^15 (5^21 is about 4.8e14).
constexpr std::array<std::uint64_t, 22> kPowersOfFive = [] {
  std::array<std::uint64_t, 22> powers{};
  std::uint64_t p = 1;
  for (auto& power : powers) {
    power = p;
    p *= 5;
  }
  return powers;
}();

// Largest magnitude that becomes an integer cell (below 2^63).
constexpr double kLargestInteger = 9.2e18;

// value rounded to 15 significant digits, as text and back.
double round_to_15_digits(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", value);
  return std::strtod(text, nullptr);
}

}  // namespace

bool exact_in_15_digits(double value) {
  if (value == 0) return true;
  // value = ±mantissa x 2^shift with an odd mantissa below 2^53, taken
  // from the double's fields.
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  int shift = -1074;  // subnormal numbers
  if (biased != 0) {
    mantissa |= std::uint64_t{1} << 52;
    shift = biased - 1075;
  }
  const int zeros = std::countr_zero(mantissa);
  mantissa >>= zeros;
  shift += zeros;
  if (shift >= 0) {
    if (std::fabs(value) < static_cast<double>(kFifteenDigits)) return true;
  } else if (-shift < static_cast<int>(kPowersOfFive.size())) {
    // mantissa / 2^j is exactly the decimal mantissa x 5^j / 10^j, whose
    // digits are those of mantissa x 5^j (odd, so without trailing zeros).
    const std::uint64_t five = kPowersOfFive[static_cast<std::size_t>(-shift)];
    if (mantissa <= (kFifteenDigits - 1) / five) return true;
  }
  // Otherwise count the digits of the shortest text that reads back as
  // value: 15 or fewer means the 15-digit rounding is that text itself.
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
  int digits = 0;
  for (const char* p = text; p < result.ptr && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') ++digits;
  }
  return digits <= 15;
}

Cell number_cell(double value) {
  const double rounded =
      !std::isfinite(value) || exact_in_15_digits(value) ? value : round_to_15_digits(value);
  if (std::floor(rounded) == rounded && std::fabs(rounded) < kLargestInteger) {
    return static_cast<std::int64_t>(rounded);
  }
  return rounded;
}

}  // namespace kepla::engine::sqlite
