// The headless backend: a scripted queue of keys instead of a keyboard and
// the virtual screen instead of a display, for tests. Keys are "typed" the
// way an operator types: a key of the script becomes pending when the
// program waits for a key (wait_key, or a facility's wait), or after it has
// polled kIdlePolls times in a row without finding one; so the grid
// finishes its redisplay before the next key arrives. A poll never waits.
// The backend counts the two kinds of key read apart (polls between steps
// of work, waits with nothing left to do), so that a test can tell a
// screen that waits from one that polls. When the script is used up, the
// next wait (or kIdlePolls idle polls in a row) throws ScriptExhausted,
// which ends the run of the code under test.
//
// Not here: inspection of the screen, which is screen.h's (screen_text,
// cell_glyph, cell_colour).
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace kepla::screen {

class ScriptExhausted : public std::runtime_error {
 public:
  ScriptExhausted() : std::runtime_error("headless key script used up") {}
};

inline constexpr int kIdlePolls = 64;

// Start the headless backend with a key script (it replaces the backend in
// use; screen and key state are reset).
void use_headless_backend(std::vector<int> keys = {});

// Append keys to the script of the headless backend in use (it must be in
// use: asserts).
void push_keys(std::initializer_list<int> keys);
void push_keys(const std::vector<int>& keys);
// Append the character codes of a text (one key a byte).
void push_text(std::string_view text);
// Append an action that runs when the script comes to it, before the key
// after it is read: what happens outside the program between two keys
// (another session's change, a fault of the server). It counts as a key
// in pending_script_keys.
void push_action(std::function<void()> action);

// With on, the script's keys are pending at once, as keys an operator has
// typed ahead: a poll takes the next one (and finds none, without ending
// the run, when the script is used up); waits are as before. Off (the
// start) is the operator who types only when the program waits.
void type_ahead(bool on);

// The number of script keys not yet read, and of bells sounded.
std::size_t pending_script_keys();
int bell_count();

// The key reads of each kind since the backend started.
struct KeyReads {
  long polls = 0;
  long waits = 0;
};
KeyReads key_reads();

}  // namespace kepla::screen
