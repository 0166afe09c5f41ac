// The kepla program: ORA_DBU on the terminal. The terminal is given back
// however the run ends: after the exit, after the third failed logon, on an
// exception (the terminal backend also restores it on a crash or a
// termination signal).
#include <cstdio>
#include <exception>

#include "screen/backend.h"
#include "screen/terminal/terminal_backend.h"
#include "shell/ora_dbu.h"

int main() {
  using kepla::shell::ProgramEnd;
  if (!kepla::screen::use_terminal_backend()) {
    std::fputs("kepla: standard input and output must be a terminal\n", stderr);
    return 2;
  }
  try {
    const ProgramEnd end = kepla::shell::ORA_DBU();
    kepla::screen::use_backend(nullptr);
    return end == ProgramEnd::exit_confirmed ? 0 : 1;
  } catch (const std::exception& e) {
    kepla::screen::use_backend(nullptr);
    std::fprintf(stderr, "kepla: %s\n", e.what());
    return 3;
  } catch (...) {
    kepla::screen::use_backend(nullptr);
    std::fputs("kepla: stopped by an unexpected error\n", stderr);
    return 3;
  }
}
