#include "engine/number_range.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kepla::engine {

std::optional<double> number_in_range(double value) {
  const double magnitude = std::fabs(value);
  if (!(magnitude < kNumberOverflow)) return std::nullopt;  // NaN fails too
  if (magnitude < kSmallestNumber) return 0.0;
  return value;
}

LiteralRange literal_range(std::string_view literal) {
  // value = 0.d1d2... x 10^position with d1 the first digit that is not 0.
  std::int64_t position = 0;
  bool seen_point = false, seen_nonzero = false;
  std::size_t i = 0;
  for (; i < literal.size(); ++i) {
    const char c = literal[i];
    if (c == '.') {
      if (seen_point) return LiteralRange::kInRange;
      seen_point = true;
    } else if (c >= '0' && c <= '9') {
      if (c != '0') seen_nonzero = true;
      if (!seen_point && seen_nonzero) ++position;
      if (seen_point && !seen_nonzero) --position;
    } else {
      break;
    }
  }
  if (!seen_nonzero) return LiteralRange::kInRange;  // zero
  if (i < literal.size()) {
    if (literal[i] != 'e' && literal[i] != 'E') return LiteralRange::kInRange;
    ++i;
    bool negative = false;
    if (i < literal.size() && (literal[i] == '+' || literal[i] == '-')) negative = literal[i++] == '-';
    std::int64_t exponent = 0;
    constexpr std::int64_t kFarBeyond = 1'000'000;  // any exponent this large is out of range
    for (; i < literal.size() && literal[i] >= '0' && literal[i] <= '9'; ++i)
      exponent = std::min(exponent * 10 + (literal[i] - '0'), kFarBeyond);
    position += negative ? -exponent : exponent;
  }
  // 0.d x 10^127 is 1E126 or more; 0.d x 10^-130 is below 1E-130.
  if (position >= 127) return LiteralRange::kOverflow;
  if (position <= -130) return LiteralRange::kZero;
  return LiteralRange::kInRange;
}

}  // namespace kepla::engine
