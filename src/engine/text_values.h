// Values the engine reads from texts, in the client library and in the
// drivers alike: a number written out, and the blanks a text of a number,
// a date or a ROWID may stand between.
#pragma once

#include <optional>
#include <string_view>

#include "engine/driver.h"

namespace kepla::engine {

// text without the blanks before and after it.
std::string_view without_blanks(std::string_view text);

// The number a text holds (blanks around it ignored; sign, digits, one
// point, an optional exponent "E+n"). Whole numbers that fit come back as
// integers; a number beyond a double's range as an infinity of its sign,
// or zero when it is too small. Nothing when the text is not a number.
std::optional<Cell> parse_number_text(std::string_view text);

}  // namespace kepla::engine
