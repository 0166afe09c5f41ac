#include "frame/error_box.h"

#include <cmath>
#include <string>
#include <string_view>

#include "access/logon.h"
#include "frame/bell.h"
#include "frame/status_line.h"
#include "screen/format.h"
#include "screen/glyph.h"
#include "screen/screen.h"
#include "value/substitution.h"
#include "value/text.h"
#include "value/variables.h"

namespace kepla::frame {

using value::substitute;
using value::trim;

namespace {

constexpr int kServerMessageWidth = 45;
constexpr int kOwnMessageWidth = 60;
// What of it shows before " .... Hit Esc   " at column 64.
constexpr int kOwnMessageRoom = 64 - 5 - 7;

// The server's end-of-communication errors.
constexpr double kConnectionLost = 3113;
constexpr double kNotConnected = 3114;

// The program-wide M_LOST, when it is declared.
value::Value* lost_flag() { return value::program_variables().find("M_LOST"); }

// The whole of a message longer than its room on row 24, wrapped at blanks
// in a box over rows 20-23, columns 4-79 (two lines of 74 cells), so that
// no part of it is hidden while it waits for Esc. The caller puts the
// screen back.
void show_whole(std::string_view message, int room) {
  const std::string text = trim(message);
  if (screen::text_width(text) <= room) return;
  constexpr int kTop = 20, kLeft = 4, kBottom = 23, kRight = 79;
  constexpr int kWidth = kRight - kLeft - 1;
  screen::clear_region(kTop, kLeft, kBottom, kRight);
  screen::draw_box(kTop, kLeft, kBottom, kRight, screen::kSingleLine);
  std::u32string rest = screen::glyphs_of(text);
  for (int row = kTop + 1; row < kBottom && !rest.empty(); ++row) {
    std::size_t end = 0, blank = 0;
    for (int used = 0; end < rest.size(); ++end) {
      used += screen::text_width(screen::utf8_of(rest.substr(end, 1)));
      if (used > kWidth) break;
      if (rest[end] == U' ') blank = end;
    }
    if (end < rest.size() && blank > 0) end = blank;
    screen::say(row, kLeft + 1, screen::fit_text(screen::utf8_of(rest.substr(0, end)), kWidth));
    rest.erase(0, end);
    while (!rest.empty() && rest.front() == U' ') rest.erase(0, 1);
  }
}

// Shows a layer error's message on row 24 and waits for Esc.
void show_own_error(std::string_view message) {
  screen::set_colour(substitute("&p_colerr."));
  BELL();
  screen::clear_region(24, 5, 24, 79);
  show_whole(message, kOwnMessageRoom);
  screen::say(24, 5, " Error:" + screen::fit_text(trim(message), kOwnMessageWidth));
  screen::say(24, 64, kHitEsc);
  wait_for_esc();
}

}  // namespace

bool KEP_ERROR() {
  const screen::ScreenImage saved = screen::save_screen();
  const std::string remembered = screen::set_colour();
  const double number = access::O_ERRNO().number_or_zero();
  if (number != 0) {
    if (std::fabs(number) == kConnectionLost || std::fabs(number) == kNotConnected) if (value::Value* lost = lost_flag()) *lost = value::Value(true);
    const std::string message(access::O_ERRMESS().text_or_empty());
    if (number > 0) {
      screen::set_colour(substitute("&p_colbott."));
      BELL();
      screen::clear_region(24, 5, 24, 79);
      show_whole(message, kServerMessageWidth);
      screen::say(24, 20, screen::fit_text(message, kServerMessageWidth));
      screen::say(24, 64, kHitEsc);
      wait_for_esc();
    } else {
      show_own_error(message);
    }
    access::O_ERRCLEAR();
  }
  screen::restore_screen(saved);
  screen::set_colour(remembered);
  return true;
}

bool server_lost() {
  const value::Value* lost = lost_flag();
  return lost && lost->is_logical() && lost->logical();
}

void forget_server_lost() {
  if (value::Value* lost = lost_flag()) *lost = value::Value(false);
}

bool refused_without_logon() {
  if (access::has_logon()) return false;
  const screen::ScreenImage saved = screen::save_screen();
  const std::string remembered = screen::set_colour();
  // The text is passed directly and no error state is set, so there is nothing to clear
  // afterwards.
  show_own_error("ORA-01012: not logged on");
  screen::restore_screen(saved);
  screen::set_colour(remembered);
  return true;
}

}  // namespace kepla::frame
