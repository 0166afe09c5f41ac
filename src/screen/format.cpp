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

std::string fit_text(const std::string& text, int width, bool right) {
  if (width <= 0) return "";
  std::u32string g = glyphs_of(text);
  std::size_t w = static_cast<std::size_t>(width);
  if (g.size() > w) {
    g.resize(w);
  } else if (right) {
    g.insert(0, w - g.size(), U' ');
  } else {
    g.append(w - g.size(), U' ');
  }
  return utf8_of(g);
}

}  // namespace kepla::screen
