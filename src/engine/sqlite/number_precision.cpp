#include "engine/sqlite/number_precision.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/short_decimal.h"

namespace kepla::engine::sqlite {

namespace {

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
  if (short_decimal(value)) return true;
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
