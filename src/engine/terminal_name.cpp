/*
 * Tries the standard descriptors in order with ttyname, copying its static buffer before cutting
 * off a leading /dev/.
 */
#include "engine/terminal_name.h"

#include <unistd.h>

namespace kepla::engine {

std::string terminal_name() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (const char* name = ttyname(fd)) {
      std::string text(name);
      if (text.rfind("/dev/", 0) == 0) text.erase(0, 5);
      return text;
    }
  }
  return "UNKNOWN";
}

}  // namespace kepla::engine
