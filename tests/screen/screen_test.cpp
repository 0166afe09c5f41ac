/*
 * Draws on a headless screen of 25 rows by 80 columns and reads the cells back as text, glyphs and
 * colours. Colour and cursor are state that the calls share: set_colour decides how later writes
 * and clears look, and say leaves the cursor after its text. Rows and columns count from 0, and
 * rectangles are given as top, left, bottom, right with both edges included. The fixture installs
 * a new backend before each test, so every test begins blank in W/N.
 */
#include "screen/screen.h"

#include <gtest/gtest.h>

#include "screen/headless/headless_backend.h"
#include "value/date.h"

namespace kepla::screen {
namespace {

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { use_headless_backend(); }
};

TEST_F(ScreenTest, StartsBlankInWhiteOnBlack) {
  EXPECT_EQ(screen_text(0), std::string(80, ' '));
  EXPECT_EQ(cell_colour(24, 79), "W/N");
  EXPECT_EQ(set_colour(), "W/N,N/W,N/N,N/N,N/W");
}

TEST_F(ScreenTest, SetColourReturnsThePreviousSpecification) {
  EXPECT_EQ(set_colour("W+/B,W+/B,N,N,B/W"), "W/N,N/W,N/N,N/N,N/W");
  // The returned text is a complete specification, so handing it back to set_colour restores all
  // five pairs. A plain N comes back written out as N/N.
  std::string kept = set_colour("B+/W,W+/B,N/W,N,N/G");
  EXPECT_EQ(kept, "W+/B,W+/B,N/N,N/N,B/W");
  set_colour(kept);
  EXPECT_EQ(set_colour(), "W+/B,W+/B,N/N,N/N,B/W");
}

TEST_F(ScreenTest, SayWritesInTheStandardColourAndClipsAtTheEdge) {
  set_colour("W+/B,B/W");
  // Only columns 76 to 79 are left on the row, so four of the seven letters fit and the rest do
  // not wrap.
  say(3, 76, "ABCDEFG");
  EXPECT_EQ(screen_text(3, 76, 4), "ABCD");
  EXPECT_EQ(cell_colour(3, 76), "W+/B");
  EXPECT_EQ(cell_colour(3, 75), "W/N");
  // Rows off the screen are ignored entirely; the cursor stays on row 3 as well.
  say(25, 0, "gone");
  say(-1, 0, "gone");
  EXPECT_EQ(cursor_row(), 3);
}

TEST_F(ScreenTest, CodePageGlyphsShowAsArrowsAndCheckMark) {
  say(18, 2, "\x18 Up");
  say(19, 2, "\x19 Down");
  say(20, 2, "\x1a See Tables");
  // The byte 0xFB never occurs in valid UTF-8, yet say shows it as the same check mark that the
  // next call passes as UTF-8 text.
  say(4, 43, "\xfb");
  say(5, 0, "┤Users├ √");
  EXPECT_EQ(screen_text(18, 2, 4), "↑ Up");
  EXPECT_EQ(screen_text(19, 2, 6), "↓ Down");
  EXPECT_EQ(cell_glyph(20, 2), U'→');
  EXPECT_EQ(cell_glyph(4, 43), U'√');
  EXPECT_EQ(screen_text(5, 0, 9), "┤Users├ √");
}

TEST_F(ScreenTest, PictureMasks) {
  // Text that is too long is cut, but a number that is too wide becomes asterisks, so no wrong
  // figure is shown. Numbers are rounded and set to the right: 2.6 under 999 gives two blanks and
  // a 3. A mask character such as the dash is copied without using up a character of the value, so
  // ab under X-X gives a-b.
  struct Case {
    value::Value value;
    const char* mask;
    const char* shown;
  } cases[] = {
      {value::Value("scott"), "XXXXXXXX", "scott   "},
      {value::Value("scott"), "!!!!!!!!", "SCOTT   "},
      {value::Value("a longer text"), "XXXX", "a lo"},
      {value::Value(22), "9999", "  22"},
      {value::Value(7), "999", "  7"},
      {value::Value(2.6), "999", "  3"},
      {value::Value(-5), "999", " -5"},
      {value::Value(12345), "999", "***"},
      {value::Value(true), "Y", "Y"},
      {value::Value(false), "X", "F"},
      {value::Value("ab"), "X-X", "a-b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(picture_text(c.value, c.mask), c.shown) << c.mask;
  }
}

TEST_F(ScreenTest, SayPictureWritesAndNilWritesNothing) {
  say(7, 40, "xxxxxxxxxx");
  // The mask sets the width written: ASC is padded to six columns, which overwrites six of the ten
  // x's and leaves four.
  say_picture(7, 40, value::Value("ASC"), std::string(6, 'X'));
  EXPECT_EQ(screen_text(7, 40, 10), "ASC   xxxx");
  say_picture(7, 40, value::Value(), "XXXXXXXX");
  EXPECT_EQ(screen_text(7, 40, 10), "ASC   xxxx");
  value::set_date_format("dd/mm/yy");
  say_picture(8, 0, value::Value(value::Date::from_ymd(1990, 3, 7)), "XXXXXXXX");
  EXPECT_EQ(screen_text(8, 0, 8), "07/03/90");
}

TEST_F(ScreenTest, ClearRegionBlanksInStandardColourAndMovesTheCursor) {
  say(2, 0, "0123456789");
  set_colour("N/BG");
  // Columns 3 to 5 are blanked, both ends included, so the digits 3, 4 and 5 go and 6 stays.
  clear_region(2, 3, 4, 5);
  EXPECT_EQ(screen_text(2, 0, 10), "012   6789");
  EXPECT_EQ(cell_colour(4, 5), "N/BG");
  EXPECT_EQ(cell_colour(4, 6), "W/N");
  EXPECT_EQ(cursor_row(), 2);
  EXPECT_EQ(cursor_col(), 3);
  clear_region(22, 70, 26, 85);  // beyond the edge is off the screen
  EXPECT_EQ(cell_colour(24, 79), "N/BG");
}

TEST_F(ScreenTest, ScrollRegionUpDownAndBlank) {
  // Each row gets its own letter, so the column read downwards shows where every row went. The bar
  // in column 1 lies outside the scrolled rectangle and must not move.
  for (int r = 10; r <= 14; ++r) say(r, 0, std::string(1, static_cast<char>('a' + r - 10)) + "|");
  scroll_region(10, 0, 14, 0, 1);
  std::string column;
  for (int r = 10; r <= 14; ++r) column += screen_text(r, 0, 1);
  EXPECT_EQ(column, "bcde ");
  EXPECT_EQ(screen_text(10, 1, 1), "|");  // outside the rectangle unchanged
  // A negative count moves the rows down: from "bcde " two blank rows come in at the top, and the
  // e and the blank row fall off the bottom.
  scroll_region(10, 0, 14, 0, -2);
  column.clear();
  for (int r = 10; r <= 14; ++r) column += screen_text(r, 0, 1);
  EXPECT_EQ(column, "  bcd");
  scroll_region(10, 0, 14, 0, 0);
  column.clear();
  for (int r = 10; r <= 14; ++r) column += screen_text(r, 0, 1);
  EXPECT_EQ(column, "     ");
}

TEST_F(ScreenTest, SingleAndDoubleBoxes) {
  set_colour("B+/W");
  say(3, 3, "inside");
  // Only the frame is drawn; the text written before it inside the box stays.
  draw_box(2, 1, 5, 10, kSingleLine);
  EXPECT_EQ(screen_text(2, 1, 10), "┌────────┐");
  EXPECT_EQ(screen_text(3, 1, 10), "│ inside │");
  EXPECT_EQ(screen_text(5, 1, 10), "└────────┘");
  EXPECT_EQ(cell_colour(2, 1), "B+/W");
  draw_box(15, 10, 18, 32, kDoubleLine);
  EXPECT_EQ(screen_text(15, 10, 3), "╔══");
  EXPECT_EQ(cell_glyph(15, 32), U'╗');
  EXPECT_EQ(cell_glyph(16, 10), U'║');
  EXPECT_EQ(screen_text(18, 30, 3), "══╝");
  EXPECT_EQ(cell_glyph(18, 10), U'╚');
}

TEST_F(ScreenTest, BoxOfOneRowIsAHorizontalRule) {
  // With top and bottom on the same row there is no room for corners, so the ends become tees
  // pointing into the line.
  draw_box(12, 36, 12, 40, kSingleLine);
  EXPECT_EQ(screen_text(12, 35, 7), " ├───┤ ");
  draw_box(7, 21, 7, 25, kDoubleLine);
  EXPECT_EQ(screen_text(7, 21, 5), "╞═══╡");
  EXPECT_EQ(screen_text(6, 21, 5), "     ");
  EXPECT_EQ(screen_text(8, 21, 5), "     ");
}

TEST_F(ScreenTest, SaveAndRestoreAnyRectangle) {
  set_colour("W+/R");
  say(15, 10, "confirmation");
  ScreenImage under = save_screen(15, 10, 18, 32);
  ScreenImage whole = save_screen();
  // Black on black differs from the saved colours, so the checks below show that colours are
  // restored with the text, and only inside the rectangle.
  set_colour("N/N");
  clear_region(0, 0, 24, 79);
  restore_screen(15, 10, 18, 32, under);
  EXPECT_EQ(screen_text(15, 10, 12), "confirmation");
  EXPECT_EQ(cell_colour(15, 10), "W+/R");
  EXPECT_EQ(cell_colour(14, 10), "N/N");
  clear_region(0, 0, 24, 79);
  restore_screen(whole);
  EXPECT_EQ(save_screen(), whole);
  EXPECT_EQ(ScreenImage::from_text(whole.to_text()), whole);
  EXPECT_TRUE(ScreenImage::from_text("not an image").empty());
  restore_screen(0, 0, 24, 79, ScreenImage());  // an empty image restores nothing
  EXPECT_EQ(save_screen(), whole);
}

TEST_F(ScreenTest, CursorShowAndHide) {
  set_cursor(0);
  EXPECT_FALSE(cursor_shown());
  set_cursor(1);
  EXPECT_TRUE(cursor_shown());
  say(4, 10, "abc");
  // The cursor ends just past the text: 10 + 3 = 13.
  EXPECT_EQ(cursor_col(), 13);
}

TEST_F(ScreenTest, BellReachesTheBackend) {
  sound_bell();
  sound_bell();
  EXPECT_EQ(bell_count(), 2);
}

}  // namespace
}  // namespace kepla::screen
