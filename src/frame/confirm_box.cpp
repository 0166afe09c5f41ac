/*
 * Asks for a confirmation on top of the current screen: it saves what the box will change, draws
 * it, waits for one of two keys and puts everything back.
 */
#include "frame/confirm_box.h"

#include <string>

#include "screen/input.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "value/substitution.h"

namespace kepla::frame {

using value::substitute;

int confirm_box(std::string_view first_line, std::string_view second_line, int first_col) {
  const screen::ScreenImage covered = screen::save_screen(15, 10, 18, 32);
  // This call sets the box's colour and returns the one before it; the second set_colour would
  // return only the box's.
  const std::string remembered = screen::set_colour(substitute("&p_colerrbo."));
  const bool cursor_was_shown = screen::cursor_shown();
  screen::clear_region(15, 10, 18, 32);
  screen::draw_box(15, 10, 18, 32, screen::kDoubleLine);
  screen::set_colour(substitute("&p_colerrme."));
  screen::say(16, first_col, first_line);
  screen::say(17, 12, second_line);
  screen::set_cursor(0);
  // The key is returned without being acted on; the caller decides.
  int key = screen::wait_key();
  while (key != screen::kEnter && key != screen::kEsc) key = screen::wait_key();
  screen::restore_screen(15, 10, 18, 32, covered);
  screen::set_colour(remembered);
  screen::set_cursor(cursor_was_shown ? 1 : 0);
  return key;
}

}  // namespace kepla::frame
