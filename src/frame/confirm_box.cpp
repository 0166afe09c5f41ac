/*
 * Draws a modal box over the current screen and blocks until a key decides. The covered cells, the
 * colour and the cursor state are recorded before the box changes them and are put back after the
 * key loop. The caller therefore sees nothing but the returned key.
 */
#include "frame/confirm_box.h"

#include <algorithm>
#include <string>

#include "screen/format.h"
#include "screen/input.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "value/substitution.h"

namespace kepla::frame {

using value::substitute;

namespace {

constexpr int kTextColumn = 12;
constexpr int kLastColumn = 79;

}  // namespace

int confirm_box(std::string_view first_line, std::string_view second_line, int first_col,
                std::span<const std::string> naming) {
  int widest = 0;
  for (const std::string& line : naming) widest = std::max(widest, screen::text_width(line));
  // Two naming lines give top 13, so they fill rows 14 and 15, directly above first_line at row
  // 16.
  const int top = 15 - static_cast<int>(naming.size());
  // A widest line of 40 cells gives column 53, which leaves one blank cell before the frame. The
  // lower bound 32 keeps the usual width when the names are short or absent.
  const int right = std::clamp(kTextColumn + widest + 1, 32, kLastColumn);
  const screen::ScreenImage covered = screen::save_screen(top, 10, 18, right);
  // The box colour must be current before clear_region, which fills with it.
  const std::string remembered = screen::set_colour(substitute("&p_colerrbo."));
  const bool cursor_was_shown = screen::cursor_shown();
  screen::clear_region(top, 10, 18, right);
  screen::draw_box(top, 10, 18, right, screen::kDoubleLine);
  screen::set_colour(substitute("&p_colerrme."));
  for (std::size_t k = 0; k < naming.size(); ++k)
    screen::say(top + 1 + static_cast<int>(k), kTextColumn, screen::fit_text(naming[k], right - kTextColumn));
  screen::say(16, first_col, first_line);
  screen::say(17, kTextColumn, second_line);
  screen::set_cursor(0);
  int key = screen::wait_key();
  while (key != screen::kEnter && key != screen::kEsc) key = screen::wait_key();
  screen::restore_screen(top, 10, 18, right, covered);
  screen::set_colour(remembered);
  screen::set_cursor(cursor_was_shown ? 1 : 0);
  return key;
}

}  // namespace kepla::frame
