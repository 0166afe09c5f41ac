// The kepla program: ORA_DBU on the terminal. It starts the screens on the
// database its one argument names (over KEPLA_DATABASE, which names it
// otherwise), with -U's user id in the logon box; --help and --version
// print their text and exit, any other argument is refused. A terminal the
// backend cannot drive is refused before anything is drawn. The terminal is given back however the run
// ends: after the exit, after the third failed logon, on an exception (the
// terminal backend also restores it on a crash or a termination signal).
#include <getopt.h>

#include <cstdio>
#include <cstdlib>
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
    R"(Usage: kepla [-U USER] [DATABASE] | --help | --version
KEPLA is a text-mode administration front end for a SQL database server.
kepla starts its screens on the terminal, on DATABASE: the path of an
embedded database file, a postgresql:// or postgres:// URI of a PostgreSQL
server (postgresql://localhost:5432/mydb), or a libpq connection string
("host=db1 dbname=prod", "service=prod"). Without it, KEPLA_DATABASE names
the database.

Options:
  -U, --user USER  the user id the logon box starts with (the cursor then
                   waits in the password)
  -h, --help       show this help and exit
  -V, --version    show the version and exit

Environment:
  KEPLA_DATABASE         the database when no DATABASE is given, in the same
                         forms; default $XDG_DATA_HOME/kepla/kepla.db, or
                         ~/.local/share/kepla/kepla.db without XDG_DATA_HOME
  PGHOST, PGPORT, PGDATABASE, PGUSER, PGSERVICE, PGSSLMODE, PGPASSFILE, ...
                         on PostgreSQL, what the URI or connection string
                         leaves out, as in every libpq program; a password
                         left empty is looked up in ~/.pgpass; a user id left
                         empty is libpq's default user (PGUSER, else the
                         system login)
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
                            {"user", required_argument, nullptr, 'U'},
                            {nullptr, 0, nullptr, 0}};
  // "+": the options end at the first other argument, so the element that
  // getopt_long reads is argv[optind] as it was before the call. Its own
  // messages are off: a refusal names the argument and --help.
  opterr = 0;
  bool help = false;
  bool version = false;
  std::string user;
  for (;;) {
    const std::string_view element = optind < argc ? argv[optind] : "";
    const int opt = getopt_long(argc, argv, "+hVU:", options, nullptr);
    if (opt == -1) break;
    if (opt == 'h') {
      help = true;
    } else if (opt == 'V') {
      version = true;
    } else if (opt == 'U') {
      user = optarg;
    } else if (optopt == 'U') {
      return refuse_argument("option needs a user id", element);
    } else if (element.starts_with("--")) {
      return refuse_argument("unknown option", element);
    } else {
      return refuse_argument("unknown option", std::string{'-', static_cast<char>(optopt)});
    }
  }
  const bool database_given = optind < argc;
  const std::string_view database = database_given ? argv[optind++] : "";
  if (optind < argc) return refuse_argument("unexpected argument", argv[optind]);
  if (help) return print(kUsage);
  if (version) return print(std::string("kepla ") + kepla::kVersion + "\n");
  if (database_given && database.empty()) return refuse_argument("empty database", database);
  // The database is chosen through the environment, as the engine reads it;
  // the argument wins over what the environment held.
  if (!database.empty() && setenv("KEPLA_DATABASE", std::string(database).c_str(), 1) != 0) {
    return refuse_argument("database cannot be set", database);
  }

  if (!kepla::screen::use_terminal_backend()) {
    std::fprintf(stderr, "kepla: %s\n", kepla::screen::terminal_problem().c_str());
    return kExitNoSession;
  }
  try {
    const ProgramEnd end = kepla::shell::ORA_DBU(user);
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
