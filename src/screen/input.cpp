/*
 * Delivers keys from the put-back stack or the backend, remembers the last one, and runs the
 * actions bound to keys. wait_key, poll_key and escape_pressed all go through read, so put-back
 * keys come first and the last key stays current. Everything lives in one static state that
 * use_backend resets.
 */
#include "screen/input.h"

#include <map>
#include <vector>

#include "screen/backend.h"
#include "screen/form.h"
#include "screen/keys.h"
#include "screen/menu.h"
#include "screen/screen.h"

namespace kepla::screen {

namespace {

struct InputState {
  std::unique_ptr<Backend> backend;
  std::map<int, std::function<void()>> actions;
  std::vector<int> put_back;  // read from the back
  int last = 0;
};

InputState& state() {
  static InputState s;
  return s;
}

int read(KeyWait wait) {
  if (!state().put_back.empty()) {
    const int key = state().put_back.back();
    state().put_back.pop_back();
    state().last = key;
    return key;
  }
  Backend* b = state().backend.get();
  if (!b) {
    if (wait == KeyWait::block) throw NoBackend();
    return 0;
  }
  b->present();
  int key = b->read_key(wait);
  if (key != 0) state().last = key;
  return key;
}

}  // namespace

void use_backend(std::unique_ptr<Backend> backend) {
  // The old backend goes before the resets, which therefore run with no backend in use.
  state().backend.reset();
  reset_screen();
  reset_input();
  reset_form();
  reset_menu();
  state().backend = std::move(backend);
  if (state().backend) state().backend->present();
}

Backend* current_backend() { return state().backend.get(); }

int wait_key() { return read(KeyWait::block); }

int poll_key() { return read(KeyWait::poll); }

void unread_key(int code) {
  // A stored 0 would be read as "nothing pending" and hide the keys beneath it.
  if (code != kNoKey) state().put_back.push_back(code);
}

bool escape_pressed() {
  // Polling makes any key found the last key, so the earlier value is kept and restored when that
  // key is put back.
  const int before = state().last;
  const int key = poll_key();
  if (key == kEsc) return true;
  if (key != kNoKey) {
    unread_key(key);
    state().last = before;
  }
  return false;
}

int last_key() { return state().last; }

void on_key(int code, std::function<void()> action) {
  if (action) {
    state().actions[code] = std::move(action);
  } else {
    state().actions.erase(code);
  }
}

bool run_key_action(int code) {
  auto it = state().actions.find(code);
  if (it == state().actions.end()) return false;
  // A copy, so that an action that rebinds its own key stays alive.
  std::function<void()> action = it->second;
  // Saved before the action, which may draw or read keys and so move or hide the cursor.
  int row = cursor_row();
  int col = cursor_col();
  bool shown = cursor_shown();
  action();
  set_cursor_position(row, col);
  set_cursor(shown ? 1 : 0);
  return true;
}

void reset_input() {
  state().actions.clear();
  state().put_back.clear();
  state().last = 0;
}

}  // namespace kepla::screen
