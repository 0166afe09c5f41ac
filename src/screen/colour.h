// Colours of the screen runtime: a colour pair (foreground/background, each
// one of the 16 colours N B G BG R RB GR W, "+" for the bright half), and a
// colour specification of five pairs: standard, enhanced, border,
// background, unselected, written as "W+/B,W+/B,N,N,B/W".
//
// This module parses and writes those texts; it knows nothing of the screen.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kepla::screen {

// A colour number 0-15: 0 N (black), 1 B (blue), 2 G (green), 3 BG (cyan),
// 4 R (red), 5 RB (magenta), 6 GR (brown), 7 W (white); +8 is bright.
struct Colour {
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  friend bool operator==(const Colour&, const Colour&) = default;
};

// The pair a text such as "W+/B", "N/N", "W/R+" or "N" denotes (a missing
// background is N; case and surrounding blanks do not matter); nothing when
// the text is not a colour pair.
std::optional<Colour> parse_colour(std::string_view text);

// The pair as text in the form parse_colour reads: "W+/B", "N/N".
std::string colour_text(Colour colour);

// Positions of the pairs in a specification.
inline constexpr int kStandard = 0;
inline constexpr int kEnhanced = 1;
inline constexpr int kBorder = 2;
inline constexpr int kBackground = 3;
inline constexpr int kUnselected = 4;

struct ColourSpec {
  // The default specification "W/N,N/W,N/N,N/N,N/W".
  std::array<Colour, 5> pairs{Colour{7, 0}, Colour{0, 7}, Colour{0, 0}, Colour{0, 0},
                              Colour{0, 7}};

  // Take the pairs a specification text gives, in order. A pair that is
  // left out (a shorter text, or an empty place between commas) or that is
  // not a colour pair keeps its present value; pairs beyond the fifth are
  // ignored.
  void apply(std::string_view text);

  // The five pairs as a specification text, e.g. "W+/B,W+/B,N/N,N/N,B/W".
  std::string text() const;

  friend bool operator==(const ColourSpec&, const ColourSpec&) = default;
};

}  // namespace kepla::screen
