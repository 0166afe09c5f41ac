/*
 * Reads a number from text into a Cell, as an integer when it is whole and fits and as a double
 * otherwise. A first pass only rules out foreign characters; from_chars then judges the form and
 * must use up the whole text.
 */
#include "engine/text_values.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace kepla::engine {

std::string_view without_blanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::optional<Cell> parse_number_text(std::string_view text) {
  text = without_blanks(text);
  // from_chars accepts no leading plus sign.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  bool whole = true;
  bool any_digit = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '-' && i == 0) continue;
    if (c >= '0' && c <= '9') {
      any_digit = true;
    } else if (c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-') {
      whole = false;
    } else {
      // This also turns away "inf" and "nan", which from_chars would read as doubles.
      return std::nullopt;
    }
  }
  if (!any_digit) return std::nullopt;
  const char* end = text.data() + text.size();
  if (whole) {
    std::int64_t value = 0;
    auto result = std::from_chars(text.data(), end, value);
    // A whole number too large for 64 bits, such as 9223372036854775808, falls through and is read
    // as a double.
    if (result.ec == std::errc() && result.ptr == end) return Cell{value};
  }
  double value = 0;
  auto result = std::from_chars(text.data(), end, value);
  if (result.ec == std::errc::result_out_of_range && result.ptr == end) {
    // A number beyond a double: an infinity of its sign, or zero.
    const bool negative = text.front() == '-';
    const std::size_t e = text.find_first_of("eE");
    // The exponent's sign tells the two cases apart: "1e-400" gives zero, "-1e400" minus infinity.
    // Without an exponent the number counts as too large.
    const bool tiny = e != std::string_view::npos && text[e + 1] == '-';
    return Cell{tiny ? 0.0 : negative ? -HUGE_VAL : HUGE_VAL};
  }
  if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) {
    return std::nullopt;
  }
  return Cell{value};
}

}  // namespace kepla::engine
