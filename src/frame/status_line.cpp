/*
 * Shows and clears status messages in a borrowed colour: both KEP_STATUS forms keep what
 * set_colour returns and set it again before they return.
 */
#include "frame/status_line.h"

#include <string>
#include <utility>

#include "frame/bell.h"
#include "screen/format.h"
#include "screen/input.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "value/substitution.h"
#include "value/text.h"

namespace kepla::frame {

using value::substitute;
using value::trim;

namespace {

// Columns 12 to 68; padding to the full width wipes the rest of a longer earlier message.
constexpr int kMessageWidth = 57;

StatusObserver& observer() {
  static StatusObserver current;
  return current;
}

}  // namespace

bool KEP_STATUS() {
  const std::string remembered = screen::set_colour(substitute("&p_colbott."));
  screen::clear_region(24, 12, 24, 70);
  screen::set_colour(remembered);
  return true;
}

bool KEP_STATUS(std::string_view message, std::string_view wait) {
  // Runs before any drawing or waiting, so the observer has the message even while Esc is still
  // awaited.
  if (observer()) observer()(message);
  const std::string remembered = screen::set_colour(substitute("&p_colbott."));
  BELL();
  screen::say(24, 12, screen::fit_text(trim(message), kMessageWidth));
  if (wait == "Y" || wait == "y") {
    screen::say(24, 64, kHitEsc);
    wait_for_esc();
    // Reaches column 79 because the 16-character prompt, starting at 64, covers columns 64 to 79.
    screen::clear_region(24, 12, 24, 79);
  }
  screen::set_colour(remembered);
  return true;
}

void wait_for_esc() {
  while (screen::wait_key() != screen::kEsc) {
  }
}

StatusObserver set_status_observer(StatusObserver next) {
  return std::exchange(observer(), std::move(next));
}

}  // namespace kepla::frame
