// Esc stops a long statement of a screen. While a BreakOnEsc lives,
// the server's work on the current logon looks for Esc now and then
// (screen::escape_pressed, which keeps any other key for later) and
// interrupts itself on it (O_BREAK): the statement, or the fetch at work,
// then fails with ORA-01013, which its caller shows. Between two calls on
// the logon nothing is looked at. Scopes nest: the look ends with the
// outermost.
#pragma once

namespace kepla::frame {

class BreakOnEsc {
 public:
  BreakOnEsc();
  ~BreakOnEsc();
  BreakOnEsc(const BreakOnEsc&) = delete;
  BreakOnEsc& operator=(const BreakOnEsc&) = delete;
};

}  // namespace kepla::frame
