// NUMBER's precision for the doubles SQLite hands back: 15 significant
// decimal digits, as the server keeps its numbers, with integral values as
// exact integers. Values stored through the engine already carry at most 15
// digits, so most need no rounding at all; this module tells them apart
// cheaply and rounds only the rest. It knows nothing of columns or rows.
#pragma once

#include "engine/driver.h"

namespace kepla::engine::sqlite {

// True when value is the double nearest to a decimal of at most 15
// significant digits, so that rounding it to 15 digits gives it back
// unchanged. Requires a finite value.
bool exact_in_15_digits(double value);

// The cell of a number SQLite gave as a double: value rounded to 15
// significant digits (as printf's "%.15g" read back), an integer when the
// result is integral and fits in 64 bits, else the rounded double.
// Infinities stay doubles.
Cell number_cell(double value);

}  // namespace kepla::engine::sqlite
