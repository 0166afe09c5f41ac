// Name substitution for statement templates: "&" followed by a name stands
// for the text value of the variable of that name ("&Audit_col1, &tab_name",
// "&p_colbott."). Also the one safe way to put a value inside a quoted
// literal of a statement.
//
// The rule, applied left to right over the template:
//   1. A reference begins at an "&" immediately followed by a letter or "_";
//      any other "&" is ordinary text.
//   2. The name runs over letters, digits and "_"; case does not matter and
//      only its first 10 characters are significant.
//   3. A "." right after the name belongs to the reference.
//   4. When a variable of that name holds a text (the empty text included),
//      the reference, with its ".", is replaced by that text exactly;
//      otherwise (no such variable, or not a text) it stays unchanged.
//   5. Quotes do not protect a reference. Inserted text is not scanned again.
#pragma once

#include <string>
#include <string_view>

#include "value/variables.h"

namespace kepla::value {

// The template with every reference replaced as above.
std::string substitute(std::string_view text,
                       const value::Variables& variables = value::program_variables());

// The value as a literal between double-quote characters (which the access
// layer turns into single quotes before the server sees the statement),
// with every quote character inside doubled, so that no value can end the
// literal early. Statements put names typed or fetched into literals with
// this, never by substituting a reference written between quotes.
std::string quoted_literal(std::string_view value);

}  // namespace kepla::value
