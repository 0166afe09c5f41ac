/*
 * Draws the fixed windows that the list screens share, each as a frame first and its title and
 * text over it.
 */
#include "lists/list_window.h"

#include <string>

#include "frame/window.h"
#include "lists/working_variable.h"
#include "screen/screen.h"

namespace kepla::lists {

void draw_list_window(int title_col, std::string_view title) {
  frame::draw_window(2, 1, 14, 35, variable_text("P_COLAWIND"), screen::kSingleLine);
  frame::window_title(2, title_col, title, screen::kSingleLine);
  // The same rectangle that run_list_screen hands to choice_list; the two must move together.
  screen::clear_region(3, 2, 13, 34);
}

void draw_key_options(bool shadowed) {
  const std::string awind = variable_text("P_COLAWIND");
  if (shadowed) {
    frame::draw_window(16, 1, 21, 35, awind, screen::kSingleLine);
  } else {
    // draw_window always paints a shadow, so the plain box is cleared and framed here by hand.
    screen::set_colour(awind);
    screen::clear_region(16, 1, 21, 35);
    screen::draw_box(16, 1, 21, 35, screen::kSingleLine);
  }
  frame::window_title(16, 11, "Key Options", screen::kSingleLine);
  screen::say(17, 2, "Esc - Back Out");
  screen::say(18, 2, "\x18 Up");
  // The blank after \x19 also ends the escape; without it the D would be read as another hex
  // digit.
  screen::say(19, 2, "\x19 Down");
}

void draw_creator_window() {
  frame::draw_window(2, 40, 4, 75, variable_text("P_COLAWIND"), screen::kSingleLine);
  frame::window_title(2, 53, "Creator", screen::kSingleLine);
}

}  // namespace kepla::lists
