/*
 * Converts between UTF-8 bytes and code points, and measures how many cells a code point takes.
 * Decoding goes through decode_one, which accepts or refuses one sequence at a time; glyphs_of
 * turns refused bytes into single glyphs, so no input byte stops it. Widths come from binary
 * searches in two range tables. The conversion is not an exact round trip: a control character 24
 * decodes to an arrow, which utf8_of writes as three bytes.
 */
#include "screen/glyph.h"

#include <algorithm>

namespace kepla::screen {

namespace {

// The code-page glyphs that the system writes as single characters.
char32_t code_page_glyph(char32_t c) {
  // 251 is missing here on purpose of the encoding: as a lone byte it is no UTF-8 and glyphs_of
  // maps it, while code point 251 decoded from two bytes is the letter û and must stay so.
  switch (c) {
    case 24: return U'↑';
    case 25: return U'↓';
    case 26: return U'→';
    case 27: return U'←';
    default: return c;
  }
}

// Length of the UTF-8 sequence that starts at text[i] and its code point;
// 0 when the bytes there are no well-formed sequence.
std::size_t decode_one(std::string_view text, std::size_t i, char32_t& out) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b0 = byte(i);
  // The leading bits give the length: 110 starts two bytes, 1110 three, 11110 four. A continuation
  // byte (10...) matches none of them and gets 0.
  std::size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
  // Checked before the continuation bytes are read, so a sequence cut off at the end of the text
  // is refused instead of read past its end.
  if (len == 0 || i + len > text.size()) return 0;
  if (len == 1) {
    out = b0;
    return 1;
  }
  // Strips the length marker from the lead byte: for len 3 the mask is 0x0F, which leaves its four
  // payload bits. Each continuation byte then adds six more.
  char32_t c = b0 & (0x7F >> len);
  for (std::size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  // Smallest code point that needs each length, indexed by len. It exposes overlong forms: the
  // bytes C0 80 decode to 0, which is below 0x80, and are refused.
  static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kMinimum[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  out = c;
  return len;
}

// Both ends belong to the range.
struct Range {
  char32_t first;
  char32_t last;
};

// Characters that take no cell: combining marks, zero-width spaces and
// joiners, direction marks, variation selectors.
constexpr Range kZeroWidth[] = {
    {0x0300, 0x036F},   {0x0483, 0x0489},   {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5},   {0x05C7, 0x05C7},   {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
    {0x06D6, 0x06DC},   {0x06DF, 0x06E4},   {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0711, 0x0711},
    {0x0730, 0x074A},   {0x0900, 0x0902},   {0x093A, 0x093A}, {0x093C, 0x093C}, {0x0941, 0x0948},
    {0x094D, 0x094D},   {0x0951, 0x0957},   {0x0962, 0x0963}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A},
    {0x0E47, 0x0E4E},   {0x1AB0, 0x1AFF},   {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x202A, 0x202E},
    {0x2060, 0x2064},   {0x20D0, 0x20FF},   {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF},
    {0xE0001, 0xE007F}, {0xE0100, 0xE01EF},
};

// Characters that take two cells: East Asian wide and full-width
// characters, and the emoji that terminals show as pictures.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},
    {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4},
    {0x17000, 0x18AFF}, {0x1B000, 0x1B2FF}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F202}, {0x1F210, 0x1F23B},
    {0x1F240, 0x1F248}, {0x1F250, 0x1F251}, {0x1F260, 0x1F265}, {0x1F300, 0x1F320},
    {0x1F32D, 0x1F335}, {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393}, {0x1F3A0, 0x1F3CA},
    {0x1F3CF, 0x1F3D3}, {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E},
    {0x1F440, 0x1F440}, {0x1F442, 0x1F4FC}, {0x1F4FF, 0x1F53D}, {0x1F54B, 0x1F54E},
    {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A}, {0x1F595, 0x1F596}, {0x1F5A4, 0x1F5A4},
    {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC}, {0x1F6D0, 0x1F6D2},
    {0x1F6D5, 0x1F6D7}, {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7EB},
    {0x1F90C, 0x1F93A}, {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FAFF},
    {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

template <std::size_t N>
bool in_ranges(const Range (&ranges)[N], char32_t c) {
  const Range* end = ranges + N;
  // Finds the first range that starts after c, so the one before it is the only range that can
  // hold c. This needs the table sorted by first and without overlaps; a new entry must go in its
  // place. For 0x0484 the search stops at 0x0591, and the range before it, 0x0483 to 0x0489, holds
  // it.
  const Range* it =
      std::upper_bound(ranges, end, c, [](char32_t v, const Range& r) { return v < r.first; });
  return it != ranges && c <= (it - 1)->last;
}

}  // namespace

int glyph_width(char32_t glyph) {
  // Neither table has an entry below 0x300, so common Latin text skips both searches. Control
  // characters count as one cell here as well.
  if (glyph < 0x300) return 1;
  if (in_ranges(kZeroWidth, glyph)) return 0;
  return in_ranges(kWide, glyph) ? 2 : 1;
}

std::size_t utf8_length(std::string_view text, std::size_t at) {
  char32_t ignored = 0;
  return decode_one(text, at, ignored);
}

std::u32string glyphs_of(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    std::size_t len = decode_one(text, i, c);
    if (len == 0) {
      // Only one byte is consumed, so decoding resumes at the very next byte and a good character
      // after a broken one is still recognised. The byte's value becomes the code point, as in
      // Latin-1.
      unsigned char b = static_cast<unsigned char>(text[i]);
      out.push_back(b == 251 ? U'√' : char32_t{b});
      ++i;
    } else {
      out.push_back(code_page_glyph(c));
      i += len;
    }
  }
  return out;
}

std::string utf8_of(char32_t c) {
  std::string out;
  // The size of the code point picks one to four bytes; the lead byte carries the top bits and
  // each further byte six bits. For é, 0xE9, the lead is 0xC0 | 3 = C3 and the second byte 0x80 |
  // 0x29 = A9.
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return out;
}

std::string utf8_of(std::u32string_view glyphs) {
  std::string out;
  for (char32_t c : glyphs) out += utf8_of(c);
  return out;
}

}  // namespace kepla::screen
