/*
 * Paints the empty working screen. The whole area is cleared first, so that the top and bottom
 * rows can then take their own colour, and the texts come last.
 */
#include "frame/frame.h"

#include "frame/window.h"
#include "screen/format.h"
#include "screen/screen.h"
#include "value/date.h"
#include "value/substitution.h"
#include "value/text.h"

namespace kepla::frame {

using value::substitute;

bool SCRDRAW(std::string_view screen_name, std::optional<std::string_view> block_yn) {
  screen::set_colour(substitute("&p_colback"));
  screen::clear_region(0, 0, 24, 79);
  screen::set_cursor_position(0, 0);
  screen::set_colour(substitute("&p_coltop."));
  screen::clear_region(0, 0, 0, 79);
  screen::clear_region(24, 0, 24, 79);
  screen::say(0, 70, value::date_to_text(value::Date::today()));
  // Held to columns 0-3, since the status label starts at column 4.
  screen::say(24, 0, screen::fit_text(screen_name, 4));
  screen::say(24, 4, "│Status:");
  // Only the argument's presence counts: any text given, even an empty one, leaves the title
  // window out.
  if (!block_yn) {
    draw_window(8, 26, 14, 54, substitute("&p_colwind."), screen::kDoubleLine);
    window_title(8, 35, "K E P L A", screen::kDoubleLine);
    screen::say(10, 27, "Database Management System");
    screen::say(12, 27, kMakersNotice);
  }
  return true;
}

}  // namespace kepla::frame
