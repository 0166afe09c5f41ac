#include "frame/error_box.h"

#include <cmath>
#include <string>
#include <string_view>

#include "access/logon.h"
#include "frame/bell.h"
#include "frame/status_line.h"
#include "screen/format.h"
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

// The server's end-of-communication errors.
constexpr double kConnectionLost = 3113;
constexpr double kNotConnected = 3114;

// The program-wide M_LOST, when it is declared.
value::Value* lost_flag() { return value::program_variables().find("M_LOST"); }

// Shows a layer error's message on row 24 and waits for Esc.
void show_own_error(std::string_view message) {
  screen::set_colour(substitute("&p_colerr."));
  BELL();
  screen::clear_region(24, 5, 24, 79);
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
  show_own_error("ORA-01012: not logged on");
  screen::restore_screen(saved);
  screen::set_colour(remembered);
  return true;
}

}  // namespace kepla::frame
