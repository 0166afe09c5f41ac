// The Tables screen: the list of the tables that the audit table records,
// the creator of the highlighted table and whether the index table lists
// indexes for it; from the list the structure viewer (Enter), the index
// viewer (Right), the table creator (Ins) and the drop (Del).
//
// It reads the dictionary only through the catalog names (AUDIT_TABL,
// INDEX_TABL, SPACE_TABL and their columns), which must be set by the
// catalog before O_DBU21 is called; each list is read with one count and
// one fetch. It does not log on and does not read the catalog itself.
//
// The state of one visit lives in the screen's scope of the named
// variables, where the viewers and forms it opens find it: TNAME and
// TABL_CREA (parallel lists of 30-character names, ascending), CREA_ELEM
// (tables listed), IKEY and A_IKEY (names the index table lists), A_SNAME
// (space names), CNT, CREA_CNT and CREA_CNT1, and the viewers' arrays.
#pragma once

#include <string_view>

namespace kepla::tables {

// Runs one visit of the Tables screen until Esc (or at once after drawing
// its boxes when no table is listed). Requires a logon and the catalog
// names. Saves the whole screen on entry and restores it, with the colour,
// before it returns. Returns true.
bool O_DBU21();

// The handler of the tables pick list (screen::ChoiceHandler): item is the
// highlighted entry of TNAME. Shows the entry's creator and index state in
// every mode; of the keys, Esc closes the list, Enter opens the structure
// viewer, Right the index viewer (when the table has indexes), Ins the table
// creator and Del the drop; after Ins and Del the list ends and starts again
// with the highlight on its last entry. Other keys move to the next entry
// beginning with the typed character. Requires an open visit (asserts).
int TBL_CHOIC(int mode, int item, int row);

// True when the visit's index table lists a table of that name (trailing
// blanks ignored, any creator). Requires an open visit (asserts).
bool has_indexes(std::string_view table_name);

}  // namespace kepla::tables
