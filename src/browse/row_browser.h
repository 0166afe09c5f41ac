// The table data browser: the rows of one table or view in a framed,
// scrolling grid, one screen line a row, one column a table column, headed
// by the column names, until Esc.
//
// It never holds the whole table: the grid (screen/source_grid.h) reads
// its rows by number from the browser's row source
// (browse/row_browser_source.h), which reads the table's ROWIDs 200 at a
// time and each row it shows by its ROWID; a move costs the same at any row
// number. A view is read alike, by the positions of its rows in a snapshot
// of its query's order that the server takes when browsing begins. The
// row count is taken once at the start and follows rows deleted by others
// when the ROWIDs end before it; a row deleted by others shows as
// "(deleted)" (in a view, where the server can tell); rows added by others
// are not noticed. Errors of the row and chunk reads while browsing are
// not shown. The browser does not change any row.
//
// Columns: numbers in 10 places (a NULL number blank), dates in 8 in the
// program's date format, LONG columns and texts wider than 40 as wide as
// their widest value on the first page (at most 40, a cut value marked
// "…"), others as wide as their data length;
// headings are the column names cut at 20 characters. Keys: Up, Down,
// Left, Right, PgUp, PgDn (only when a window of rows, the frame's height
// less two, lies that way), Ctrl+Left and Ctrl+Right pan, Home and End go
// to the first and the last row, Enter, "/", "n", "N", "s" and F1 as the
// grid gives them (screen/source_grid.h), Esc leaves.
#pragma once

#include <string_view>

namespace kepla::browse {

// Browses the table or view `table` (a qualified name, owner "." name) in
// the frame rectangle top..bottom, left..right (callers pass rows 1-21 and
// columns 1-79) until Esc, then restores the whole screen and the colour.
// Requires a logon. When the table has no columns (code 4000, "No Fields
// in Table"), no rows (code 4001, "No Records to Browse") or cannot be read
// (the server's error), the message is shown with KEP_ERROR, the browser
// does not open and the result is false; otherwise it is true. A read that
// fails while the grid is open (the table dropped by another session, the
// server gone) is shown once with KEP_ERROR, and the grid closes. Esc
// cancels a read the server works on (ORA-01013). Sets the long-column
// width (O_SETLONG) to 1024.
bool TV_BROWSE(std::string_view table, int top, int left, int bottom, int right);

}  // namespace kepla::browse
