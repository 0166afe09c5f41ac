// Oracle's NUMBER in its external forms: the variable-length number (VARNUM,
// type 6: a count byte, then the exponent byte and base-100 digit bytes of
// the internal form) and the number as text (for items defined as character
// data, and character values fetched as numbers).
//
// Values on the engine side are the driver's cells: exact 64-bit integers,
// doubles carrying 15 significant digits, or exact decimal texts. This module only converts; it
// knows nothing of areas, buffers or NULLs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/driver.h"

namespace kepla::engine {

// Bytes a VARNUM needs at most: the count byte, the exponent byte, 20 digits.
inline constexpr int kVarNumSize = 22;

// Write value's VARNUM into out (room for kVarNumSize bytes). Returns the
// bytes written, count byte included (2 to 22; 2 for zero, which is 1, 128).
int encode_varnum(std::int64_t value, std::uint8_t* out);

// As above for a double, rounded to 15 significant digits. Values too small
// for NUMBER (below 1e-130 in magnitude) become zero. Returns 0 and writes
// nothing when the value is too large for NUMBER (1e126 and beyond in
// magnitude), infinite or not a number.
int encode_varnum(double value, std::uint8_t* out);

// As above for an exact decimal: its digits go in unchanged up to 38
// significant digits (more are rounded, half away from zero, to 38). Returns
// 0 and writes nothing when the text is not a decimal or the value is too
// large for NUMBER; values too small for it become zero.
int encode_varnum(const Decimal& value, std::uint8_t* out);

// The value of the VARNUM at bytes (size bytes available). An exponent byte
// of 128 is zero when no digits follow or when what follows is not a
// positive number's digits; a negative number's digits end at a byte 102 or
// at the count. Whole numbers of up to 18 digits come back as
// integers, all others as doubles. Nothing when the bytes are not a number
// (count 0 or beyond size, a digit byte out of range).
std::optional<Cell> decode_varnum(const std::uint8_t* bytes, std::size_t size);

// The number as Oracle writes it by default: whole numbers in plain digits,
// others with up to 15 significant digits and no leading zero before the
// point (".5", "-12.25"), very large or small ones as "1.5E+30"; Oracle's
// "~" ("-~") for a double that is no finite number.
std::string number_text(std::int64_t value);
std::string number_text(double value);
// An exact decimal in the same form, every digit kept: "12.5", "-.05",
// "123456789012345678901234567890.25". A text that is no decimal comes back
// as it is.
std::string number_text(const Decimal& value);

}  // namespace kepla::engine
