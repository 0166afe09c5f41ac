// The working variables of the screens: the named variables that a screen
// and the viewers it opens share (TNAME, TABL_CREA, CREA_CNT, A_ICOL, ...),
// and the small text rules the screens apply to them.
//
// A screen declares its own state in its screen scope; a viewer it opens
// finds that state by name, as the statement templates do. This module only
// reaches variables; it draws nothing and runs no statement.
#pragma once

#include <string>
#include <string_view>

#include "value/variables.h"

namespace kepla::browse {

// The variable of that name that an open screen already holds, or a new nil
// variable in the innermost scope when none does. The reference stays valid
// until the scope that holds the variable ends.
value::Value& working_variable(std::string_view name);

// The text of the named variable, or the empty text when it is missing or
// not a text.
std::string variable_text(std::string_view name);

// Element pos (from 1) of the array held by the named variable, as text;
// the empty text when the variable, the array or the element is missing or
// not a text.
std::string element_text(std::string_view name, std::size_t pos);

// The text without leading and trailing blanks / without trailing blanks.
std::string trimmed(std::string_view text);
std::string right_trimmed(std::string_view text);

// True when the text holds only blanks (the empty text included).
bool all_blank(std::string_view text);

}  // namespace kepla::browse
