// Oracle's number format models ("9,999.99", "$0999", "S999", "999MI",
// "FM9.9EEEE"), read once and used to write a number as TO_CHAR does, and
// the form TO_CHAR gives a number without a model (".5", "-12.25").
//
// Elements: 9 (a digit, blank for a leading zero), 0 (a digit, leading
// zeros from there on), the period (decimal point), the comma (shown after
// the first digit, else a blank), $ (a dollar sign before the first
// digit), B (blanks for zero), S (a sign, first or last), MI (a trailing
// minus or blank), PR (a negative number in <angle brackets>), V (multiply
// by ten for each digit after it), EEEE (scientific notation) and FM first
// (no blanks around the result, nor trailing zeros for 9s after the
// point). Without S, MI or PR the result has a blank in front for the sign.
// A number too wide for the model is written as "#" over the whole width.
// The decimal value (at most 15 significant digits) is rounded half away
// from zero to the model's decimals.
#pragma once

#include <string>
#include <string_view>

#include "engine/driver.h"

namespace kepla::engine::dialect {

class NumberModel {
 public:
  // Reads model. ORA-01481 for a text that is no number format model.
  static Error parse(std::string_view model, NumberModel& out);

  // value written with the model; "#" over the whole width for a value
  // that is no finite number (the engine lets none through).
  std::string format(double value) const;

  // What the model holds, for a driver that writes it in its server's own
  // terms: the width of every result (the width "#" fills), the digits
  // after the point, and the elements that change how it is written.
  int width() const;
  int decimals() const { return decimals_; }
  bool fill() const { return fill_; }
  bool dollar() const { return dollar_; }
  bool blank_zero() const { return blank_zero_; }
  bool scientific() const { return scientific_; }

 private:
  int integer_digits_ = 0;   // 9s and 0s before the point, V's included
  int decimals_ = 0;         // 9s and 0s after the point
  int scale_ = 0;            // digits after V
  int first_zero_ = -1;      // position among the integer digits of the first 0
  std::string integer_mask_; // the integer part's 9s, 0s and commas
  std::string decimal_mask_; // the decimal part's 9s and 0s
  bool point_ = false, dollar_ = false, blank_zero_ = false, fill_ = false, scientific_ = false;
  enum class Sign { kSlot, kLeadingS, kTrailingS, kMinus, kBrackets } sign_ = Sign::kSlot;
};

// TO_CHAR of a number without a model: at most 15 significant digits, no
// trailing zeros, no zero before the point (".5"), scientific ("1.5E+40")
// only past 40 digits. Oracle's "~" ("-~") for a value that is no finite
// number (the engine lets none through).
std::string number_text(double value);

}  // namespace kepla::engine::dialect
