#include "screen/glyph.h"

namespace kepla::screen {

namespace {

// The code-page glyphs that the system writes as single characters.
char32_t code_page_glyph(char32_t c) {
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
  std::size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > text.size()) return 0;
  if (len == 1) {
    out = b0;
    return 1;
  }
  char32_t c = b0 & (0x7F >> len);
  for (std::size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kMinimum[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  out = c;
  return len;
}

}  // namespace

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
