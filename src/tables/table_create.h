// The table creator of the tables screen: a form for the table name, its
// fields one row at a time (name, type, length, decimals, null allowed)
// and its space, then one CREATE TABLE statement run through O_INSTRU. On
// success the new table joins the open visit's lists in alphabetical place
// with the logged-on user as creator.
//
// It writes neither the catalog nor the audit table; the tables screen's
// lists change only in memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kepla::tables {

// The definition of one accepted field row: the trimmed name, then by type
// code " CHAR(length)", " NUMBER(length[,decimals])", " DATE" or " LONG"
// (a blank type gives " CHAR(length[,decimals])"; decimals only when their
// value is not 0), then " NOT NULL" when nullable is "N". Length and
// decimals are trimmed.
std::string field_definition(std::string_view name, std::string_view type, std::string_view length,
                             std::string_view decimals, std::string_view nullable);

// True when the text, trimmed, is one name the server accepts for a table
// or column: a letter, then letters, digits, "_", "$" or "#", at most 30 in
// all.
bool is_plain_name(std::string_view text);

// Runs the create-table form once over the open visit's TNAME, TABL_CREA,
// CREA_ELEM and A_SNAME (found by name). Covers the whole screen and
// restores it with the colour. Shows "Invalid Table Name" when the table
// name is entered and is blank or no plain name (the cursor stays in its
// field), and "Invalid Field Name" for such a field name (the row is asked
// again as typed). Nothing typed is thrown away: when the statement is
// refused (the server's error shown through KEP_ERROR), or the name was
// left bad by Esc, the form asks the name and every row again as they were
// typed, for correction: Esc in a row keeps it and all later rows and ends
// the rows, and a row whose name is blanked is left out. A field name
// typed past its 30 positions stays in its field (the type is not typed by
// it). Esc in the confirmation leaves the form. With no logon the confirmed
// form runs nothing: "ORA-01012: not logged on" is shown and the form is
// left. Returns the position the new table took (T_ELEM, 1 when nothing
// was created).
std::size_t TABLE_INS();

}  // namespace kepla::tables
