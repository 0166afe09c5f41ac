// The terminal backend's check of a terminal type: the full-screen types
// of the terminfo database pass, whatever their colours; no type, an
// unknown or generic one, or one without cursor addressing is refused with
// its message.
#include "screen/terminal/terminal_check.h"

#include <gtest/gtest.h>

#include <string>

namespace kepla::screen {
namespace {

TEST(TerminalCheck, FullScreenTerminalTypesPass) {
  for (const char* term :
       {"xterm-256color", "xterm", "tmux-256color", "screen", "linux", "vt100", "vt220"}) {
    EXPECT_EQ(terminal_type_problem(term), "") << term;
  }
}

TEST(TerminalCheck, TypesThatCannotBeDrivenAreRefused) {
  const std::string unset =
      "TERM is not set: set it to the type of your terminal (for example TERM=xterm-256color)";
  const std::string unknown =
      "' in TERM is unknown to terminfo, or too generic: set TERM to the type of your terminal "
      "(for example "
      "TERM=xterm-256color), or install its description (ncurses-term)";
  const struct {
    const char* term;
    std::string message;
  } cases[] = {
      {nullptr, unset},
      {"", unset},
      {"kepla-no-such-terminal", "the terminal type 'kepla-no-such-terminal" + unknown},
      {"unknown", "the terminal type 'unknown" + unknown},
      {"dumb",
       "the terminal type 'dumb' in TERM cannot move the cursor: run kepla in a full-screen "
       "terminal (such as "
       "xterm, tmux or the Linux console) with TERM set to its type"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(terminal_type_problem(c.term), c.message) << (c.term ? c.term : "null");
  }
}

}  // namespace
}  // namespace kepla::screen
