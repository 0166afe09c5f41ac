/*
 * Turns numbers and tagged values into plain text, and cuts or pads text to an exact number of
 * screen cells. value_text hands numbers to number_text, and fit_text decodes UTF-8, lets
 * fit_glyphs do the cutting and padding, then encodes the result again. Widths are counted in
 * cells, not bytes or characters.
 */
#include "screen/format.h"

#include <cmath>
#include <cstdio>

#include "screen/glyph.h"

namespace kepla::screen {

std::string number_text(double number) {
  if (!std::isfinite(number)) return "*";
  char buffer[64];
  if (std::fabs(number) < 1e15 && number == std::floor(number)) {
    std::snprintf(buffer, sizeof buffer, "%.0f", number);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.10f", number);
    std::string s = buffer;
    if (s.find('.') != std::string::npos) {
      while (!s.empty() && s.back() == '0') s.pop_back();
      if (!s.empty() && s.back() == '.') s.pop_back();
    }
    // A tiny negative number leaves only its sign: -0.00000000001 prints as "-0.0000000000", loses
    // its zeros and point, and must not show as "-0".
    if (s == "-0") s = "0";
    return s;
  }
  std::string s = buffer;
  if (s == "-0") s = "0";
  return s;
}

std::string value_text(const value::Value& v) {
  switch (v.kind()) {
    case value::Kind::text: return v.text();
    case value::Kind::number: return number_text(v.number());
    case value::Kind::date: return value::date_to_text(v.date());
    case value::Kind::logical: return v.logical() ? "T" : "F";
    default: return "";
  }
}

std::u32string fit_glyphs(std::u32string_view glyphs, int width, bool right) {
  std::u32string out;
  if (width <= 0) return out;
  int used = 0;
  for (char32_t c : glyphs) {
    const int w = glyph_width(c);
    if (w == 0) continue;
    // Stops before a wide glyph that would be halved: two wide glyphs in width 3 give one glyph
    // and one blank. used thus stays within width, so pad cannot wrap around.
    if (used + w > width) break;
    out.push_back(c);
    used += w;
  }
  const std::size_t pad = static_cast<std::size_t>(width - used);
  if (right) {
    out.insert(0, pad, U' ');
  } else {
    out.append(pad, U' ');
  }
  return out;
}

std::string fit_text(std::string_view text, int width, bool right) {
  return utf8_of(fit_glyphs(glyphs_of(text), width, right));
}

int text_width(std::string_view text) {
  int width = 0;
  for (char32_t c : glyphs_of(text)) width += glyph_width(c);
  return width;
}

}  // namespace kepla::screen
