/*
 * Paints windows in layers, each over the one before: shadow, cleared rectangle, frame, and then
 * the title over the top frame line.
 */
#include "frame/window.h"

#include <string>

#include "screen/format.h"
#include "screen/screen.h"
#include "value/substitution.h"

namespace kepla::frame {

using value::substitute;

void draw_window(int top, int left, int bottom, int right, std::string_view colour, int kind) {
  screen::set_colour(substitute("&p_colshade."));
  // For a window at rows 2-14, columns 1-35 this fills rows 3-15, columns 2-36; the window then
  // covers all but the lower and right edge.
  screen::clear_region(top + 1, left + 1, bottom + 1, right + 1);
  screen::set_colour(colour);
  screen::clear_region(top, left, bottom, right);
  screen::draw_box(top, left, bottom, right, kind);
}

void window_title(int row, int col, std::string_view title, int kind) {
  const bool double_line = kind == screen::kDoubleLine;
  screen::say(row, col, double_line ? "╡" : "┤");
  screen::say(row, col + 1, title);
  screen::say(row, col + 1 + screen::text_width(title), double_line ? "╞" : "├");
}

}  // namespace kepla::frame
