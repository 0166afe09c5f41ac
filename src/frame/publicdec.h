// PUBLICDEC: the settings of the run (the colour settings and the bell
// switch, frame/state.h) and the F3 key binding that toggles the bell while
// a menu or a form waits for a key.
#pragma once

namespace kepla::frame {

// Declares the settings (declare_settings on the program's variables) and
// binds F3 to BELL_SET for the runtime's input facilities. Called once,
// before anything is drawn. Returns true.
bool PUBLICDEC();

}  // namespace kepla::frame
