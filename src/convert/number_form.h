// Conversions between the server's internal number form and the
// application's numbers: O_ORCLPNUM reads internal number texts (as fetched
// into 22-byte slots) into numbers, O_CLPORNUM writes numbers as internal
// number texts (as bound with type 6). Both work on one value or, element by
// element, on an array, and return a logical result.
//
// The internal number text: a count byte n, then n bytes: an exponent byte
// (193 + e for a positive number, 62 - e for a negative one, 128 alone for
// zero, e the power of 100 of the first digit) and base-100 digits (d + 1
// positive, 101 - d negative), a byte 102 ending the digits of a negative
// number. A text of 22 spaces is a NULL and reads as 0.
//
// This module converts values only; it never talks to the server. Misuse
// (an array with a non-array) is reported with O_ERRWRITE, -4000 "Invalid
// Number Var", which records nothing while no logon exists.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "value/call_frame.h"
#include "value/value.h"

namespace kepla::convert {

// Width of the slot an internal number text fills.
inline constexpr std::size_t kNumberSlotWidth = 22;

// The value an internal number text denotes:
//   - 0 for 22 spaces, a first byte 0, an exponent byte 128, a text shorter
//     than two bytes, or a text with no digit byte;
//   - otherwise the number; but when the power of 100 of the first digit is
//     not 0 and the digits written out with their point take more than 19
//     characters, the text of those digits instead ("0100000000000000000000."
//     for 1e20, ".00000000000000000000000000000150" for 1.5e-30, "-" in
//     front of a negative one).
// Digits are read from the third byte up to the count, the text's end, or
// the first byte that is no digit of the number's sign (102 included),
// whichever comes first. Never fails.
value::Value decode_number(std::string_view internal);

// The number an internal number text denotes, written with every digit it
// holds and no exponent, as the SQL window shows numbers: "-1234.5", ".0015",
// "100000000000000000000" for 1e20; "0" for zero and NULL. Never fails.
std::string exact_number_text(std::string_view internal);

// The 22-character internal number text of v (bytes past the number are a
// byte 102 and spaces). 0 gives the bytes 4, 128, 100, 102 and 18 spaces.
// Digits are the shortest decimal digits that read back as v, kept to 60
// decimals. Returns no text when v is not finite or is 1e126 or more in
// magnitude (beyond the exponent byte's range).
std::optional<std::string> encode_number(double v);

namespace entry {

// O_ORCLPNUM(source, target): source an internal number text (or an array
// of them), target a variable by reference (or an array). Stores the
// decoded value into the target (element i of the source into element i of
// the target). Returns true; when exactly one of the two is an array,
// writes -4000 "Invalid Number Var", changes nothing and returns false.
void O_ORCLPNUM(value::CallFrame& frame);

// O_CLPORNUM(source, target): source a number (or an array of numbers),
// target a variable by reference (or an array). Stores the internal number
// text of each number into the target; a source that is not a number counts
// as 0. Returns true. Returns false, after writing -4000 "Invalid Number
// Var", when exactly one of the two is an array (nothing changed) or when a
// number has no internal form (that target is left unchanged, the others
// are converted).
void O_CLPORNUM(value::CallFrame& frame);

}  // namespace entry

template <typename... Args>
value::Value O_ORCLPNUM(Args&&... args) {
  return value::invoke(entry::O_ORCLPNUM, std::forward<Args>(args)...);
}
template <typename... Args>
value::Value O_CLPORNUM(Args&&... args) {
  return value::invoke(entry::O_CLPORNUM, std::forward<Args>(args)...);
}

}  // namespace kepla::convert
