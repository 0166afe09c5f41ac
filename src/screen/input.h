// Reading keys: waiting for a key, taking a pending key without waiting,
// the last key read, and key actions (on_key) that run while the runtime's
// own input facilities wait (menu_choose, read_form, choice_list and
// memo_view), after which they go on as before.
//
// Every read first shows the virtual screen's changes through the backend.
// Key codes are those of keys.h. wait_key and poll_key themselves never run
// key actions: a loop of the application that reads keys sees every key.
// With the headless backend, a wait after the key script is used up throws
// ScriptExhausted (headless/headless_backend.h), so no test can hang.
#pragma once

#include <functional>

namespace kepla::screen {

// Wait until a key arrives; returns its code and makes it the last key.
int wait_key();

// The next pending key's code (and it becomes the last key), or 0 when none
// is pending; waits a few milliseconds for input first, so that a loop of
// poll_key does not spin the CPU. A 0 leaves the last key as it was.
int poll_key();

// The code of the last key read by any facility (0 before the first).
int last_key();

// Bind action to a key code for the input facilities; an empty action
// removes the binding. The action may draw and read keys itself.
void on_key(int code, std::function<void()> action);

// Run the action bound to code, if any; returns whether one ran. The
// facilities call it for each key they read; the cursor position and
// visibility are kept across the action.
bool run_key_action(int code);

// Forget every key binding and the last key.
void reset_input();

}  // namespace kepla::screen
