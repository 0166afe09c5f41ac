#include "frame/break_on_esc.h"

#include "access/control.h"
#include "screen/input.h"

namespace kepla::frame {

namespace {

// Runs inside the server's work, which no exception may unwind: a key that
// cannot be read (a key script used up, in the tests) counts as Esc, and
// the next wait for a key meets the failure again.
void break_on_esc() {
  bool stop = false;
  try {
    stop = screen::escape_pressed();
  } catch (...) {
    stop = true;
  }
  if (stop) access::O_BREAK();
}

// How many BreakOnEsc live: the check is set by the first and taken away
// by the last, so that scopes nest.
int g_scopes = 0;

}  // namespace

BreakOnEsc::BreakOnEsc() {
  if (g_scopes++ == 0) access::set_break_check(break_on_esc);
}

BreakOnEsc::~BreakOnEsc() {
  if (--g_scopes == 0) access::set_break_check(nullptr);
}

}  // namespace kepla::frame
