// Small text helpers of the shell's screens: trimming and fitting texts to
// a width, and the wait for Esc with its prompt text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kepla::shell {

// The prompt shown at row 24 column 64 while a message waits for Esc.
inline constexpr std::string_view kHitEsc = " .... Hit Esc   ";

// The text without leading and trailing blanks / without trailing blanks.
std::string trim(std::string_view text);
std::string trim_right(std::string_view text);

// True when the text holds only blanks (the empty text included).
bool is_blank(std::string_view text);

// The text cut to width characters, or padded with blanks to width.
std::string pad_cut(std::string_view text, std::size_t width);

// The text with ASCII letters turned to upper case.
std::string upper(std::string_view text);

// Reads keys until Esc arrives; every other key is discarded and no key
// action runs.
void wait_for_esc();

}  // namespace kepla::shell
