#include "support/cursor_check.h"

#include <stdexcept>
#include <string>

namespace kepla::bench {

void check(const std::uint8_t* area, const char* what) {
  using namespace kepla::oracle;
  if (area_return_code(area) != 0) {
    char text[71] = {};
    ora_error_text(area_return_code(area), text);
    throw std::runtime_error(std::string(what) + ": " + text);
  }
}

}  // namespace kepla::bench
