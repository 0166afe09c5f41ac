// Small text helpers for the texts values hold: trimming, fitting to a
// width and upper-casing. They work on bytes and read no keys.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kepla::value {

// The text without leading and trailing blanks / without trailing blanks.
std::string trim(std::string_view text);
std::string trim_right(std::string_view text);

// True when the text holds only blanks (the empty text included).
bool is_blank(std::string_view text);

// The text cut to width characters, or padded with blanks to width.
std::string pad_cut(std::string_view text, std::size_t width);

// The text with ASCII letters turned to upper case.
std::string upper(std::string_view text);

}  // namespace kepla::value
