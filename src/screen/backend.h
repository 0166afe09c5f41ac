// The interface between the virtual screen and what shows it. A backend
// shows the virtual screen's cells and cursor, delivers keys as the codes
// of keys.h, and sounds the bell. One backend is in use at a time; until
// one is chosen, reading a key finds none and a wait throws NoBackend.
//
// Backends: the terminal (terminal/terminal_backend.h) and the headless
// key script (headless/headless_backend.h).
#pragma once

#include <memory>
#include <stdexcept>

#include "screen/key_wait.h"

namespace kepla::screen {

class Backend {
 public:
  virtual ~Backend() = default;

  // Show what changed on the virtual screen since the last call.
  virtual void present() = 0;

  // KeyWait::poll: the next pending key, or 0 at once when none is pending
  // (never waits). KeyWait::block: wait, without a timer, until a key
  // arrives (key_wait.h).
  virtual int read_key(KeyWait wait) = 0;

  virtual void bell() = 0;
};

// Thrown by a wait for a key while no backend is in use.
class NoBackend : public std::logic_error {
 public:
  NoBackend() : std::logic_error("no screen backend in use") {}
};

// Make backend the one in use (the previous one is ended first); null ends
// the one in use. The virtual screen and the key state are reset.
void use_backend(std::unique_ptr<Backend> backend);

// The backend in use, or null.
Backend* current_backend();

}  // namespace kepla::screen
