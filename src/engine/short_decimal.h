// Doubles whose exact value is a decimal of at most 15 significant digits
// that can be read straight off the double's bits: integers below 10^15 and
// short binary fractions m / 2^j (as 1234.25), whose decimal expansion
// m x 5^j / 10^j is exact. Every value a NUMBER column with a short
// fraction holds in binary is one of them, so both the engine's 15-digit
// rounding and the client's number forms can skip their text conversions.
#pragma once

#include <cstdint>
#include <optional>

namespace kepla::engine {

// value = ±digits x 10^exponent10.
struct ShortDecimal {
  std::uint64_t digits = 0;
  int exponent10 = 0;
};

// The exact decimal of a finite value when it has at most 15 significant
// digits and is one of the kinds above; nullopt otherwise. Zero is {0, 0}.
std::optional<ShortDecimal> short_decimal(double value);

}  // namespace kepla::engine
