#include "engine/short_decimal.h"

#include <array>
#include <bit>
#include <cmath>

namespace kepla::engine {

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

}  // namespace

std::optional<ShortDecimal> short_decimal(double value) {
  if (value == 0) return ShortDecimal{};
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
    const double magnitude = std::fabs(value);
    if (magnitude >= static_cast<double>(kFifteenDigits)) return std::nullopt;
    return ShortDecimal{static_cast<std::uint64_t>(magnitude), 0};
  }
  if (-shift >= static_cast<int>(kPowersOfFive.size())) return std::nullopt;
  // mantissa / 2^j is exactly the decimal mantissa x 5^j / 10^j.
  const std::uint64_t five = kPowersOfFive[static_cast<std::size_t>(-shift)];
  if (mantissa > (kFifteenDigits - 1) / five) return std::nullopt;
  return ShortDecimal{mantissa * five, shift};
}

}  // namespace kepla::engine
