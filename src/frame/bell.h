// The bell and its switch: BELL sounds the terminal's bell when the bell
// switch P_BELL_ON is on; BELL_SET toggles the switch and the "BELL"
// indicator at row 24, columns 75-78.
//
// Both read and write the program-wide variables declared by
// declare_settings (frame/state.h), which must exist. Neither reads keys.
#pragma once

namespace kepla::frame {

// Sounds the bell once when P_BELL_ON is true; nothing on the screen
// changes. Returns true.
bool BELL();

// Toggles P_BELL_ON; shows "BELL" at row 24 column 75 in P_COLBOTT when it
// becomes true, four blanks when it becomes false. The colour current on
// entry is current again on return. Returns true.
bool BELL_SET();

}  // namespace kepla::frame
