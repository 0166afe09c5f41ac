// Waiting for input on a file descriptor, the one place where the runtime
// decides what a key wait costs. There are two kinds of wait and they are
// never confused:
// - KeyWait::poll, a look for a key between two steps of work (a redraw in
//   progress, a loop with something left to do): it returns at once;
// - KeyWait::block, a wait with nothing left to do: it sleeps in the kernel
//   without a timer until input arrives (or a signal interrupts it), so an
//   idle program uses no CPU.
// The terminal backend waits on its input with it; a benchmark backend that
// feeds keys through a pipe does the same, so that what a wait costs there
// is what it costs at a terminal.
#pragma once

namespace kepla::screen {

enum class KeyWait { poll, block };

// Whether input can be read from fd now. KeyWait::poll: looks without
// waiting. KeyWait::block: waits until there is input; returns false when
// a signal ended the wait first (the caller looks at what the signal
// changed, such as a resize, and waits again). Also true on an error or a
// hang-up of fd, so that the caller's read reports it rather than waiting
// for ever.
bool input_ready(int fd, KeyWait wait);

}  // namespace kepla::screen
