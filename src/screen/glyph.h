// Texts and glyphs: UTF-8 bytes turned into the code points the screen
// cells hold, and back. The control characters 24, 25, 26, 27 and the
// single byte 251 stand for the code-page glyphs ↑ ↓ → ← √; other bytes that
// are no UTF-8 are read as Latin-1 (one glyph a byte).
//
// Not here: widths of East-Asian characters; every glyph takes one cell.
#pragma once

#include <string>
#include <string_view>

namespace kepla::screen {

// The glyphs of a UTF-8 text, one per character.
std::u32string glyphs_of(std::string_view text);

// The number of bytes of the well-formed UTF-8 character that starts at
// text[at], or 0 when the bytes there are no such character (a lone
// continuation byte, a cut or overlong sequence, a surrogate). at must lie
// inside text.
std::size_t utf8_length(std::string_view text, std::size_t at);

// The UTF-8 form of one glyph, and of several.
std::string utf8_of(char32_t glyph);
std::string utf8_of(std::u32string_view glyphs);

}  // namespace kepla::screen
