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

// What a look at fd finds.
enum class Input {
  none,    // nothing to read (a poll), or a signal ended the wait first
  ready,   // input can be read
  closed,  // the other end is gone (a hang-up) or fd failed: no key will
           // come after what is already there, which a caller reads first
};

// Looks at fd for input. KeyWait::poll: without waiting. KeyWait::block:
// waits until there is input or fd is closed; Input::none when a signal
// ended the wait first (the caller looks at what the signal changed, such
// as a resize, and waits again).
Input look_for_input(int fd, KeyWait wait);

}  // namespace kepla::screen
