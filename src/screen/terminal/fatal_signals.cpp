/*
 * Puts the terminal back when a fatal signal ends the program. arm_fatal_signals looks up the
 * reset strings beforehand, which a handler may not do, and leaves the bytes, the modes and the
 * descriptor in globals for on_fatal_signal. g_armed guards these: arming clears it first and sets
 * it last, so the handler finds them complete or leaves them alone.
 */
#include "screen/terminal/fatal_signals.h"

#include <array>
#include <csignal>
#include <cstddef>
#include <cstring>

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace kepla::screen {

namespace {

constexpr std::array<int, 8> kFatalSignals = {SIGSEGV, SIGBUS,  SIGFPE, SIGILL,
                                              SIGABRT, SIGTERM, SIGHUP, SIGQUIT};

// What the handler uses, written only while no handler is armed.
constexpr std::size_t kResetSize = 256;
char g_reset[kResetSize];
std::size_t g_reset_length = 0;
termios g_modes{};
int g_fd = -1;
volatile std::sig_atomic_t g_armed = 0;

struct sigaction g_previous[kFatalSignals.size()];
bool g_installed[kFatalSignals.size()] = {};

// Appends the terminal description's string capability name, without its
// padding marks ("$<5>"), which only tputs understands.
void append_capability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return;
  for (const char* at = value; *at != '\0'; ++at) {
    if (at[0] == '$' && at[1] == '<') {
      const char* end = std::strchr(at, '>');
      if (end != nullptr) {
        // The loop's own increment then steps past the '>'; a mark without one is copied as
        // ordinary text.
        at = end;
        continue;
      }
    }
    if (g_reset_length < kResetSize) g_reset[g_reset_length++] = *at;
  }
}

void on_fatal_signal(int sig) {
  if (g_armed) {
    // Cleared first, so that a second fatal signal during the restoring goes straight on to the
    // default action.
    g_armed = 0;
    std::size_t written = 0;
    while (written < g_reset_length) {
      const ssize_t n = write(g_fd, g_reset + written, g_reset_length - written);
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
    tcsetattr(g_fd, TCSAFLUSH, &g_modes);
  }
  std::signal(sig, SIG_DFL);
  // The signal is blocked while its own handler runs, so the raised one takes effect on return and
  // the parent sees a death by that signal.
  std::raise(sig);
}

}  // namespace

void arm_fatal_signals(int fd, const termios& modes) {
  g_armed = 0;
  g_reset_length = 0;
  // Attributes off, cursor shown, keypad mode left, full-screen mode left.
  for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"}) append_capability(name);
  g_modes = modes;
  g_fd = fd;
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    // On a second arming the action in place is this handler itself; saving it would lose the one
    // disarm_fatal_signals has to put back.
    if (g_installed[i]) continue;
    struct sigaction current {};
    if (sigaction(kFatalSignals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
      continue;
    struct sigaction handler {};
    handler.sa_handler = on_fatal_signal;
    sigemptyset(&handler.sa_mask);
    if (sigaction(kFatalSignals[i], &handler, &g_previous[i]) == 0) g_installed[i] = true;
  }
  g_armed = 1;
}

void disarm_fatal_signals() {
  g_armed = 0;
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    if (!g_installed[i]) continue;
    sigaction(kFatalSignals[i], &g_previous[i], nullptr);
    g_installed[i] = false;
  }
}

}  // namespace kepla::screen
