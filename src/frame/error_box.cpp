#include "frame/error_box.h"

#include <string>

#include "access/logon.h"
#include "frame/bell.h"
#include "frame/status_line.h"
#include "screen/format.h"
#include "screen/screen.h"
#include "value/substitution.h"
#include "value/text.h"

namespace kepla::frame {

using value::substitute;
using value::trim;

namespace {

constexpr int kServerMessageWidth = 45;
constexpr int kOwnMessageWidth = 60;

}  // namespace

bool KEP_ERROR() {
  const screen::ScreenImage saved = screen::save_screen();
  const std::string remembered = screen::set_colour();
  const double number = access::O_ERRNO().number_or_zero();
  if (number != 0) {
    const std::string message(access::O_ERRMESS().text_or_empty());
    if (number > 0) {
      screen::set_colour(substitute("&p_colbott."));
      BELL();
      screen::clear_region(24, 5, 24, 79);
      screen::say(24, 20, screen::fit_text(message, kServerMessageWidth));
    } else {
      screen::set_colour(substitute("&p_colerr."));
      BELL();
      screen::clear_region(24, 5, 24, 79);
      screen::say(24, 5, " Error:" + screen::fit_text(trim(message), kOwnMessageWidth));
    }
    screen::say(24, 64, kHitEsc);
    wait_for_esc();
    access::O_ERRCLEAR();
  }
  screen::restore_screen(saved);
  screen::set_colour(remembered);
  return true;
}

}  // namespace kepla::frame
