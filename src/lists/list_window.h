// The parts the list screens (Tables, Views, Users) draw alike: the list
// window down the left of the screen, the key options box beneath it with
// the lines every one of them shows, and the creator window of the Tables
// and Views screens. All in P_COLAWIND with single frames, which stays the
// current colour.
#pragma once

#include <string_view>

namespace kepla::lists {

// The list window: rows 2 to 14, columns 1 to 35, with its shadow, the
// title at title_col, the inside cleared.
void draw_list_window(int title_col, std::string_view title);

// The key options box at rows 16 to 21, columns 1 to 35, cleared, with a
// shadow when shadowed, titled "Key Options", with the lines
// "Esc - Back Out", "↑ Up" and "↓ Down".
void draw_key_options(bool shadowed);

// The creator window: rows 2 to 4, columns 40 to 75, with its shadow,
// titled "Creator".
void draw_creator_window();

}  // namespace kepla::lists
