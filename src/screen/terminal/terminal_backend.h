// The terminal backend: ncursesw on the terminal the program runs in, in
// UTF-8, with 16 colours where the terminal has them and the nearest ones
// otherwise. Keys are decoded to the codes of keys.h from what xterm,
// tmux/screen and the Linux console send (Ctrl+arrows and Ctrl+PgUp/PgDn
// through the terminal description's extended key names). Only changed
// cells are redrawn. A terminal smaller than 80x25 shows a one-line message
// until it is resized (keys typed meanwhile are dropped). The terminal is
// restored when the backend ends, when the program exits, and on a crash
// or termination signal. When the terminal goes away (a hang-up) while the
// program waits for a key, the program ends as SIGHUP ends it (with exit
// code 129 where SIGHUP is ignored, as under nohup).
#pragma once

namespace kepla::screen {

// Start the terminal backend on standard input and output. Returns false
// (and changes nothing) when terminal_problem() (terminal_check.h) finds
// that it cannot drive them.
bool use_terminal_backend();

}  // namespace kepla::screen
