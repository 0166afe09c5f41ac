// The Definitions screen's create form: a window over the screen with the
// space's name and the directory that holds it (on PostgreSQL an existing
// empty directory of the server's; on the embedded engine, which keeps
// every space in its one file, left blank), then CREATE TABLESPACE on the
// current logon. The server decides who may (a DBA) and says why not.
#pragma once

#include <cstddef>

#include "spaces/space_list.h"

namespace kepla::spaces {

// Runs the form; Esc leaves it unchanged. A name that is not a plain name
// is refused with "Invalid Space Name"; the server's refusal is shown by
// KEP_ERROR. After a create the lists are read again. Restores the screen
// and the colour. Returns the position (from 1) the list starts again at:
// the new space's, else 1.
std::size_t SP_INS(SpaceList& list);

}  // namespace kepla::spaces
