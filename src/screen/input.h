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
// is pending. It never waits: it is the look for a key between two steps of
// work. A loop with nothing left to do waits with wait_key instead (a loop
// of poll_key alone would spin the CPU). A 0 leaves the last key as it was.
int poll_key();

// Put a key back in front of the input: the next wait_key or poll_key
// returns it (and makes it the last key then). Keys put back are read
// before any the backend holds, the last one put back first. For a look at
// the input that must not lose a key typed ahead.
void unread_key(int code);

// Whether Esc is pending, looked at without waiting: an Esc is taken (it
// becomes the last key), any other pending key is put back for the next
// read. For work that goes on over many steps and stops at Esc.
bool escape_pressed();

// The code of the last key read by any facility (0 before the first).
int last_key();

// Bind action to a key code for the input facilities; an empty action
// removes the binding. The action may draw and read keys itself.
void on_key(int code, std::function<void()> action);

// Run the action bound to code, if any; returns whether one ran. The
// facilities call it for each key they read; the cursor position and
// visibility are kept across the action.
bool run_key_action(int code);

// Forget every key binding, the keys put back and the last key.
void reset_input();

}  // namespace kepla::screen
