#include "screen/key_wait.h"

#include <poll.h>

namespace kepla::screen {

Input look_for_input(int fd, KeyWait wait) {
  pollfd watched{fd, POLLIN, 0};
  const int timeout = wait == KeyWait::poll ? 0 : -1;
  const int ready = ::poll(&watched, 1, timeout);
  if (ready <= 0) return Input::none;  // nothing, or interrupted by a signal (EINTR)
  if (watched.revents & (POLLHUP | POLLERR | POLLNVAL)) return Input::closed;
  return Input::ready;
}

}  // namespace kepla::screen
