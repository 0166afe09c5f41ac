// How the runtime writes values as text where no mask says otherwise:
// numbers in their shortest form, dates in the date format, logicals as
// T/F, nil as nothing. Shared by pictures, fields and the grid.
#pragma once

#include <string>
#include <string_view>

#include "value/value.h"

namespace kepla::screen {

// A number without needless digits: "42", "-3.5", "0.125" (at most 10
// decimals; no exponent for magnitudes below 1e15).
std::string number_text(double number);

// A value as text: a text unchanged, a number by number_text, a date in the
// date format, a logical "T" or "F", nil and arrays as the empty text.
std::string value_text(const value::Value& value);

// The one way the runtime and the screens fit a text to a width of cells:
// the text (UTF-8 in and out) cut after the last whole character that fits
// (never inside a character; a wide character that would be cut in half is
// left out), zero-width characters left out, then blank-padded to exactly
// width cells, on the left when right is true (numbers given as text).
std::string fit_text(std::string_view text, int width, bool right = false);
// The same over glyphs: glyphs whose widths add up to exactly width.
std::u32string fit_glyphs(std::u32string_view glyphs, int width, bool right = false);

// The cells a text takes on the screen (the sum of its glyphs' widths).
int text_width(std::string_view text);

}  // namespace kepla::screen
