// The view creator of the views screen: a form that asks for a view name
// and an editor for the defining query, then "CREATE VIEW name AS query"
// through O_INSTRU. The query is the operator's own SQL and goes to the
// server as typed (only its line breaks flattened); the server checks it
// and the operator's rights. The name must be a plain name, or nothing is
// sent. On success the new view joins the open visit's lists in name order.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kepla::views {

// The definition as it is sent: the text as typed, so every wrap point
// the editor marked (141, 10) is taken out and adds nothing, not even a
// blank (a line that wrapped inside a literal keeps the literal whole);
// every line feed left (of a typed line break) becomes a blank, carriage
// returns stay, and the bytes of characters stay as they are; then, unless
// it is still the untouched definition of 1024 blanks, trimmed of leading
// and trailing blanks.
std::string flattened_definition(std::string_view definition);

// Runs the create-view form once over the open visit's TNAME, TABL_CREA
// and CREA_ELEM (found by name). Covers the whole screen and restores it
// with the colour. Shows "Creating View " and the name on the status line
// while the statement runs; a refused statement is shown through KEP_ERROR
// and changes no list; a name that is no plain name shows "Invalid View
// Name" and sends nothing (a name typed past its 30 positions stays in
// its field, none of it goes into the definition); with no logon "ORA-01012: not logged on" is
// shown and nothing is sent. Returns the position the new view took in the
// lists (T_ELEM), or 1 when no view was created.
std::size_t VW_INS();

}  // namespace kepla::views
