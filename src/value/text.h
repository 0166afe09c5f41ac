// Small text helpers for the texts values hold: trimming and upper-casing.
// They work on bytes and read no keys. Texts are fitted to a width by
// screen::fit_text (screen/format.h), by characters and cells, never here.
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

// The text with ASCII letters turned to upper case.
std::string upper(std::string_view text);

}  // namespace kepla::value
