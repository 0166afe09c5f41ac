// The index viewer: the indexes that the dictionary's index table records
// for one table of the tables screen, one at a time (name, creator, order,
// type, position of how many) with up to six of its column names, and a
// pointer that walks through all of them.
//
// Everything is read through the catalog names INDEX_TABL and INDEX_COL1
// to INDEX_COL6 (table, index, creator, order, type, column name). The
// table is looked up by its name alone; the owner is not used. Errors of
// the statements are not shown.
#pragma once

#include <cstddef>

namespace kepla::browse {

// Shows the indexes of the table at position p of the open screen's TNAME
// list, until Esc. Requires the catalog names and TNAME; reuses the
// screen's CREA_CNT, CREA_CNT1, A_INAME and A_ICOL when it has them. When
// the index table lists no index for the table, it only clears the status
// line. Otherwise it covers the whole screen and restores it before it
// returns. Returns true.
bool INDX_SHOW(std::size_t p);

// The column pointer over A_ICOL in rows 13 to 18, until Esc or PgUp.
// Requires A_ICOL (a list of texts). Returns true.
bool COL_SHOW();

}  // namespace kepla::browse
