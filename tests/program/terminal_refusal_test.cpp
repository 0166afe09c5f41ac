// kepla refuses a terminal it cannot drive before anything is drawn: one
// line on standard error saying what is wrong and what to do, exit 1, and
// nothing written to the terminal. A terminal it can drive gets the logon
// screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program/program_run.h"

namespace kepla::program {
namespace {

namespace fs = std::filesystem;

class TerminalRefusal : public ::testing::Test {
 protected:
  TerminalRefusal()
      : directory_(fs::temp_directory_path() / ("kepla_program_" + std::to_string(::getpid()))) {
    fs::create_directories(directory_);
  }
  ~TerminalRefusal() override {
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }

  // A run without arguments in the test's directory, with TERM.
  RunSetup setup(const char* term, bool input_terminal, bool output_terminal) const {
    RunSetup s;
    s.environment = kepla_environment(directory_, term);
    s.input_terminal = input_terminal;
    s.output_terminal = output_terminal;
    return s;
  }

  // Expects the refusal: exit 1, the message on standard error, nothing
  // drawn, no database file created.
  void expect_refused(const RunSetup& s, const std::string& message) const {
    const RunResult run = run_kepla(s);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.error, "kepla: " + message + "\n");
    EXPECT_FALSE(fs::exists(directory_ / "kepla.db"));
  }

  fs::path directory_;
};

TEST_F(TerminalRefusal, InputOrOutputThatIsNoTerminal) {
  const std::string advice =
      ": start kepla from a terminal, with its input and output not redirected";
  const struct {
    bool input_terminal;
    bool output_terminal;
    std::string message;
  } cases[] = {
      {false, false, "standard input is not a terminal" + advice},
      {false, true, "standard input is not a terminal" + advice},
      {true, false, "standard output is not a terminal" + advice},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message + (c.output_terminal ? " (output on a terminal)" : ""));
    expect_refused(setup("xterm-256color", c.input_terminal, c.output_terminal), c.message);
  }
}

TEST_F(TerminalRefusal, TerminalTypesThatCannotBeDriven) {
  const std::string unset =
      "TERM is not set: set it to the type of your terminal (for example TERM=xterm-256color)";
  const struct {
    const char* term;
    std::string message;
  } cases[] = {
      {nullptr, unset},
      {"", unset},
      {"dumb",
       "the terminal type 'dumb' in TERM cannot move the cursor: run kepla in a full-screen "
       "terminal "
       "(such as xterm, tmux or the Linux console) with TERM set to its type"},
      {"kepla-no-such-terminal",
       "the terminal type 'kepla-no-such-terminal' in TERM is unknown to terminfo, or too generic: "
       "set TERM to the type of "
       "your terminal (for example TERM=xterm-256color), or install its description "
       "(ncurses-term)"},
      {"no\x1b[2Jsuch",
       "the terminal type 'no?[2Jsuch' in TERM is unknown to terminfo, or too generic: set TERM to "
       "the type of your "
       "terminal (for example TERM=xterm-256color), or install its description (ncurses-term)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term ? c.term : "TERM unset");
    expect_refused(setup(c.term, true, true), c.message);
  }
}

TEST_F(TerminalRefusal, ATerminalThatCanBeDrivenGetsTheLogonScreen) {
  for (const char* term : {"xterm-256color", "vt100"}) {
    SCOPED_TRACE(term);
    RunSetup s = setup(term, true, true);
    s.stop_when_shown = "LOGIN";
    const RunResult run = run_kepla(s);
    ASSERT_TRUE(run.ended) << run.output;
    EXPECT_NE(run.output.find("LOGIN"), std::string::npos);
    EXPECT_EQ(run.error, "");
  }
}

}  // namespace
}  // namespace kepla::program
