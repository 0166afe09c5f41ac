#include "screen/key_wait.h"

#include <poll.h>

namespace kepla::screen {

bool input_ready(int fd, KeyWait wait) {
  pollfd watched{fd, POLLIN, 0};
  const int timeout = wait == KeyWait::poll ? 0 : -1;
  const int ready = ::poll(&watched, 1, timeout);
  if (ready < 0) return false;  // interrupted by a signal (EINTR)
  return ready > 0;
}

}  // namespace kepla::screen
