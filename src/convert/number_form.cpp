#include "convert/number_form.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "access/logon.h"

namespace kepla::convert {

namespace {

constexpr unsigned char kZeroExponent = 128;
constexpr int kPositiveBase = 193;  // exponent byte of a positive number: 193 + e
constexpr int kNegativeBase = 62;   // exponent byte of a negative number: 62 - e
constexpr unsigned char kNegativeEnd = 102;
constexpr std::size_t kLongestNumberText = 19;
constexpr int kDecimals = 60;       // decimals an application number keeps
constexpr int kHighestExponent = 62;  // 193 + 62 = 255, the highest byte

unsigned char byte_at(std::string_view s, std::size_t i) {
  return static_cast<unsigned char>(s[i]);
}

// The number a decimal text such as "012345.", ".05" or "01.5" denotes.
double read_decimal(std::string_view text) {
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

// Decimal digits without trailing zeros, and the power of ten of the first.
struct Decimal {
  std::string digits;
  int power = 0;
};

// The digits of a (a > 0, finite): the shortest that read back as a, or,
// when significant is above 0, a rounded to that many digits. The shortest
// digits are the number the application holds (0.1, not the binary
// 0.1000000000000000055511...), and they need at most 10 base-100 digits.
Decimal decimal_of(double a, int significant) {
  char buffer[64];
  std::to_chars_result r =
      significant > 0
          ? std::to_chars(buffer, buffer + sizeof buffer, a, std::chars_format::scientific,
                          significant - 1)
          : std::to_chars(buffer, buffer + sizeof buffer, a, std::chars_format::scientific);
  std::string_view text(buffer, static_cast<std::size_t>(r.ptr - buffer));
  std::size_t e = text.find('e');
  Decimal d;
  for (char c : text.substr(0, e)) {
    if (c != '.') d.digits += c;
  }
  std::string_view exponent = text.substr(e + 1);
  if (!exponent.empty() && exponent.front() == '+') exponent.remove_prefix(1);
  std::from_chars(exponent.data(), exponent.data() + exponent.size(), d.power);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// The decimal digits of a kept to 60 decimals (rounded at the 60th); an
// empty digit text when a rounds to 0 there.
Decimal kept_decimal(double a) {
  Decimal d = decimal_of(a, 0);
  const int last_place = static_cast<int>(d.digits.size()) - 1 - d.power;
  if (last_place <= kDecimals) return d;
  const int significant = kDecimals + 1 + d.power;
  if (significant > 0) return decimal_of(a, significant);
  if (significant == 0 && d.digits.front() >= '5') return Decimal{"1", -kDecimals};
  return Decimal{};
}

std::string zero_text() {
  std::string out;
  out += static_cast<char>(4);
  out += static_cast<char>(kZeroExponent);
  out += static_cast<char>(100);
  out += static_cast<char>(kNegativeEnd);
  out.resize(kNumberSlotWidth, ' ');
  return out;
}

// Steps 1 to 4 of decode_number: the digits of an internal number text
// with their point ("0123.", ".0015", "01.5"), its sign and the power of
// 100 of its first digit; nothing for NULL and zero.
struct DigitText {
  std::string digits;
  bool negative = false;
  int power = 0;
};

std::optional<DigitText> digit_text(std::string_view s) {
  // Step 1: NULL (22 spaces), an empty form, and zero.
  const bool null_slot =
      s.size() == kNumberSlotWidth && s.find_first_not_of(' ') == std::string_view::npos;
  if (null_slot || s.size() < 2 ||
      byte_at(s, 0) == 0 || byte_at(s, 1) == kZeroExponent) {
    return std::nullopt;
  }
  // Step 2: sign and power of 100 of the first digit.
  const std::size_t count = byte_at(s, 0);
  const int exponent_byte = byte_at(s, 1);
  const bool negative = exponent_byte < kZeroExponent;
  const int power = negative ? kNegativeBase - exponent_byte : exponent_byte - kPositiveBase;

  // Step 3: two decimal digits per base-100 digit.
  std::string digits;
  for (std::size_t i = 2; i <= count && i < s.size(); ++i) {
    const int b = byte_at(s, i);
    const int d = negative ? 101 - b : b - 1;
    if (d < 0 || d > 99) break;  // 102 ends a negative number; no other byte is a digit
    digits += static_cast<char>('0' + d / 10);
    digits += static_cast<char>('0' + d % 10);
  }
  if (digits.empty()) return std::nullopt;

  // Step 4: the point after the whole part (2 * power + 2 digits), with
  // zeros added where the whole part is longer than the digits, or before
  // the digits when the number is below 1.
  if (power < 0) {
    digits = "." + std::string(static_cast<std::size_t>(-2 * power - 2), '0') + digits;
  } else {
    const std::size_t whole = static_cast<std::size_t>(2 * power + 2);
    if (digits.size() < whole) digits.resize(whole, '0');
    digits.insert(whole, ".");
  }
  return DigitText{std::move(digits), negative, power};
}

}  // namespace

value::Value decode_number(std::string_view s) {
  std::optional<DigitText> text = digit_text(s);
  if (!text) return value::Value(0);
  const std::string& digits = text->digits;
  const bool negative = text->negative;
  const int power = text->power;

  // Step 5: a number, or the digit text when it is too long for one.
  if (power != 0 && digits.size() > kLongestNumberText) {
    return value::Value(negative ? "-" + digits : digits);
  }
  const double v = read_decimal(digits);
  if (v == 0) return value::Value(0);
  return value::Value(negative ? -v : v);
}

std::string exact_number_text(std::string_view internal) {
  std::optional<DigitText> text = digit_text(internal);
  if (!text) return "0";
  std::string& digits = text->digits;
  const std::size_t point = digits.find('.');
  std::size_t end = digits.find_last_not_of('0') + 1;  // past the last significant character
  if (end == point + 1) end = point;                   // a whole number loses its point
  digits.resize(end);
  digits.erase(0, std::min(digits.find_first_not_of('0'), point));
  if (digits.empty()) return "0";
  return text->negative ? "-" + digits : digits;
}

std::optional<std::string> encode_number(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  if (v == 0) return zero_text();
  const bool negative = v < 0;
  const Decimal d = kept_decimal(std::fabs(v));
  if (d.digits.empty()) return zero_text();

  // Base-100 digits: the first pair holds the digits of 100^e, so a first
  // decimal digit at an even power of ten gets a "0" in front; an odd
  // number of digits gets a "0" behind.
  const int e = d.power >= 0 ? d.power / 2 : -((1 - d.power) / 2);
  if (e > kHighestExponent) return std::nullopt;
  std::string pairs = (d.power - 2 * e == 0 ? "0" : "") + d.digits;
  if (pairs.size() % 2 != 0) pairs += '0';

  std::string out;
  const std::size_t digit_bytes = pairs.size() / 2;
  // The count covers the exponent byte, the digits and, for a negative
  // number, the byte 102 that ends its digits.
  out += static_cast<char>(1 + digit_bytes + (negative ? 1 : 0));
  out += static_cast<char>(negative ? kNegativeBase - e : kPositiveBase + e);
  for (std::size_t i = 0; i < pairs.size(); i += 2) {
    const int g = (pairs[i] - '0') * 10 + (pairs[i + 1] - '0');
    out += static_cast<char>(negative ? 101 - g : g + 1);
  }
  out += static_cast<char>(kNegativeEnd);
  out.resize(kNumberSlotWidth, ' ');
  return out;
}

namespace entry {

namespace {

bool is_array(const value::CallFrame& frame, int n) {
  return (frame.kind(n) & value::kKindArray) != 0;
}

void write_number_error() { access::O_ERRWRITE(-4000, "Invalid Number Var"); }

}  // namespace

void O_ORCLPNUM(value::CallFrame& frame) {
  const bool arrays = is_array(frame, 1);
  if (arrays != is_array(frame, 2)) {
    write_number_error();
    frame.return_value(false);
    return;
  }
  if (arrays) {
    for (std::size_t i = 1; i <= frame.array_length(1); ++i) {
      frame.store_value(2, i, decode_number(frame.text(1, i)));
    }
  } else {
    frame.store_value(2, decode_number(frame.text(1)));
  }
  frame.return_value(true);
}

void O_CLPORNUM(value::CallFrame& frame) {
  const bool arrays = is_array(frame, 1);
  if (arrays != is_array(frame, 2)) {
    write_number_error();
    frame.return_value(false);
    return;
  }
  bool all_converted = true;
  auto convert = [&](const value::Value& source, auto store) {
    std::optional<std::string> internal = encode_number(source.number_or_zero());
    if (internal) {
      store(*internal);
    } else {
      all_converted = false;
    }
  };
  if (arrays) {
    for (std::size_t i = 1; i <= frame.array_length(1); ++i) {
      convert(frame.value(1, i), [&](const std::string& t) { frame.store_text(2, i, t); });
    }
  } else {
    convert(frame.value(1), [&](const std::string& t) { frame.store_text(2, t); });
  }
  if (!all_converted) write_number_error();
  frame.return_value(all_converted);
}

}  // namespace entry

}  // namespace kepla::convert
