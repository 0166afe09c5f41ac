// The Tables screen: the list of the user's tables with their creators and
// indexes, and from it the structure viewer, the table creator, the drop
// with confirmation and the index viewer.
//
// It reads the dictionary only through the catalog names (AUDIT_TABL,
// INDEX_TABL, SPACE_TABL and their columns), which must be set by the
// catalog before O_DBU21 is called. It does not log on and does not read
// the catalog itself.
#pragma once

namespace kepla::tables {

// Runs the Tables screen until the user leaves it with Esc. Requires a
// logon and the catalog names. Draws over the whole screen and restores
// nothing; returns true.
bool O_DBU21();

}  // namespace kepla::tables
