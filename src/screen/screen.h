// The virtual screen: 25 rows by 80 columns (rows 0-24, columns 0-79) of
// cells, each a glyph (a Unicode code point) and a colour pair, plus a
// cursor. It is the program-wide truth of what the operator sees; the
// backend in use (terminal or headless) only shows it. Every drawing
// facility of the runtime works on it: the current colour specification,
// positioned output with picture masks, clearing and scrolling rectangles,
// single and double frames, and saving and restoring rectangles.
//
// Texts are UTF-8. The control characters 24, 25, 26 and 27 and the single
// byte 251 (which is no UTF-8) stand for the code-page glyphs ↑ ↓ → ← and √;
// other bytes that are no UTF-8 are taken as Latin-1. Output is clipped to
// the screen: nothing wraps, and rows or columns outside it are dropped.
//
// A cell holds one whole character. A wide character (glyph.h) takes two
// cells: its glyph, then a cell holding kWideRight; zero-width characters
// take none and are not shown. Every drawing facility keeps wide glyphs
// whole: writing over either half of one blanks the other half, and a wide
// glyph with no room for its second cell (at the screen's edge) is written
// as a blank. So no cell ever shows part of a character.
//
// Not here: keys (input.h), forms, menus, lists and the grid (their own
// headers), and how a backend puts cells on a device (backend.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen/colour.h"
#include "value/value.h"

namespace kepla::screen {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;

struct Cell {
  char32_t glyph = U' ';
  Colour colour{};
  friend bool operator==(const Cell&, const Cell&) = default;
};

// A saved rectangle of cells, row by row. A default image is empty and
// restores nothing. Copyable; it does not refer to the screen.
class ScreenImage {
 public:
  ScreenImage() = default;
  ScreenImage(int rows, int columns, std::vector<Cell> cells)
      : rows_(rows), columns_(columns), cells_(std::move(cells)) {}

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  const std::vector<Cell>& cells() const { return cells_; }
  bool empty() const { return cells_.empty(); }

  // The image as a byte text (for keeping it in a named variable of the
  // program) and back; a text that is no image gives the empty image.
  std::string to_text() const;
  static ScreenImage from_text(std::string_view text);

  friend bool operator==(const ScreenImage&, const ScreenImage&) = default;

 private:
  int rows_ = 0;
  int columns_ = 0;
  std::vector<Cell> cells_;
};

// Make a colour specification current (see ColourSpec::apply for partial
// texts); returns the specification that was current before, as text.
std::string set_colour(std::string_view spec);
// The current colour specification as text.
std::string set_colour();
// The current specification's pairs.
const ColourSpec& current_colour();

// Write text at row, col in the standard colour, each character in as many
// cells as it takes; the cursor goes to the cell after the text.
void say(int row, int col, std::string_view text);

// Write a value through a picture mask, one mask character a cell, in
// the standard colour (a wide character takes two positions of the text;
// where it has not two, the text is cut before it): "X" any character, "!" the character
// upper-cased, "9" a digit position, "Y" a logical as Y or N; any other mask character is written
// as it stands. A text fills the positions from its start and blanks those it does not reach; a
// number is written right-aligned in the mask's width, rounded to whole units, "*" in every
// position when it does not fit; a date is written in the date format; a logical as "T"/"F" (or
// "Y"/"N" under "Y"). A nil value writes nothing.
void say_picture(int row, int col, const value::Value& value, std::string_view mask);

// The text say_picture writes, as a UTF-8 string (empty for nil).
std::string picture_text(const value::Value& value, std::string_view mask);

// Blank the rectangle in the standard colour; the cursor goes to its
// top-left cell. Corners are clipped to the screen.
void clear_region(int top, int left, int bottom, int right);

// Move the rectangle's content up by n lines (down for n < 0); the lines
// that come free are blanked in the standard colour. n = 0, or |n| at
// least the rectangle's height, blanks the whole rectangle.
void scroll_region(int top, int left, int bottom, int right, int n);

// Box kinds of draw_box.
inline constexpr int kSingleLine = 1;
inline constexpr int kDoubleLine = 2;

// Draw a frame on the rectangle's edges in the standard colour; the inside
// is left as it is. kind 1 single line, 2 double. A rectangle whose top and
// bottom are the same row is a horizontal rule ("─" or "═" with end pieces
// "├┤" or "╞╡"); one whose left and right are the same column is a
// vertical rule. Any other kind draws nothing.
void draw_box(int top, int left, int bottom, int right, int kind);

// The cells of the rectangle (clipped to the screen).
ScreenImage save_screen(int top, int left, int bottom, int right);
// The whole screen.
ScreenImage save_screen();

// Put an image's cells back into the rectangle, row by row in the
// rectangle's width, until the image or the rectangle is used up.
void restore_screen(int top, int left, int bottom, int right, const ScreenImage& image);
// Put a whole-screen image back.
void restore_screen(const ScreenImage& image);

// The cursor: its cell, and whether the backend shows it (0 hide, 1 show).
void set_cursor(int shown);
bool cursor_shown();
void set_cursor_position(int row, int col);
int cursor_row();
int cursor_col();

// Sound the terminal's bell once; the screen does not change.
void sound_bell();

// Inspection, for tests and backends.
// One row as a UTF-8 string of 80 characters.
std::string screen_text(int row);
// length cells of a row from col on, as UTF-8 (a wide glyph's second cell
// adds nothing).
std::string screen_text(int row, int col, int length);
// The glyph of a cell (U' ' outside the screen; kWideRight for the second
// cell of a wide glyph).
char32_t cell_glyph(int row, int col);
// The colour pair of a cell as text, such as "W+/B".
std::string cell_colour(int row, int col);
// The cell itself (a blank W/N cell outside the screen).
Cell cell_at(int row, int col);

// A number that changes whenever a cell, the cursor or its visibility
// changes: a backend with nothing new to show skips its redraw.
std::uint64_t screen_generation();

// Write cells directly: the glyphs of text in the given colour at row, col,
// each in as many cells as it takes, clipped, without moving the cursor.
// For the runtime's own facilities.
void put_text(int row, int col, std::string_view text, Colour colour);
void put_glyphs(int row, int col, std::u32string_view glyphs, Colour colour);

// Blank the whole screen in W/N, make "W/N,N/W,N/N,N/N,N/W" current, put the
// cursor at 0,0 and show it. Backends do this when they start.
void reset_screen();

}  // namespace kepla::screen
