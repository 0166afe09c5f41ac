#include "screen/terminal/terminal_check.h"

#include <cstdlib>

// curses and term.h last: term.h defines a macro for every capability name.
#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace kepla::screen {

namespace {

constexpr const char* kRedirected =
    "start kepla from a terminal, with its input and output not redirected";

// The terminal type as the message shows it: control characters become
// '?', so that the message stays one line whatever TERM holds.
std::string shown(const char* term) {
  std::string text;
  for (const char* c = term; *c; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    text += byte < 0x20 || byte == 0x7f ? '?' : *c;
  }
  return "'" + text + "'";
}

bool has_string(const char* capability) {
  const char* value = tigetstr(capability);
  return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

}  // namespace

std::string terminal_type_problem(const char* term) {
  if (term == nullptr || *term == '\0')
    return "TERM is not set: set it to the type of your terminal (for example TERM=xterm-256color)";
  // The description is read into a terminal of its own, which replaces the
  // one in use (if any) only until it is freed; the terminal's settings are
  // not touched. A generic type (such as "unknown") fails like a missing one.
  TERMINAL* const in_use = cur_term;
  int status = 0;
  if (setupterm(term, STDOUT_FILENO, &status) != OK) {
    if (status == -1)
      return "no terminfo database was found: install ncurses-base, or set TERMINFO to the "
             "directory of the terminal descriptions";
    return "the terminal type " + shown(term) +
           " in TERM is unknown to terminfo, or too generic: set TERM to the type of your terminal "
           "(for example "
           "TERM=xterm-256color), or install its description (ncurses-term)";
  }
  const bool can_address = has_string("cup");
  del_curterm(set_curterm(in_use));
  if (!can_address)
    return "the terminal type " + shown(term) +
           " in TERM cannot move the cursor: run kepla in a full-screen terminal (such as xterm, "
           "tmux or the Linux console) with TERM set to its type";
  return {};
}

std::string terminal_problem() {
  if (!isatty(STDIN_FILENO)) return std::string("standard input is not a terminal: ") + kRedirected;
  if (!isatty(STDOUT_FILENO))
    return std::string("standard output is not a terminal: ") + kRedirected;
  return terminal_type_problem(std::getenv("TERM"));
}

}  // namespace kepla::screen
