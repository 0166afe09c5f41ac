/*
 * Sounds the bell or flips its switch, both by way of the program variable P_BELL_ON.
 */
#include "frame/bell.h"

#include <string>

#include "screen/screen.h"
#include "value/substitution.h"
#include "value/variables.h"

namespace kepla::frame {

using value::substitute;

bool BELL() {
  if (value::program_variables().at("P_BELL_ON").logical_or_false()) {
    screen::set_cursor_position(0, 0);
    screen::sound_bell();
  }
  return true;
}

bool BELL_SET() {
  // Read before P_COLBOTT is set, for the last set_colour to bring back.
  const std::string remembered = screen::set_colour();
  value::Value& bell_on = value::program_variables().at("P_BELL_ON");
  // logical_or_false makes a switch without a logical value count as off.
  bell_on = value::Value(!bell_on.logical_or_false());
  screen::set_colour(substitute("&p_colbott."));
  screen::say(24, 75, bell_on.logical() ? "BELL" : "    ");
  screen::set_colour(remembered);
  return true;
}

}  // namespace kepla::frame
