// placeholder_number of driver.h: the numbering rule's reading of a
// placeholder written as a number.
#include <cctype>
#include <string_view>

#include "engine/driver.h"

namespace kepla::engine {

int placeholder_number(std::string_view written) {
  if (written.empty()) return -1;
  long long value = 0;
  for (char c : written) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    if (value <= kMaxPlaceholderNumber) value = value * 10 + (c - '0');
  }
  return value > kMaxPlaceholderNumber ? -1 : static_cast<int>(value);
}

}  // namespace kepla::engine
