// The Definitions screen, the Files pull-down's fourth item: the space
// definitions the catalog's space table names (space_list.h), with the
// owner, location and size of the highlighted one in boxes that follow the
// highlight; → lists the tables the space holds, where Enter or F4 browses
// one and Esc or ← comes back; Ins creates a space (space_create.h), Del
// drops one (space_drop.h).
//
// With no space listed the screen stays open with empty boxes, so that Ins
// can create a first one; Esc leaves it. After a create or a drop the lists
// are read again.
#pragma once

namespace kepla::spaces {

// Runs one visit of the Definitions screen until Esc. Requires a logon.
// Saves the whole screen on entry and restores it, with the colour, before
// it returns.
void definitions_screen();

}  // namespace kepla::spaces
