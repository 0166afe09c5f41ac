/*
 * Turns colour texts into numbers and back. A colour's index in kNames is its number, with 8 added
 * for bright, and both directions rest on that table. ColourSpec::apply cuts a list at its commas
 * and hands each piece to parse_colour, while text writes all five pairs in full, so that apply
 * can read them back.
 */
#include "screen/colour.h"

#include <cctype>

namespace kepla::screen {

namespace {

constexpr std::string_view kNames[8] = {"N", "B", "G", "BG", "R", "RB", "GR", "W"};

// Drops blanks inside the text too, so "W + / B" reads as "W+/B".
std::string trimmed_upper(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return out;
}

// One colour such as "W+", "GR", "N": its number, or -1.
int parse_one(std::string_view text) {
  bool bright = false;
  if (!text.empty() && text.back() == '+') {
    bright = true;
    text.remove_suffix(1);
  }
  if (!text.empty() && text.front() == '+') {
    bright = true;
    text.remove_prefix(1);
  }
  // "GB" and "BR" are the same colours as "BG" and "RB".
  if (text == "GB") text = "BG";
  if (text == "BR") text = "RB";
  if (text == "RG") text = "GR";
  for (int i = 0; i < 8; ++i) {
    if (text == kNames[i]) return i + (bright ? 8 : 0);
  }
  return -1;
}

}  // namespace

std::optional<Colour> parse_colour(std::string_view text) {
  std::string t = trimmed_upper(text);
  if (t.empty()) return std::nullopt;
  std::string_view v = t;
  std::size_t slash = v.find('/');
  int fg = parse_one(v.substr(0, slash));
  // Without a slash the background is 0, but an empty part after one gives -1, so "W/" is no pair.
  int bg = slash == std::string_view::npos ? 0 : parse_one(v.substr(slash + 1));
  if (fg < 0 || bg < 0) return std::nullopt;
  return Colour{static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg)};
}

std::string colour_text(Colour colour) {
  auto one = [](int c) {
    std::string s(kNames[c & 7]);
    if (c & 8) s += '+';
    return s;
  };
  return one(colour.foreground) + "/" + one(colour.background);
}

void ColourSpec::apply(std::string_view text) {
  std::size_t index = 0;
  while (index < pairs.size()) {
    std::size_t comma = text.find(',');
    if (auto colour = parse_colour(text.substr(0, comma))) pairs[index] = *colour;
    // The index moves on even when a piece is refused, so "W+/B,,R" sets pairs 0 and 2 and leaves
    // 1 alone.
    ++index;
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
}

std::string ColourSpec::text() const {
  std::string out;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (i > 0) out += ',';
    out += colour_text(pairs[i]);
  }
  return out;
}

}  // namespace kepla::screen
