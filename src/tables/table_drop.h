// The drop action of the tables screen: after the shared confirmation box,
// "DROP TABLE owner.name" (each part the quoted, exact name of
// access/quoted_name.h) through O_INSTRU for a table that the logged-on user
// created; another creator's table is refused in the box and nothing runs.
// On success the entry leaves the open visit's lists.
#pragma once

#include <cstddef>

namespace kepla::tables {

// Drops entry i of the open visit's TNAME after confirmation, when
// TABL_CREA[i] is M_USERID (both without trailing blanks). On success
// deletes entry i of TNAME and TABL_CREA (later entries move up, the last
// becomes empty), lowers CREA_ELEM and shows "Table Deleted" until Esc; a
// refused statement is shown through KEP_ERROR and changes nothing.
// Restores the colour current on entry. Returns i.
std::size_t TABLE_DEL(std::size_t i);

}  // namespace kepla::tables
