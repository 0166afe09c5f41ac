// Windows of the screens: a drop shadow one row lower and one column
// further right, the window rectangle cleared in its own colour, a single
// or double frame, and a title on the top frame line between "┤" and "├"
// (single) or "╡" and "╞" (double).
#pragma once

#include <string_view>

namespace kepla::frame {

// Clears rows top+1..bottom+1, columns left+1..right+1 in P_COLSHADE (the
// shadow), then makes the colour specification current, clears the
// rectangle and draws a frame of the given kind (screen::kSingleLine or
// screen::kDoubleLine) on it. The window's colour stays current.
void draw_window(int top, int left, int bottom, int right, std::string_view colour, int kind);

// Writes the title at row, col with its frame pieces before and after it
// ("┤title├" for a single frame, "╡title╞" for a double one), in the
// current colour; the title itself starts at col + 1.
void window_title(int row, int col, std::string_view title, int kind);

}  // namespace kepla::frame
