/*
 * Feeds keys to the program through a pipe it owns, timing how long each key keeps the program
 * busy. A wait on an empty pipe asks the callback for a key, writes it and reads it back; a poll
 * only looks and never makes a key.
 */
#include "support/paced_backend.h"

#include <unistd.h>

#include <memory>
#include <stdexcept>

#include "screen/backend.h"
#include "screen/key_wait.h"

namespace kepla::bench {

namespace {

using Clock = std::chrono::steady_clock;
using screen::KeyWait;

class PacedBackend : public screen::Backend {
 public:
  explicit PacedBackend(NextKey next_key) : next_key_(std::move(next_key)) {
    if (::pipe(pipe_) != 0) throw std::runtime_error("no pipe for the paced backend");
  }
  ~PacedBackend() override {
    ::close(pipe_[0]);
    ::close(pipe_[1]);
  }

  void present() override {}

  int read_key(KeyWait wait) override {
    if (wait == KeyWait::poll) {
      ++reads_.polls;
      const Clock::time_point start = Clock::now();
      const bool ready = screen::look_for_input(pipe_[0], KeyWait::poll) == screen::Input::ready;
      reads_.poll_seconds += std::chrono::duration<double>(Clock::now() - start).count();
      return ready ? take() : 0;
    }
    ++reads_.waits;
    if (screen::look_for_input(pipe_[0], KeyWait::poll) != screen::Input::ready) {
      // Taken before the callback runs, so the callback's own work is not counted in the key's
      // time.
      const std::chrono::duration<double> since = sent_ ? Clock::now() - sent_at_ : Clock::duration::zero();
      // The callback may throw to end the run; nothing has been written yet, so the pipe stays
      // empty.
      const int key = next_key_(since);
      if (::write(pipe_[1], &key, sizeof key) != sizeof key) throw std::runtime_error("paced key not sent");
      sent_ = true;
      sent_at_ = Clock::now();
    }
    // A blocking look can come back without input, so it is repeated until the key is there.
    while (screen::look_for_input(pipe_[0], KeyWait::block) != screen::Input::ready) {
    }
    return take();
  }

  void bell() override {}

  PacedReads reads_;

 private:
  int take() {
    int key = 0;
    if (::read(pipe_[0], &key, sizeof key) != sizeof key) throw std::runtime_error("paced key not read");
    return key;
  }

  NextKey next_key_;
  int pipe_[2] = {-1, -1};
  bool sent_ = false;
  Clock::time_point sent_at_;
};

}  // namespace

void use_paced_backend(NextKey next_key) { screen::use_backend(std::make_unique<PacedBackend>(std::move(next_key))); }

PacedReads paced_reads() {
  // With another kind of backend in use the cast gives null and the counts are all zero.
  auto* b = dynamic_cast<PacedBackend*>(screen::current_backend());
  return b ? b->reads_ : PacedReads{};
}

}  // namespace kepla::bench
