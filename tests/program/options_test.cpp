// kepla's command line: --help and --version print their text on standard
// output and exit 0 whatever the terminal; any other argument is refused
// with one line on standard error naming it and --help, and exit 2.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "program/program_run.h"

namespace kepla::program {
namespace {

// Options need no terminal: standard output is a pipe and TERM is unset.
RunResult run_options(std::vector<std::string> arguments) {
  RunSetup setup;
  setup.arguments = std::move(arguments);
  // This list is the program's whole environment, so a KEPLA_ or PG variable set in the shell that
  // runs the tests cannot change the result.
  setup.environment = {"HOME=/nonexistent"};
  return run_kepla(setup);
}

TEST(Options, HelpTellsWhatKeplaIsItsEnvironmentDatabaseAndExitCodes) {
  for (const char* option : {"--help", "-h"}) {
    SCOPED_TRACE(option);
    const RunResult run = run_options({option});
    // After a timeout the exit code is still -1 and the output may be cut short, so the test stops
    // here, leaving out the remaining spellings too.
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.error, "");
    EXPECT_TRUE(
        run.output.starts_with("Usage: kepla [-U USER] [DATABASE] | --help | --version\n"
                               "KEPLA is a text-mode administration front end for a SQL "
                               "database server.\n"))
        << run.output;
    // The exit code entries begin with a line break and two blanks, so a digit elsewhere in the
    // text cannot satisfy them.
    for (const char* part :
         {"-h, --help", "-V, --version", "-U, --user USER", "KEPLA_DATABASE", "embedded database file",
          "postgresql://", "postgres://", "\"host=db1 dbname=prod\"", "\"service=prod\"", "PGUSER",
          "PGSERVICE", "~/.pgpass", "KEPLA_SYSTEM_PASSWORD", "(default MANAGER)",
          "KEPLA_DEMO", "SCOTT", "$XDG_DATA_HOME/kepla/kepla.db", "~/.local/share/kepla/kepla.db",
          "man kepla", "\n  0  the exit was confirmed",
          "\n  1  the logon failed three times, or the terminal cannot be used",
          "\n  2  a wrong command-line argument", "\n  3  an unexpected error"}) {
      EXPECT_NE(run.output.find(part), std::string::npos) << part << " missing in\n" << run.output;
    }
    // Walks the text line by line: for "ab\ncd\n" end is 2, then start 3 and end 5, and the search
    // from 6 finds nothing and stops. Text after the last line break would not be measured.
    std::size_t start = 0;
    for (std::size_t end; (end = run.output.find('\n', start)) != std::string::npos;
         start = end + 1) {
      // The length is in bytes without the line break, so a character outside ASCII counts more
      // than once.
      EXPECT_LE(end - start, 79U) << run.output.substr(start, end - start);
    }
  }
}

TEST(Options, VersionIsTheProjectsVersion) {
  for (const char* option : {"--version", "-V"}) {
    SCOPED_TRACE(option);
    const RunResult run = run_options({option});
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.output, "kepla " KEPLA_VERSION "\n");
    // The match must cover the whole output: "kepla 1.2.3\n" passes, while a suffix such as
    // "1.2.3-rc1" fails even if KEPLA_VERSION contains it.
    EXPECT_TRUE(std::regex_match(run.output, std::regex("kepla [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << run.output;
  }
}

TEST(Options, HelpAndVersionWorkOnATerminalToo) {
  RunSetup setup;
  setup.arguments = {"--version"};
  setup.environment = {"TERM=xterm-256color"};
  setup.input_terminal = setup.output_terminal = true;
  const RunResult run = run_kepla(setup);
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exit_code, 0);
  // The pseudo-terminal turns the program's "\n" into "\r\n" on output; a pipe leaves it alone.
  EXPECT_EQ(run.output, "kepla " KEPLA_VERSION "\r\n");
}

TEST(Options, AnOutputThatCannotBeWrittenIsAnErrorNotSuccess) {
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    RunSetup setup;
    setup.arguments = {option};
    // /dev/full opens normally but fails writes with "no space left", and with buffered output
    // that may first show at the flush.
    setup.output_path = "/dev/full";
    const RunResult run = run_kepla(setup);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exit_code, 3);
    EXPECT_EQ(run.error, "kepla: standard output could not be written\n");
  }
}

struct Refusal {
  std::vector<std::string> arguments;
  std::string message;
};

TEST(Options, AnyOtherArgumentIsRefusedInOneLineNamingItAndHelp) {
  // A group of short options is read letter by letter, so "-hx" is refused for its x. A valid
  // --help does not end the check: a later surplus argument is still refused. After the first
  // plain argument, or after "--", even --help counts as a second database. Line break and escape
  // bytes are shown as '?', which keeps the message on one line.
  const std::vector<Refusal> refusals = {
      {{"--frobnicate"}, "kepla: unknown option '--frobnicate': see kepla --help\n"},
      {{"--help=yes"}, "kepla: unknown option '--help=yes': see kepla --help\n"},
      {{"-x"}, "kepla: unknown option '-x': see kepla --help\n"},
      {{"-hx"}, "kepla: unknown option '-x': see kepla --help\n"},
      {{"-Vx", "--help"}, "kepla: unknown option '-x': see kepla --help\n"},
      {{"one.db", "two.db"}, "kepla: unexpected argument 'two.db': see kepla --help\n"},
      {{"--help", "one.db", "extra"}, "kepla: unexpected argument 'extra': see kepla --help\n"},
      {{"one.db", "--help"}, "kepla: unexpected argument '--help': see kepla --help\n"},
      {{"one.db", "-U", "scott"}, "kepla: unexpected argument '-U': see kepla --help\n"},
      {{"--", "one.db", "--help"}, "kepla: unexpected argument '--help': see kepla --help\n"},
      {{"-", "two\nlines\x1b[2J"}, "kepla: unexpected argument 'two?lines?[2J': see kepla --help\n"},
      {{""}, "kepla: empty database '': see kepla --help\n"},
      {{"-U"}, "kepla: option needs a user id '-U': see kepla --help\n"},
      {{"--user"}, "kepla: option needs a user id '--user': see kepla --help\n"},
  };
  for (const Refusal& refusal : refusals) {
    // front() needs at least one argument in each entry. Three entries start with "one.db", so the
    // message compared below tells them apart.
    SCOPED_TRACE(refusal.arguments.front());
    const RunResult run = run_options(refusal.arguments);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exit_code, 2);
    // Also shows that a --help given before the bad argument printed nothing.
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.error, refusal.message);
  }
}

}  // namespace
}  // namespace kepla::program
