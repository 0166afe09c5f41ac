/*
 * Turns a double into text by way of a decimal digit string, so that rounding and layout work on
 * characters and not on binary fractions. A model is read in one pass into counters, masks and
 * flags. Writing a value takes its 15 digits, shifts the exponent for V or EEEE, rounds to the
 * model's decimals, lays the digits over the integer mask, and adds the dollar sign, the sign and
 * the fill trimming in that order. The form without a model uses the same digits but no rounding
 * to places. A model must be parsed before it is used to write, since both the text and its width
 * come from the masks.
 */
#include "engine/dialect/number_model.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/errors.h"

namespace kepla::engine::dialect {

namespace {

// Significant digits a number keeps.
constexpr int kDigits = 15;
// Digits before the point up to which TO_CHAR writes a number in full.
constexpr int kLongestPlain = 40;

// A number as decimal digits: value = 0.digits x 10^exponent, digits
// without leading or trailing zeros ("" for zero).
struct Decimal {
  bool negative = false;
  std::string digits;
  // The point stands before the first digit: 123.4 is "1234" with exponent 3, and 0.05 is "5" with
  // exponent -1.
  int exponent = 0;
};

// value must be finite (its text then always has an exponent).
Decimal decimal_of(double value) {
  Decimal d;
  if (value == 0 || !std::isfinite(value)) return d;
  d.negative = value < 0;
  char text[64];
  // One digit before the point and kDigits - 1 after it give 15 significant digits. This hides
  // binary noise: 2.675, held as slightly less, comes out as 2.67500000000000 and so rounds up to
  // 2.68 at two places.
  const auto result = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific,
                                    kDigits - 1);
  const std::string_view s(text, static_cast<std::size_t>(result.ptr - text));
  const std::size_t e = s.find('e');
  for (std::size_t i = 0; i < e; ++i)
    if (s[i] != '.') d.digits += s[i];
  // The text has one digit before its point while Decimal has none, hence the + 1: "1.234e+02"
  // gives 3.
  d.exponent = std::atoi(std::string(s.substr(e + 1)).c_str()) + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// d rounded half away from zero to places decimals (places may be
// negative): the digits before the point and exactly places after it.
void round_to(const Decimal& d, int places, std::string& whole, std::string& fraction) {
  // Digits of the value up to the place kept, from the first integer one.
  std::string kept;
  // For 123.456 at two places keep is 3 + 2 = 5: kept is "12345" and the next digit, 6, rounds it
  // up. For 0.05 at one place keep is 0: kept is empty, yet the first digit still decides. A
  // negative keep means the value is below a tenth of the last place, so it can't round up.
  const int keep = d.exponent + places;  // count of digits up to the place
  bool up = false;
  if (keep < 0) {
    kept.clear();
  } else {
    for (int i = 0; i < keep; ++i)
      kept += i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(i)] : '0';
    up = keep < static_cast<int>(d.digits.size()) && d.digits[static_cast<std::size_t>(keep)] >= '5';
  }
  int exponent = d.exponent;
  // A carry that runs through all the nines needs one more digit and moves the point: 99.95 at one
  // place goes from "999" to "1000" with exponent 3, which is 100.0. An empty kept takes the same
  // path, so 0.05 becomes 0.1.
  if (up) {
    int i = static_cast<int>(kept.size()) - 1;
    while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') kept[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
      ++kept[static_cast<std::size_t>(i)];
    } else {
      kept.insert(kept.begin(), '1');
      ++exponent;
    }
  }
  // kept holds the digits from 10^(exponent-1) down to 10^-places.
  whole.clear();
  fraction.clear();
  const int integer_count = exponent;
  for (int i = 0; i < static_cast<int>(kept.size()); ++i) {
    if (i < integer_count) whole += kept[static_cast<std::size_t>(i)];
    else fraction += kept[static_cast<std::size_t>(i)];
  }
  // Leading zeros of the fraction when the value is below 10^-1.
  if (integer_count < 0) fraction.insert(0, static_cast<std::size_t>(-integer_count), '0');
  // The zeros just inserted can be more than the places asked for: 0.004 at one place has "00"
  // here and is cut to "0".
  if (static_cast<int>(fraction.size()) > places) fraction.resize(static_cast<std::size_t>(std::max(places, 0)));
  while (static_cast<int>(fraction.size()) < places) fraction += '0';
  const std::size_t nonzero = whole.find_first_not_of('0');
  whole = nonzero == std::string::npos ? "" : whole.substr(nonzero);
  // Places left of the point come back as zeros: 1250 at -2 places keeps "12", rounds to "13" and
  // ends as "1300".
  if (places < 0) whole.append(static_cast<std::size_t>(-places), '0');
  if (whole.size() == static_cast<std::size_t>(-places) && whole.find_first_not_of('0') == std::string::npos)
    whole.clear();
}

}  // namespace

// Starts from an empty model, so nothing of an earlier one stays in out, and reads letters of
// either case. After an error out may hold the part read so far and must not be used.
Error NumberModel::parse(std::string_view model, NumberModel& out) {
  out = NumberModel{};
  std::string m;
  for (char c : model) m += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::size_t at = 0;
  const Error bad = make_error(kInvalidNumberFormat);
  if (m.rfind("FM", 0) == 0) {
    out.fill_ = true;
    at = 2;
  }
  bool after_v = false, any_digit = false;
  for (; at < m.size(); ++at) {
    const char c = m[at];
    // S counts as leading directly after FM too, so "FMS999" is a leading sign.
    const bool at_start = at == (out.fill_ ? 2u : 0u);
    // Nothing may follow EEEE, not even a sign. The closing signs are matched only where they end
    // the model.
    if (out.scientific_ || (out.sign_ != Sign::kSlot && out.sign_ != Sign::kLeadingS)) return bad;
    if (c == '9' || c == '0') {
      any_digit = true;
      // Digits after V also count as integer digits: "9V99" has three of them and a scale of 2,
      // and writes 5 as 500.
      if (after_v) ++out.scale_;
      if (out.point_) {
        ++out.decimals_;
        out.decimal_mask_ += c;
      } else {
        // The position counts digits only, not commas, to match the count that format() keeps
        // while it walks the mask.
        if (c == '0' && out.first_zero_ < 0) out.first_zero_ = out.integer_digits_;
        ++out.integer_digits_;
        out.integer_mask_ += c;
      }
    } else if (c == ',') {
      if (out.point_ || after_v || !any_digit) return bad;
      out.integer_mask_ += c;
    } else if (c == '.') {
      if (out.point_ || after_v) return bad;
      out.point_ = true;
    } else if (c == '$') {
      if (out.dollar_) return bad;
      out.dollar_ = true;
    } else if (c == 'B') {
      if (out.blank_zero_) return bad;
      out.blank_zero_ = true;
    } else if (c == 'V') {
      if (after_v || out.point_) return bad;
      after_v = true;
    } else if (c == 'S') {
      if (out.sign_ != Sign::kSlot) return bad;
      if (at_start) out.sign_ = Sign::kLeadingS;
      else if (at + 1 == m.size() && any_digit) out.sign_ = Sign::kTrailingS;
      else return bad;
    } else if (m.compare(at, 2, "MI") == 0 && at + 2 == m.size() && any_digit) {
      if (out.sign_ != Sign::kSlot) return bad;
      out.sign_ = Sign::kMinus;
      ++at;
    } else if (m.compare(at, 2, "PR") == 0 && at + 2 == m.size() && any_digit) {
      if (out.sign_ != Sign::kSlot) return bad;
      out.sign_ = Sign::kBrackets;
      ++at;
    } else if (m.compare(at, 4, "EEEE") == 0 && any_digit && !after_v) {
      out.scientific_ = true;
      // The loop's own step skips the fourth E.
      at += 3;
    } else {
      return bad;
    }
  }
  if (!any_digit) return bad;
  return {};
}

int NumberModel::width() const {
  const int sign_width = sign_ == Sign::kBrackets ? 2 : 1;
  constexpr int kExponentWidth = 4;  // E+nn
  return static_cast<int>(integer_mask_.size()) + (point_ ? 1 + static_cast<int>(decimal_mask_.size()) : 0) +
         (dollar_ ? 1 : 0) + sign_width + (scientific_ ? kExponentWidth : 0);
}

std::string NumberModel::format(double value) const {
  if (!std::isfinite(value)) return std::string(static_cast<std::size_t>(width()), '#');
  Decimal d = decimal_of(value);
  // V multiplies by moving the point: 1.25 with a scale of 2 goes from exponent 1 to 3, which is
  // 125.
  if (scale_ && !d.digits.empty()) d.exponent += scale_;
  std::string exponent_text;
  if (scientific_ && !d.digits.empty()) {
    // One digit before the point for each integer position: the exponent
    // moves so the value has integer_digits_ digits (at least one).
    const int integer_digits = std::max(integer_digits_, 1);
    int shift = d.exponent - integer_digits;
    Decimal scaled = d;
    scaled.exponent = integer_digits;
    std::string probe_whole, probe_fraction;
    // A trial rounding finds a carry before the exponent is written. With "9.9EEEE", 9.96 would
    // round to 10.0, one digit too many, so shift goes from 0 to 1 and the result is 1.0E+01.
    round_to(scaled, decimals_, probe_whole, probe_fraction);
    if (static_cast<int>(probe_whole.size()) > integer_digits) ++shift;
    d.exponent -= shift;
    char text[16];
    std::snprintf(text, sizeof text, "E%c%02d", shift < 0 ? '-' : '+', std::abs(shift));
    exponent_text = text;
  } else if (scientific_) {
    exponent_text = "E+00";
  }
  std::string whole, fraction;
  round_to(d, decimals_, whole, fraction);
  // Zero is judged after rounding, so -0.001 with "9.99" gets no minus sign, and B blanks it.
  const bool zero = whole.empty() && fraction.find_first_not_of('0') == std::string::npos;
  const bool negative = d.negative && !zero;
  if (whole.empty() && decimals_ == 0 && integer_digits_ > 0) whole = "0";

  // The width of every result of this model, for "#" and for B.
  const std::size_t width = static_cast<std::size_t>(this->width());
  // 1234 does not fit "999" and gives "####": three digits and the place of the sign. FM does not
  // shorten this.
  if (static_cast<int>(whole.size()) > integer_digits_) return std::string(width, '#');
  if (blank_zero_ && zero) return fill_ ? std::string() : std::string(width, ' ');

  std::string out;
  bool leading = true;
  int position = 0;
  for (const char c : integer_mask_) {
    if (c == ',') {
      out += leading ? ' ' : ',';
      continue;
    }
    // Aligns the digits to the right of the mask. 42 with "9,999" leaves two positions and the
    // comma blank, then writes 4 and 2. 7 with "9099" writes a blank, "00" from the first 0 on,
    // and 7.
    const int from_right = integer_digits_ - position - 1;
    if (from_right < static_cast<int>(whole.size())) {
      out += whole[whole.size() - 1 - static_cast<std::size_t>(from_right)];
      leading = false;
    } else if (first_zero_ >= 0 && position >= first_zero_) {
      out += '0';
      leading = false;
    } else {
      out += ' ';
    }
    ++position;
  }
  if (point_) {
    std::string decimals = fraction;
    if (fill_) {
      // Trailing zeros written by 9s are dropped in fill mode.
      std::size_t keep = decimals.size();
      while (keep > 0 && decimal_mask_[keep - 1] == '9' && decimals[keep - 1] == '0') --keep;
      decimals.resize(keep);
    }
    out += "." + decimals;
  }
  out += exponent_text;
  // The dollar goes in before the sign is placed, so that the sign ends up to its left: -5 with
  // "$99" gives " -$5".
  const std::size_t first = std::min(out.find_first_not_of(' '), out.size());
  if (dollar_) out.insert(first, "$");
  switch (sign_) {
    case Sign::kSlot: case Sign::kLeadingS: case Sign::kBrackets: {
      // This blank widens the text by the sign's place and makes sure that at is at least 1. The
      // mark then replaces the blank directly before the first character, so the sign touches the
      // number and not the left edge.
      out.insert(0, " ");
      const std::size_t at = std::min(out.find_first_not_of(' '), out.size());
      const char mark = sign_ == Sign::kBrackets ? (negative ? '<' : ' ')
                        : negative              ? '-'
                        : sign_ == Sign::kLeadingS ? '+'
                                                   : ' ';
      out[at - 1] = mark;
      if (sign_ == Sign::kBrackets) out += negative ? '>' : ' ';
      break;
    }
    case Sign::kTrailingS: out += negative ? '-' : '+'; break;
    case Sign::kMinus: out += negative ? '-' : ' '; break;
  }
  // Trimming comes last, so it also removes the blank that a positive number gets from MI, PR or
  // the sign slot.
  if (fill_) {
    const std::size_t begin = out.find_first_not_of(' ');
    const std::size_t end = out.find_last_not_of(' ');
    out = begin == std::string::npos ? std::string() : out.substr(begin, end - begin + 1);
  }
  return out;
}

std::string number_text(double value) {
  if (!std::isfinite(value)) return std::signbit(value) ? "-~" : "~";
  const Decimal d = decimal_of(value);
  if (d.digits.empty()) return "0";
  std::string out = d.negative ? "-" : "";
  const int count = static_cast<int>(d.digits.size());
  // The exponent is one more than in scientific notation: 1.5E+40 has 41 here and is the first
  // size written that way. A single digit gets a zero after the point, as in "1.0E+40".
  if (d.exponent > kLongestPlain || d.exponent < -kLongestPlain) {
    out += d.digits.substr(0, 1) + "." + (count > 1 ? d.digits.substr(1) : "0");
    char text[16];
    std::snprintf(text, sizeof text, "E%c%02d", d.exponent - 1 < 0 ? '-' : '+', std::abs(d.exponent - 1));
    return out + text;
  }
  // Three layouts by where the point falls: 0.05 is "." with one zero and "5"; 1200, held as "12"
  // with exponent 4, gets two zeros added; 12.25 is split after its second digit.
  if (d.exponent <= 0) return out + "." + std::string(static_cast<std::size_t>(-d.exponent), '0') + d.digits;
  if (d.exponent >= count) return out + d.digits + std::string(static_cast<std::size_t>(d.exponent - count), '0');
  return out + d.digits.substr(0, static_cast<std::size_t>(d.exponent)) + "." +
         d.digits.substr(static_cast<std::size_t>(d.exponent));
}

}  // namespace kepla::engine::dialect
