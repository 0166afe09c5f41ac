// The drop action of the views screen: after the shared confirmation box,
// "DROP VIEW owner.name" (each part the quoted, exact name of
// access/quoted_name.h) through O_INSTRU for a view that the logged-on user
// created; another creator's view is refused in the box and nothing runs.
// On success the entry leaves the open visit's lists.
#pragma once

#include <cstddef>

namespace kepla::views {

// Drops entry p of the open visit's TNAME after confirmation, when
// TABL_CREA[p] is M_USERID (both without trailing blanks). On success
// deletes entry p of TNAME and TABL_CREA (later entries move up, the last
// becomes empty), lowers CREA_ELEM and shows "View Deleted" until Esc; a
// refused statement is shown through KEP_ERROR and changes nothing.
// Restores the colour current on entry. Returns p.
std::size_t VW_DEL(std::size_t p);

}  // namespace kepla::views
