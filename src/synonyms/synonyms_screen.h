// The Synonyms screen, the Files pull-down's third item: the list of the
// synonyms the dictionary view of synonyms shows (synonym_list.h), the
// creator box ("PUBLIC" for a public synonym) and the object box (the
// owner and name of what the highlighted synonym names), both following the
// highlight; from the list the create form (Ins), the drop (Del) and the
// row browser over the object named (F4).
//
// With no synonym listed the screen stays open with empty boxes, so that
// Ins can create a first one; Esc leaves it. After a create or a drop the
// lists are read again, so they show what the server made of the change.
#pragma once

namespace kepla::synonyms {

// Runs one visit of the Synonyms screen until Esc. Requires a logon. Saves
// the whole screen on entry and restores it, with the colour, before it
// returns.
void O_DBU23();

// The handler of the synonyms pick list (screen::ChoiceHandler): every call
// shows the highlighted entry's creator and object; of the keys, Esc closes
// the list, Ins and Del run the create and the drop and end the list, which
// starts again at the position they return, F4 browses the object; other
// keys move to the next entry beginning with the typed character. Requires
// an open visit (asserts).
int SY_CHOIC(int mode, int item, int row);

}  // namespace kepla::synonyms
