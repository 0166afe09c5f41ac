// The parts the list screens (Tables, Views, Users) draw alike: the list
// window down the left of the screen and the lines of the key options box
// beneath it that every one of them shows.
#pragma once

#include <string_view>

namespace kepla::browse {

// The list window: rows 2 to 14, columns 1 to 35, in P_COLAWIND with a
// single frame and its shadow, the title at title_col, the inside cleared.
// P_COLAWIND stays the current colour.
void draw_list_window(int title_col, std::string_view title);

// In the key options box (rows 16 to 21, columns 1 to 35, framed by the
// caller): its title and the lines "Esc - Back Out", "↑ Up" and "↓ Down",
// in the current colour.
void say_common_keys();

}  // namespace kepla::browse
