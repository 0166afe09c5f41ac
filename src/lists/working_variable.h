// The working variables of the screens: the named variables that a screen
// and the viewers it opens share (TNAME, TABL_CREA, CREA_CNT, A_ICOL, ...),
// reached by name.
//
// A screen declares its own state in its screen scope; a viewer it opens
// finds that state by name, as the statement templates do. This module only
// reaches variables; it draws nothing and runs no statement.
#pragma once

#include <string>
#include <string_view>

#include "value/variables.h"

namespace kepla::lists {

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

}  // namespace kepla::lists
