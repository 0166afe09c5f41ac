// Texts fitted to widths by characters and by the cells each takes, and
// wide characters kept whole in the cells of the virtual screen.
#include <gtest/gtest.h>

#include <string>

#include "screen/format.h"
#include "screen/glyph.h"
#include "screen/headless/headless_backend.h"
#include "screen/screen.h"
#include "value/value.h"

namespace kepla::screen {
namespace {

// U+1F600, a smiling face: two cells.
const std::string kEmoji = "\xF0\x9F\x98\x80";
// U+4E2D and U+6587: two cells each.
const std::string kWideText = "\xE4\xB8\xAD\xE6\x96\x87";

TEST(GlyphWidthTest, NarrowWideAndZeroWidthCharacters) {
  struct Case {
    char32_t glyph;
    int width;
  } cases[] = {
      {U'a', 1},      {U'\u00EB', 1},     {U'\u00E9', 1},     {U'\u221A', 1}, {U'\u2500', 1},
      {U'\u0301', 0}, {U'\u200D', 0},     {U'\uFE0F', 0},     {U'\u4E2D', 2}, {U'\uAC00', 2},
      {U'\uFF21', 2}, {U'\U0001F600', 2}, {U'\U0001F680', 2}, {U'\u2600', 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(glyph_width(c.glyph), c.width) << static_cast<unsigned>(c.glyph);
}

TEST(FitTextTest, CutsByCharactersAndCellsNeverInsideACharacter) {
  struct Case {
    std::string text;
    int width;
    bool right;
    std::string fitted;
  } cases[] = {
      {"Zo\xC3\xAB M\xC3\xBCller \xC3\xA9\xC3\xA9", 14, false,
       "Zo\xC3\xAB M\xC3\xBCller \xC3\xA9\xC3\xA9 "},
      {"Zo\xC3\xAB M\xC3\xBCller \xC3\xA9\xC3\xA9", 12, false, "Zo\xC3\xAB M\xC3\xBCller \xC3\xA9"},
      {"ab" + kEmoji + "cd", 5, false, "ab" + kEmoji + "c"},
      {"ab" + kEmoji + "cd", 3, false, "ab "},  // the emoji would be cut in half
      {kWideText + "x", 3, false, "\xE4\xB8\xAD "},
      {"e\xCC\x81x", 3, false, "ex "},  // a combining accent takes no cell
      {"42", 5, true, "   42"},
      {"abc", 0, false, ""},
  };
  for (const Case& c : cases) {
    const std::string fitted = fit_text(c.text, c.width, c.right);
    EXPECT_EQ(fitted, c.fitted) << c.text << " in " << c.width;
    EXPECT_EQ(text_width(fitted), std::max(c.width, 0)) << c.text;
  }
}

class WideCellsTest : public ::testing::Test {
 protected:
  void SetUp() override { use_headless_backend(); }
};

TEST_F(WideCellsTest, AWideCharacterTakesTwoCellsAndTheCursorMovesPastBoth) {
  say(2, 10, "a" + kEmoji + "b");
  EXPECT_EQ(cell_glyph(2, 11), U'\U0001F600');
  EXPECT_EQ(cell_glyph(2, 12), kWideRight);
  EXPECT_EQ(cell_glyph(2, 13), U'b');
  EXPECT_EQ(cursor_col(), 14);
  EXPECT_EQ(screen_text(2, 10, 4), "a" + kEmoji + "b");
}

// Writing over one half of a wide glyph blanks its other half, so no cell
// shows part of a character; one at the last column has no room and is a
// blank.
TEST_F(WideCellsTest, OverwritingHalfAWideGlyphBlanksTheOtherHalf) {
  say(3, 10, kWideText);
  say(3, 11, "x");
  EXPECT_EQ(screen_text(3, 10, 4), " x\xE6\x96\x87");
  say(4, 10, kWideText);
  say(4, 12, "y");
  EXPECT_EQ(screen_text(4, 10, 4),
            "\xE4\xB8\xAD"
            "y ");
  say(5, 79, kEmoji);
  EXPECT_EQ(cell_glyph(5, 79), U' ');
  say(6, 10, kWideText);
  clear_region(6, 11, 6, 11);
  EXPECT_EQ(cell_glyph(6, 10), U' ');
  const ScreenImage half = save_screen(7, 0, 7, 9);
  say(7, 9, kEmoji);
  restore_screen(7, 0, 7, 9, half);
  EXPECT_EQ(cell_glyph(7, 10), U' ');
}

// A value cut inside a box by a picture keeps the box's border.
TEST_F(WideCellsTest, PictureCutsAWideCharacterItHasNoRoomFor) {
  draw_box(2, 40, 4, 46, kSingleLine);
  say_picture(3, 41, value::Value("abcd" + kEmoji), "XXXXX");
  EXPECT_EQ(screen_text(3, 40, 7), "│abcd │");
  say_picture(3, 41, value::Value("ab" + kEmoji + "cd"), "XXXXX");
  EXPECT_EQ(screen_text(3, 40, 7), "│ab" + kEmoji + "c│");
  EXPECT_EQ(cell_glyph(3, 46), U'│');
}

}  // namespace
}  // namespace kepla::screen
