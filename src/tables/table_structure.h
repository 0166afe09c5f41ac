// The table structure viewer: the columns of one table or view with their
// data length, fetch length and type, nine at a time, with a marker that
// walks through them and scrolls the list.
//
// The table is described by running "SELECT * FROM owner.table" on the
// cursor "KEPLA" and reading the cursor's select-list description. A table
// that cannot be described shows nothing; its error stays in the access
// layer's error state without an error box.
#pragma once

#include <cstddef>

namespace kepla::tables {

// The viewer for entry k of the open screen's TNAME, owned by TABL_CREA[k]
// (the tables and views screens). Covers the whole screen and restores it;
// replaces the screen's A_DBSIZE, A_FLSIZE, A_FLTYPE and A_FLNAME while it
// runs and releases them afterwards. Returns true.
bool TBL_SHOW(std::size_t k);

// The same for entry k of TNAME in the users screen's tables panel, owned
// by the user USER_COL[TABL_REC]. The four column arrays stay as the
// viewer left them. Returns true.
bool TABL_SHOW(std::size_t k);

}  // namespace kepla::tables
