// Restoring the terminal when the program dies of a signal (a crash, or
// SIGTERM, SIGHUP, SIGQUIT), in a way a signal handler may use: nothing of
// curses runs in the handler. While curses owns the terminal, the bytes
// that end its full-screen mode (the terminal description's reset strings)
// and the terminal's modes from before curses changed them are kept; the
// handler writes the bytes with write(2), puts the modes back with
// tcsetattr(2), and dies of the signal as it would have without handler.
//
// A signal the program inherited as ignored (SIG_IGN, as `nohup` leaves
// SIGHUP) stays ignored: no handler is installed for it.
#pragma once

#include <termios.h>

namespace kepla::screen {

// Keeps the reset bytes of the terminal description curses has set up
// (call after initscr) and modes, the terminal's modes on fd before
// curses changed them, and installs the handlers. Calling it again
// replaces what is kept.
void arm_fatal_signals(int fd, const termios& modes);

// Puts back the signal actions that were there before arm_fatal_signals
// and forgets what was kept; for the normal end of curses.
void disarm_fatal_signals();

}  // namespace kepla::screen
