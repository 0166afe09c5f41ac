#include "engine/client/number_form.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "engine/short_decimal.h"

namespace kepla::engine {

namespace {

constexpr int kMinExponent = -65;
constexpr int kMaxExponent = 62;
constexpr int kMaxDigits = 20;
constexpr std::uint8_t kZeroExponent = 128;
constexpr std::uint8_t kNegativeEnd = 102;

int write_zero(std::uint8_t* out) {
  out[0] = 1;
  out[1] = kZeroExponent;
  return 2;
}

// Writes the VARNUM of (-1)^negative x 0.d1d2... x 100^(exponent + 1), the
// digits most significant first, without trailing zero digits.
int write_form(bool negative, int exponent, const std::uint8_t* digits, int count,
               std::uint8_t* out) {
  std::uint8_t* p = out + 1;
  *p++ = static_cast<std::uint8_t>(negative ? 62 - exponent : 193 + exponent);
  for (int i = 0; i < count; ++i) {
    *p++ = static_cast<std::uint8_t>(negative ? 101 - digits[i] : digits[i] + 1);
  }
  if (negative && count < kMaxDigits) *p++ = kNegativeEnd;
  out[0] = static_cast<std::uint8_t>(p - out - 1);
  return static_cast<int>(p - out);
}

int floor_half(int x) { return x >= 0 ? x / 2 : -((1 - x) / 2); }

// Writes the VARNUM of (-1)^negative x magnitude x 100^scale (magnitude
// above zero).
int write_scaled(bool negative, std::uint64_t magnitude, int scale, std::uint8_t* out) {
  constexpr int kRoom = 10;  // base-100 digits of a 64-bit number
  std::uint8_t digits[kRoom];
  int first = kRoom;  // the digits fill digits[first, kRoom), most significant first
  while (magnitude != 0) {
    digits[--first] = static_cast<std::uint8_t>(magnitude % 100);
    magnitude /= 100;
  }
  const int exponent = kRoom - first - 1 + scale;
  int end = kRoom;
  while (digits[end - 1] == 0) --end;
  return write_form(negative, exponent, digits + first, end - first, out);
}

// The significant digits of a decimal text and its decimal exponent:
// value = (-1)^negative x 0.digits x 10^exponent10, digits without leading
// or trailing zeros (empty for zero).
struct DecimalDigits {
  bool negative = false;
  std::string digits;
  int exponent10 = 0;
};

std::optional<DecimalDigits> decimal_digits(std::string_view text) {
  DecimalDigits d;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) d.negative = text[i++] == '-';
  bool seen_digit = false, seen_point = false;
  int integer_digits = 0;  // digits before the point, leading zeros left out
  int leading_fraction_zeros = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !seen_point) {
      seen_point = true;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    seen_digit = true;
    if (d.digits.empty() && c == '0') {
      if (seen_point) ++leading_fraction_zeros;
      continue;
    }
    d.digits += c;
    if (!seen_point) ++integer_digits;
  }
  if (!seen_digit) return std::nullopt;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  d.exponent10 = integer_digits > 0 ? integer_digits : -leading_fraction_zeros;
  if (d.digits.empty()) d.negative = false;
  return d;
}

constexpr std::size_t kMaxDecimalDigits = 38;

// Rounds d to kMaxDecimalDigits significant digits, half away from zero.
void round_digits(DecimalDigits& d) {
  if (d.digits.size() <= kMaxDecimalDigits) return;
  const bool up = d.digits[kMaxDecimalDigits] >= '5';
  d.digits.resize(kMaxDecimalDigits);
  if (up) {
    std::size_t k = d.digits.size();
    while (k > 0 && d.digits[k - 1] == '9') d.digits[--k] = '0';
    if (k == 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.exponent10;
    } else {
      ++d.digits[k - 1];
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

}  // namespace

int encode_varnum(const Decimal& value, std::uint8_t* out) {
  std::optional<DecimalDigits> d = decimal_digits(value.text);
  if (!d) return 0;
  round_digits(*d);
  if (d->digits.empty()) return write_zero(out);
  // 0.digits x 10^e10 = 0.(base-100 digits) x 100^(exponent + 1): an odd
  // decimal exponent takes a leading zero digit.
  std::string decimal = d->digits;
  int exponent10 = d->exponent10;
  if (exponent10 % 2 != 0) {
    decimal.insert(decimal.begin(), '0');
    ++exponent10;
  }
  if (decimal.size() % 2 != 0) decimal += '0';
  const int exponent = exponent10 / 2 - 1;
  if (exponent < kMinExponent) return write_zero(out);
  if (exponent > kMaxExponent) return 0;
  std::uint8_t digits[kMaxDigits];
  int used = 0;
  for (std::size_t i = 0; i < decimal.size(); i += 2) {
    digits[used++] = static_cast<std::uint8_t>((decimal[i] - '0') * 10 + (decimal[i + 1] - '0'));
  }
  while (used > 1 && digits[used - 1] == 0) --used;
  return write_form(d->negative, exponent, digits, used, out);
}

std::string number_text(const Decimal& value) {
  std::optional<DecimalDigits> d = decimal_digits(value.text);
  if (!d) return value.text;
  if (d->digits.empty()) return "0";
  std::string out = d->negative ? "-" : "";
  const int count = static_cast<int>(d->digits.size());
  if (d->exponent10 <= 0) {
    out += '.';
    out.append(static_cast<std::size_t>(-d->exponent10), '0');
    out += d->digits;
  } else if (d->exponent10 >= count) {
    out += d->digits;
    out.append(static_cast<std::size_t>(d->exponent10 - count), '0');
  } else {
    out.append(d->digits, 0, static_cast<std::size_t>(d->exponent10));
    out += '.';
    out.append(d->digits, static_cast<std::size_t>(d->exponent10));
  }
  return out;
}

int encode_varnum(std::int64_t value, std::uint8_t* out) {
  if (value == 0) return write_zero(out);
  const bool negative = value < 0;
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  return write_scaled(negative, magnitude, 0, out);
}

int encode_varnum(double value, std::uint8_t* out) {
  if (!std::isfinite(value)) return 0;
  if (value == 0) return write_zero(out);
  if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
    return encode_varnum(static_cast<std::int64_t>(value), out);
  }
  // A short binary fraction is its own 15-digit rounding: its digits go in
  // as they are, in whole base-100 digits (an odd power of ten takes one
  // more decimal zero).
  if (std::optional<ShortDecimal> exact = short_decimal(value)) {
    if (exact->exponent10 % 2 != 0) {
      exact->digits *= 10;
      --exact->exponent10;
    }
    return write_scaled(value < 0, exact->digits, exact->exponent10 / 2, out);
  }
  // d.dddddddddddddde+x: 15 significant digits and the decimal exponent.
  char text[40];
  auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 14);
  const char* p = text;
  const bool negative = *p == '-';
  if (negative) ++p;
  std::uint8_t decimal[17];
  int count = 0;
  for (; p < result.ptr && *p != 'e'; ++p) {
    if (*p != '.') decimal[count++] = static_cast<std::uint8_t>(*p - '0');
  }
  int exponent10 = 0;
  std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), result.ptr, exponent10);
  while (count > 1 && decimal[count - 1] == 0) --count;

  const int exponent = floor_half(exponent10);
  if (exponent < kMinExponent) return write_zero(out);
  if (exponent > kMaxExponent) return 0;
  // An even decimal exponent puts the leading digit alone in the first
  // base-100 digit.
  std::uint8_t padded[18];
  int length = 0;
  if (exponent10 - 2 * exponent == 0) padded[length++] = 0;
  for (int i = 0; i < count; ++i) padded[length++] = decimal[i];
  if (length % 2 != 0) padded[length++] = 0;
  std::uint8_t digits[9];
  int used = 0;
  for (int i = 0; i < length; i += 2) {
    digits[used++] = static_cast<std::uint8_t>(padded[i] * 10 + padded[i + 1]);
  }
  while (used > 1 && digits[used - 1] == 0) --used;
  return write_form(negative, exponent, digits, used, out);
}

std::optional<Cell> decode_varnum(const std::uint8_t* bytes, std::size_t size) {
  if (size < 2) return std::nullopt;
  const std::size_t count = bytes[0];
  if (count == 0 || count > kVarNumSize - 1 || count + 1 > size) return std::nullopt;
  const std::uint8_t exponent_byte = bytes[1];
  // 128 alone is zero; followed by positive digits it is the exponent -65
  // of the smallest numbers. Anything else after it (the access layer writes
  // zero as 128, 100, 102) is zero too.
  if (exponent_byte == kZeroExponent &&
      (count == 1 || !std::all_of(bytes + 2, bytes + count + 1,
                                  [](std::uint8_t b) { return b >= 1 && b <= 100; }))) {
    return Cell{std::int64_t{0}};
  }
  const bool negative = exponent_byte < kZeroExponent;
  const int exponent = negative ? 62 - exponent_byte : exponent_byte - 193;
  std::uint8_t digits[kMaxDigits];
  int used = 0;
  for (std::size_t i = 2; i <= count; ++i) {
    if (negative && bytes[i] == kNegativeEnd) break;
    const int digit = negative ? 101 - bytes[i] : bytes[i] - 1;
    if (digit < 0 || digit > 99) return std::nullopt;
    digits[used++] = static_cast<std::uint8_t>(digit);
  }
  while (used > 0 && digits[used - 1] == 0) --used;
  if (used == 0) return std::nullopt;

  if (exponent >= used - 1 && exponent <= 8) {
    std::int64_t value = 0;
    for (int i = 0; i <= exponent; ++i) value = value * 100 + (i < used ? digits[i] : 0);
    return Cell{negative ? -value : value};
  }
  char text[64];
  char* p = text;
  if (negative) *p++ = '-';
  for (int i = 0; i < used; ++i) {
    *p++ = static_cast<char>('0' + digits[i] / 10);
    *p++ = static_cast<char>('0' + digits[i] % 10);
  }
  *p++ = 'e';
  p = std::to_chars(p, text + sizeof text, 2 * (exponent - (used - 1))).ptr;
  double value = 0;
  std::from_chars(text, p, value);
  return Cell{value};
}

std::string number_text(std::int64_t value) { return std::to_string(value); }

std::string number_text(double value) {
  if (!std::isfinite(value)) return std::signbit(value) ? "-~" : "~";
  if (value == std::trunc(value) && std::fabs(value) < 1e15) {
    return number_text(static_cast<std::int64_t>(value));
  }
  char text[40];
  auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
  std::string out(text, result.ptr);
  // Oracle writes no zero before the point, and its exponent in capitals.
  if (out.starts_with("0.")) out.erase(0, 1);
  if (out.starts_with("-0.")) out.erase(1, 1);
  for (char& c : out) {
    if (c == 'e') c = 'E';
  }
  return out;
}

}  // namespace kepla::engine
