// Texts and glyphs: UTF-8 bytes turned into the code points the screen
// cells hold, and back, and how many cells a glyph takes. The control
// characters 24, 25, 26, 27 and the single byte 251 stand for the code-page
// glyphs ↑ ↓ → ← √; other bytes that are no UTF-8 are read as Latin-1 (one
// glyph a byte).
//
// Widths follow the terminals' rule (as wcwidth gives it): a wide East Asian
// character or an emoji shown as a picture takes two cells, a combining mark
// or other zero-width character none, every other glyph one.
//
// Not here: fitting texts to a width (format.h), the cells (screen.h).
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

// The cells a glyph takes on the screen: 0, 1 or 2 (see above).
int glyph_width(char32_t glyph);

// What the cell right of a wide glyph holds: no glyph of its own, the
// right half of the glyph on its left. It lies beyond every code point.
inline constexpr char32_t kWideRight = 0x110000;

// The UTF-8 form of one glyph, and of several.
std::string utf8_of(char32_t glyph);
std::string utf8_of(std::u32string_view glyphs);

}  // namespace kepla::screen
