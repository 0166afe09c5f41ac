// How the runtime writes values as text where no mask says otherwise:
// numbers in their shortest form, dates in the date format, logicals as
// T/F, nil as nothing. Shared by pictures, fields and the grid.
#pragma once

#include <string>

#include "value/value.h"

namespace kepla::screen {

// A number without needless digits: "42", "-3.5", "0.125" (at most 10
// decimals; no exponent for magnitudes below 1e15).
std::string number_text(double number);

// A value as text: a text unchanged, a number by number_text, a date in the
// date format, a logical "T" or "F", nil and arrays as the empty text.
std::string value_text(const value::Value& value);

// A text cut or blank-padded to width glyphs (UTF-8 in and out); numbers
// given as text are aligned right when right is true.
std::string fit_text(const std::string& text, int width, bool right = false);

}  // namespace kepla::screen
