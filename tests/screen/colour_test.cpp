/*
 * Parses colour pairs, writes them back as text, and updates a five-pair specification in place,
 * comparing each result with a fixed expectation.
 */
#include "screen/colour.h"

#include <gtest/gtest.h>

namespace kepla::screen {
namespace {

TEST(Colour, ParsesPairsOfTheSixteenColours) {
  // B counts 1, G 2, R 4 and W 7, N is 0, and a plus adds 8: GR+ gives 2 + 4 + 8 = 14. A lone N
  // gets background 0.
  struct Case {
    const char* text;
    int fg;
    int bg;
  } cases[] = {
      {"W+/B", 15, 1}, {"N/N", 0, 0},   {"N", 0, 0},     {"W/R+", 7, 12}, {"GR+/W", 14, 7},
      {"B+/BG", 9, 3}, {"RB/G", 5, 2},  {" w+ / b ", 15, 1}, {"N+/G", 8, 2}, {"R/W", 4, 7},
  };
  for (const Case& c : cases) {
    auto colour = parse_colour(c.text);
    ASSERT_TRUE(colour.has_value()) << c.text;
    EXPECT_EQ(colour->foreground, c.fg) << c.text;
    EXPECT_EQ(colour->background, c.bg) << c.text;
  }
}

TEST(Colour, RejectsTextsThatAreNoPair) {
  for (const char* text : {"", "X/B", "W/Q", "W++/B/"}) EXPECT_FALSE(parse_colour(text).has_value()) << text;
}

TEST(Colour, WritesPairsBackInTheFormItReads) {
  for (const char* text : {"W+/B", "N/N", "W/R+", "BG+/RB", "GR/N"}) {
    EXPECT_EQ(colour_text(*parse_colour(text)), text);
  }
}

TEST(ColourSpec, TakesFivePairsAndKeepsThoseLeftOut) {
  ColourSpec spec;
  spec.apply("W+/B,W+/B,N,N,B/W");
  EXPECT_EQ(spec.text(), "W+/B,W+/B,N/N,N/N,B/W");
  spec.apply("W/N,W/N");
  EXPECT_EQ(spec.text(), "W/N,W/N,N/N,N/N,B/W");
  spec.apply(",GR/B,,,R/W");
  EXPECT_EQ(spec.text(), "W/N,GR/B,N/N,N/N,R/W");
  // An unreadable pair is passed over like an empty one: the first stays W/N while the second
  // still becomes W/R+.
  spec.apply("bogus,W/R+");
  EXPECT_EQ(spec.text(), "W/N,W/R+,N/N,N/N,R/W");
}

}  // namespace
}  // namespace kepla::screen
