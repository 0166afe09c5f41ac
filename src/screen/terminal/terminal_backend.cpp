#include "screen/terminal/terminal_backend.h"

#include <array>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "screen/backend.h"
#include "screen/glyph.h"
#include "screen/key_wait.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "screen/terminal/fatal_signals.h"
#include "screen/terminal/terminal_check.h"

// curses last: its macros must not reach the runtime's own headers.
#include <curses.h>
#include <langinfo.h>

namespace kepla::screen {

namespace {

// Whether curses owns the terminal: the exit paths end it once (a fatal
// signal restores the terminal through fatal_signals.h).
bool g_curses_active = false;

void end_curses() {
  if (g_curses_active) {
    g_curses_active = false;
    disarm_fatal_signals();
    endwin();
  }
}

// The terminal's colour number of a runtime colour (0-7 of the PC order:
// black, blue, green, cyan, red, magenta, brown, white).
constexpr std::array<short, 8> kAnsiOfPc = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                            COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

bool locale_is_utf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

class TerminalBackend : public Backend {
 public:
  TerminalBackend() {
    std::setlocale(LC_ALL, "");
    if (!locale_is_utf8()) std::setlocale(LC_ALL, "C.UTF-8");
    termios modes{};
    const bool have_modes = tcgetattr(STDOUT_FILENO, &modes) == 0;
    initscr();
    g_curses_active = true;
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    // curses never waits for a key itself: a poll returns at once, and a
    // wait sleeps in look_for_input until the terminal sends something.
    nodelay(stdscr, TRUE);
    set_escdelay(25);
    if (has_colors()) start_color();
    many_colours_ = has_colors() && COLORS >= 16;
    const char* term = std::getenv("TERM");
    linux_console_ = term && std::strncmp(term, "linux", 5) == 0;
    find_extended_keys();
    if (have_modes) arm_fatal_signals(STDOUT_FILENO, modes);
    static bool exit_hook = false;
    if (!exit_hook) {
      std::atexit(end_curses);
      exit_hook = true;
    }
    invalidate();
  }

  ~TerminalBackend() override { end_curses(); }

  void present() override {
    if (too_small()) {
      if (!showing_message_) {
        erase();
        std::string message = "KEPLA needs a terminal of at least 80 columns and 25 rows";
        mvaddnstr(0, 0, message.c_str(), COLS);
        curs_set(0);
        refresh();
        showing_message_ = true;
      }
      return;
    }
    if (showing_message_) {
      showing_message_ = false;
      invalidate();
    }
    if (shown_valid_ && shown_generation_ == screen_generation()) return;
    shown_generation_ = screen_generation();
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        Cell cell = cell_at(r, c);
        Cell& shown = shown_[static_cast<std::size_t>(r * kColumns + c)];
        if (shown_valid_ && shown == cell) continue;
        // The second cell of a wide glyph is drawn with the glyph.
        if (cell.glyph != kWideRight) draw_cell(r, c, cell);
        shown = cell;
      }
    }
    shown_valid_ = true;
    curs_set(cursor_shown() ? 1 : 0);
    move(cursor_row(), cursor_col());
    refresh();
  }

  int read_key(KeyWait wait) override {
    for (;;) {
      // What curses already holds (the rest of a sequence, a resize) comes
      // first; only when it has nothing does a wait sleep on the terminal.
      wint_t ch = 0;
      int kind = wget_wch(stdscr, &ch);
      if (kind == ERR) {
        if (wait == KeyWait::poll) return 0;
        if (look_for_input(STDIN_FILENO, KeyWait::block) == Input::closed) end_on_hang_up();
        continue;
      }
      if (kind == KEY_CODE_YES && ch == KEY_RESIZE) {
        invalidate();
        present();
        if (wait == KeyWait::poll) return 0;
        continue;
      }
      // Keys typed while the screen cannot be read are not meant.
      if (too_small()) {
        if (wait == KeyWait::poll) return 0;
        continue;
      }
      int code = kind == KEY_CODE_YES ? decode_function(static_cast<int>(ch)) : decode_char(ch);
      if (code != 0) return code;
      if (wait == KeyWait::poll) return 0;
    }
  }

  void bell() override { beep(); }

 private:
  static bool too_small() { return LINES < kRows || COLS < kColumns; }

  // The terminal is gone while the program waits for a key: no key can come
  // any more, so the program ends as a hang-up ends it, also where SIGHUP
  // is ignored (rather than looking for keys for ever).
  [[noreturn]] static void end_on_hang_up() {
    std::raise(SIGHUP);
    std::exit(128 + SIGHUP);
  }

  void invalidate() {
    shown_valid_ = false;
    clearok(stdscr, TRUE);
  }

  void find_extended_keys() {
    // Ctrl with arrows and paging keys: extended key names whose codes
    // ncurses gives out per terminal description.
    const std::pair<const char*, int> names[] = {
        {"kLFT5", kCtrlLeft}, {"kRIT5", kCtrlRight}, {"kPRV5", kCtrlPgUp},
        {"kNXT5", kCtrlPgDn}, {"kHOM5", kCtrlHome},  {"kEND5", kCtrlEnd}};
    for (const auto& [name, code] : names) {
      char* sequence = tigetstr(name);
      if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) continue;
      int key = key_defined(sequence);
      if (key > 0) extended_[key] = code;
    }
  }

  int decode_function(int key) const {
    if (auto it = extended_.find(key); it != extended_.end()) return it->second;
    switch (key) {
      case KEY_UP: return kUp;
      case KEY_DOWN: return kDown;
      case KEY_LEFT: return kLeft;
      case KEY_RIGHT: return kRight;
      case KEY_PPAGE: return kPgUp;
      case KEY_NPAGE: return kPgDn;
      case KEY_HOME: case KEY_A1: case KEY_FIND: return kHome;
      case KEY_END: case KEY_C1: case KEY_SELECT: return kEnd;
      case KEY_IC: return kIns;
      case KEY_DC: return kDel;
      case KEY_BACKSPACE: return kBackspace;
      case KEY_ENTER: return kEnter;
      case KEY_BTAB: return kTab;
      default: break;
    }
    if (key >= KEY_F(1) && key <= KEY_F(24)) {
      int n = key - KEY_F0;
      if (n <= 10) return function_key(n);
      // The Linux console sends Shift+F1..F10 as F11..F20; xterm, tmux and
      // screen send them as F13..F22.
      if (linux_console_) return n <= 20 ? function_key(n - 10, true) : 0;
      if (n <= 12) return function_key(n);
      return n <= 22 ? function_key(n - 12, true) : 0;
    }
    return 0;
  }

  static int decode_char(wint_t ch) {
    if (ch == 127) return kBackspace;
    if (ch == '\n') return kEnter;
    return static_cast<int>(ch);
  }

  void draw_cell(int row, int col, const Cell& cell) {
    attr_t attrs = A_NORMAL;
    int pair = 0;
    if (has_colors()) {
      int fg = kAnsiOfPc[cell.colour.foreground & 7];
      int bg = kAnsiOfPc[cell.colour.background & 7];
      if (many_colours_) {
        if (cell.colour.foreground & 8) fg += 8;
        if (cell.colour.background & 8) bg += 8;
      } else if (cell.colour.foreground & 8) {
        attrs |= A_BOLD;
      }
      pair = alloc_pair(fg, bg);
      if (pair < 0) pair = 0;
    } else if (cell.colour.background != 0) {
      attrs |= A_REVERSE;
    }
    wchar_t text[2] = {static_cast<wchar_t>(cell.glyph < 32 ? U' ' : cell.glyph), 0};
    cchar_t cc;
    setcchar(&cc, text, attrs, static_cast<short>(pair & 0x7FFF), &pair);
    mvadd_wch(row, col, &cc);
  }

  std::array<Cell, kRows * kColumns> shown_{};
  bool shown_valid_ = false;
  std::uint64_t shown_generation_ = 0;
  bool showing_message_ = false;
  bool many_colours_ = false;
  bool linux_console_ = false;
  std::map<int, int> extended_;
};

}  // namespace

bool use_terminal_backend() {
  if (!terminal_problem().empty()) return false;
  use_backend(std::make_unique<TerminalBackend>());
  return true;
}

}  // namespace kepla::screen
