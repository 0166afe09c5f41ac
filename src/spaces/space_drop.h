// The Definitions screen's drop: after confirmation, DROP TABLESPACE of the
// highlighted space on the current logon. The server decides who may (a
// DBA) and whether it may go (it must hold no table) and says why not.
#pragma once

#include <cstddef>

#include "spaces/space_list.h"

namespace kepla::spaces {

// Drops entry p of list once Enter confirms it, by its exact quoted name (a
// name no statement can carry is refused, lists::refuse_name); the server's
// refusal is shown by KEP_ERROR, success by "Space Deleted" and the lists
// read again.
// Returns the position (from 1) the list starts again at.
std::size_t SP_DEL(SpaceList& list, std::size_t p);

}  // namespace kepla::spaces
