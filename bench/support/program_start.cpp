/*
 * Prepares a benchmark's program state and logs on, and makes the scratch directories that can
 * hold its database.
 */
#include "support/program_start.h"

#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>

#include "access/logon.h"
#include "frame/publicdec.h"
#include "frame/state.h"
#include "screen/dates.h"
#include "value/variables.h"

namespace kepla::bench {

std::filesystem::path make_scratch_directory(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  // mkdtemp replaces the X's in place, so pattern then holds the real name.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
  return pattern;
}

void start_program(const std::string& database, const char* user, const char* password) {
  ::setenv("KEPLA_DATABASE", database.c_str(), 1);
  // Cleared before the declarations, which would otherwise be wiped out again.
  value::program_variables().clear();
  frame::declare_program_state();
  frame::PUBLICDEC();
  screen::set_date_format("dd/mm/yy");
  access::O_LOGON(user, password);
}

}  // namespace kepla::bench
