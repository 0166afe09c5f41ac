// The drop action of the Synonyms screen: after the shared confirmation
// box, "DROP SYNONYM name" for the user's own synonym or "DROP PUBLIC
// SYNONYM name" for a public one (the server refuses it to a user without
// DBA); another user's synonym is refused in the box and nothing runs. On
// success the open visit's lists are read again.
#pragma once

#include <cstddef>

#include "synonyms/synonym_list.h"

namespace kepla::synonyms {

// Drops entry p of list after confirmation, when its creator is M_USERID
// or PUBLIC (without trailing blanks). On success reads the lists again and
// shows "Synonym Deleted" until Esc; a refused statement is shown through
// KEP_ERROR and changes nothing. Restores the colour current on entry.
// Returns p, or the new last position when fewer are listed.
std::size_t SY_DEL(SynonymList& list, std::size_t p);

}  // namespace kepla::synonyms
