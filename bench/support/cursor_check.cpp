/*
 * Opens and parses statements for the benchmarks, testing the return code left in the area after
 * each client-library call.
 */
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

void parse(CursorArea& cursor, std::uint8_t* logon, const std::string& sql) {
  using namespace kepla::oracle;
  ora_open_cursor(cursor.data(), logon, -1, -1, 1, -1, -1);
  // Checked before the parse, so a failed open is reported as "open" and not under the statement's
  // text.
  check(cursor.data(), "open");
  ora_parse(cursor.data(), sql.data(), static_cast<int>(sql.size()));
  check(cursor.data(), sql.c_str());
}

}  // namespace kepla::bench
