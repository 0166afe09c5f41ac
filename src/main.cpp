// The kepla program: ORA_DBU on the terminal. Without arguments it starts
// the screens; --help and --version print their text and exit, any other
// argument is refused. A terminal the backend cannot drive is refused
// before anything is drawn. The terminal is given back however the run
// ends: after the exit, after the third failed logon, on an exception (the
// terminal backend also restores it on a crash or a termination signal).
#include <getopt.h>

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "screen/backend.h"
#include "screen/terminal/terminal_backend.h"
#include "screen/terminal/terminal_check.h"
#include "shell/ora_dbu.h"
#include "version.h"

namespace {

// The exit codes, as the usage text and the manual page list them.
constexpr int kExitConfirmed = 0;
constexpr int kExitNoSession = 1;  // the logon refused, or a terminal that cannot be used
constexpr int kExitUsage = 2;
constexpr int kExitUnexpected = 3;

constexpr const char* kUsage =
    R"(Usage: kepla [--help | --version]
KEPLA is a text-mode administration front end for a SQL database server.
Without an option, kepla starts its screens on the terminal.

Options:
  -h, --help     show this help and exit
  -V, --version  show the version and exit

Environment:
  KEPLA_DATABASE         the database: the path of an embedded database file,
                         or a postgresql:// or postgres:// URI of a PostgreSQL
                         server (postgresql://localhost:5432/mydb);
                         default $XDG_DATA_HOME/kepla/kepla.db, or
                         ~/.local/share/kepla/kepla.db without XDG_DATA_HOME
  KEPLA_SYSTEM_PASSWORD  SYSTEM's password when a new database file is
                         created (default MANAGER)
  KEPLA_DEMO             0: a new database file is created without the
                         SCOTT demo schema (default 1)
  XDG_STATE_HOME         where the SQL window's history is kept (default
                         ~/.local/state)
  TERM                   the terminal's type (terminfo); the terminal must
                         have at least 80 columns and 25 rows

Exit status:
  0  the exit was confirmed (or the help or the version was shown)
  1  the logon failed three times, or the terminal cannot be used
  2  a wrong command-line argument
  3  an unexpected error stopped KEPLA

The manual page: man kepla
)";

// An argument as a message shows it: control characters become '?', so
// that the message stays one line.
std::string shown(std::string_view argument) {
  std::string text;
  for (const char c : argument) {
    const auto byte = static_cast<unsigned char>(c);
    text += byte < 0x20 || byte == 0x7f ? '?' : c;
  }
  return text;
}

int refuse_argument(const char* what, std::string_view argument) {
  std::fprintf(stderr, "kepla: %s '%s': see kepla --help\n", what, shown(argument).c_str());
  return kExitUsage;
}

// Writes the text of --help or --version; a failed write is reported.
int print(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return kExitConfirmed;
  std::fputs("kepla: standard output could not be written\n", stderr);
  return kExitUnexpected;
}

}  // namespace

int main(int argc, char* argv[]) {
  using kepla::shell::ProgramEnd;
  const option options[] = {{"help", no_argument, nullptr, 'h'},
                            {"version", no_argument, nullptr, 'V'},
                            {nullptr, 0, nullptr, 0}};
  // "+": the options end at the first other argument, so the element that
  // getopt_long reads is argv[optind] as it was before the call. Its own
  // messages are off: a refusal names the argument and --help.
  opterr = 0;
  bool help = false;
  bool version = false;
  for (;;) {
    const std::string_view element = optind < argc ? argv[optind] : "";
    const int opt = getopt_long(argc, argv, "+hV", options, nullptr);
    if (opt == -1) break;
    if (opt == 'h') {
      help = true;
    } else if (opt == 'V') {
      version = true;
    } else if (element.starts_with("--")) {
      return refuse_argument("unknown option", element);
    } else {
      return refuse_argument("unknown option", std::string{'-', static_cast<char>(optopt)});
    }
  }
  if (optind < argc) return refuse_argument("unexpected argument", argv[optind]);
  if (help) return print(kUsage);
  if (version) return print(std::string("kepla ") + kepla::kVersion + "\n");

  if (!kepla::screen::use_terminal_backend()) {
    std::fprintf(stderr, "kepla: %s\n", kepla::screen::terminal_problem().c_str());
    return kExitNoSession;
  }
  try {
    const ProgramEnd end = kepla::shell::ORA_DBU();
    kepla::screen::use_backend(nullptr);
    return end == ProgramEnd::exit_confirmed ? kExitConfirmed : kExitNoSession;
  } catch (const std::exception& e) {
    kepla::screen::use_backend(nullptr);
    std::fprintf(stderr, "kepla: %s\n", e.what());
    return kExitUnexpected;
  } catch (...) {
    kepla::screen::use_backend(nullptr);
    std::fputs("kepla: stopped by an unexpected error\n", stderr);
    return kExitUnexpected;
  }
}
