// The Views screen: the list of the views that the audit table records, the
// creator box and the text box; from the list the structure viewer (Enter),
// the creator and defining text of the highlighted view (Right), the row
// browser (F4), the view creator (Ins) and the drop (Del).
//
// It reads the dictionary only through the catalog names (AUDIT_TABL,
// VIEW_TABLE and their columns), which must be set by the catalog before
// O_DBU22 is called; the list is read with one count and one fetch, and
// after a create or a drop it is changed in place, not read again. It does
// not log on and does not read the catalog itself.
//
// The state of one visit lives in the screen's scope of the named
// variables, where the viewers and forms it opens find it: TNAME and
// TABL_CREA (parallel lists of 30-character names, ascending by name),
// CREA_ELEM (views listed), CNT, CREA_CNT and CREA_CNT1, M_VIEW, M_TABL and
// M_TABLE.
#pragma once

#include <string>
#include <string_view>

namespace kepla::views {

// Runs one visit of the Views screen until Esc (or at once after drawing
// its boxes when no view is listed, or when the last view was dropped).
// Requires a logon and the catalog names. Saves the whole screen on entry
// and restores it, with the colour, before it returns.
void O_DBU22();

// The handler of the views pick list (screen::ChoiceHandler): item is the
// highlighted entry of TNAME. Modes other than a key go on. Of the keys,
// Esc closes the list, Enter opens the structure viewer, Right shows the
// creator and the view text (fetched whole, up to the 65535 characters a
// LONG column holds, with the long-column width put back afterwards), F4
// the row browser; Ins and Del run the
// create and the drop and end the list, which starts again at the position
// they return. Other keys move to the next entry beginning with the typed
// character. Requires an open visit (asserts).
int VW_CHOIC(int mode, int item, int row);

// The view text as the text box shows it: every line feed turned into a
// blank, then leading and trailing blanks trimmed.
std::string shown_view_text(std::string_view fetched);

}  // namespace kepla::views
