// The confirmation box: a double-line box at rows 15-18, columns 10-32 in
// P_COLERRBO, without shadow, with two texts in P_COLERRME, that waits for
// Enter or Esc. The exit of the program and every drop action ask through
// it.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kepla::frame {

// naming: lines that name what is confirmed (a drop's object), written
// from row 15 upwards: the box then starts that many rows higher and is as
// wide as its widest line needs (up to column 79, a longer line cut).
//
// Saves rows 15-18, columns 10-32; clears them in P_COLERRBO and frames
// them with a double line; writes first_line at row 16, column first_col
// (11 or 12) and second_line at row 17 column 12 in P_COLERRME (the system's
// texts are 20 characters); hides the cursor and reads keys until Enter or
// Esc (every other key, F3 included, is discarded, and no key action runs).
// Then puts the saved area, the colour and the cursor's visibility back as
// they were. Returns the key that closed the box: screen::kEnter or
// screen::kEsc.
int confirm_box(std::string_view first_line, std::string_view second_line, int first_col = 12,
                std::span<const std::string> naming = {});

}  // namespace kepla::frame
