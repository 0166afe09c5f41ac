// The light-bar menu: items declared with menu_prompt, then chosen with
// menu_choose, as the main menu bar and the pull-downs of the system.
//
// Items are drawn when declared, in the standard colour of the
// specification current then; the highlighted item is drawn in that
// specification's enhanced colour. Up and Left go to the previous item,
// Down and Right to the next (no wrap), Home and End to the first and last;
// Enter chooses, Esc gives 0. Keys with an on_key action run it and the
// menu goes on. The chosen item stays highlighted.
#pragma once

#include <string_view>

#include "value/value.h"

namespace kepla::screen {

// Declare an item at row, col and draw it.
void menu_prompt(int row, int col, std::string_view text);

// Run the items declared since the last menu_choose, starting on item
// start (below 1 the first, above the count the last); forget them
// afterwards. Returns the chosen item's number (from 1), 0 on Esc or when
// no item was declared.
int menu_choose(int start);

// The same, starting on the item the variable's number names (a variable
// that is no number starts on the first); the result is also stored in the
// variable as a number.
int menu_choose(value::Value& variable);

// Forget declared items without running them.
void reset_menu();

}  // namespace kepla::screen
