/*
 * Scans the kernel's status text line by line for one named field and converts its kB to MB.
 */
#include "support/process_memory.h"

#include <fstream>

namespace kepla::bench {

double status_mb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string name;
  double kb = 0;
  while (status >> name) {
    if (name == field + ":") {
      status >> kb;
      return kb / 1024.0;
    }
    status.ignore(1 << 12, '\n');
  }
  return -1;
}

}  // namespace kepla::bench
