// SCRDRAW: the frame every screen lives in (the background, the top bar on
// row 0 with today's date at columns 70-77, the status line on row 24 with
// the screen name and "│Status:"), and the title block of the main screen.
#pragma once

#include <optional>
#include <string_view>

namespace kepla::frame {

// The maker's notice on the third line of the title block (27 columns).
inline constexpr std::string_view kMakersNotice = " (C) The KEPLA Developers  ";

// Clears the whole screen in P_COLBACK, rows 0 and 24 in P_COLTOP; writes
// the date (date format of the run) at row 0 column 70, the first 4
// characters of screen_name (blank-padded) at row 24 column 0 and "│Status:"
// at row 24 column 4. Without block_yn (not passed) it also draws the title
// block: shadow rows 9-15, columns 27-55 in P_COLSHADE, a double-framed
// window rows 8-14, columns 26-54 in P_COLWIND titled "K E P L A", with
// "Database Management System" at row 10 and the maker's notice at row 12,
// column 27. Leaves P_COLTOP current, or P_COLWIND after a title block.
// Returns true.
bool SCRDRAW(std::string_view screen_name, std::optional<std::string_view> block_yn = std::nullopt);

}  // namespace kepla::frame
