/*
 * One static grid of cells, with the colour specification and cursor beside it, is what every
 * drawing function here writes to and every query reads. Text is turned into glyphs, clipped cell
 * by cell and stored; a rectangle is clipped first or tested per cell. After writing cells, a
 * function mends the rows it touched so that no half of a wide glyph is left over. Each change
 * also raises a generation number, by which a backend can tell that there is something to redraw.
 */
#include "screen/screen.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>

#include "screen/backend.h"
#include "screen/format.h"
#include "screen/glyph.h"

namespace kepla::screen {

namespace {

struct ScreenState {
  std::array<Cell, kRows * kColumns> cells{};
  // Used only when cells are written; cells already drawn keep their own colour when it changes.
  ColourSpec spec;
  int cursor_row = 0;
  int cursor_col = 0;
  bool cursor_shown = true;
  std::uint64_t generation = 0;
};

ScreenState& state() {
  static ScreenState s;
  return s;
}

bool inside(int row, int col) { return row >= 0 && row < kRows && col >= 0 && col < kColumns; }

// Does no range check, so callers clip or ask inside() first. Row 2, column 5 is index 2 * 80 + 5
// = 165.
Cell& cell(int row, int col) { return state().cells[static_cast<std::size_t>(row * kColumns + col)]; }

Colour standard() { return state().spec.pairs[kStandard]; }

// Note a change of what the screen shows, for backends that redraw only
// after changes.
void touch() { ++state().generation; }

// The rectangle clipped to the screen; false when nothing of it is left.
bool clip(int& top, int& left, int& bottom, int& right) {
  // The arguments are changed even when the result is false, so callers that still need the
  // rectangle as given pass copies.
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, kRows - 1);
  right = std::min(right, kColumns - 1);
  return top <= bottom && left <= right;
}

// Keeps every wide glyph whole on rows top..bottom after cells were
// written: a wide glyph whose right half was overwritten, and a right half
// whose glyph was, become blanks in their own colour. So no cell ever shows
// part of a character.
void mend_rows(int top, int bottom) {
  // The clamp is needed because draw_box and restore_screen pass rows that may lie off the screen.
  for (int r = std::max(top, 0); r <= std::min(bottom, kRows - 1); ++r) {
    for (int c = 0; c < kColumns; ++c) {
      Cell& here = cell(r, c);
      // First the left halves: a wide glyph must have kWideRight in the next cell, which it cannot
      // have in the last column.
      if (glyph_width(here.glyph) == 2 &&
          (c + 1 >= kColumns || cell(r, c + 1).glyph != kWideRight)) {
        here.glyph = U' ';
      }
    }
    for (int c = 0; c < kColumns; ++c) {
      Cell& here = cell(r, c);
      // Then the right halves left without a wide glyph before them. Only the glyph changes, so
      // the cell keeps its colour.
      if (here.glyph == kWideRight && (c == 0 || glyph_width(cell(r, c - 1).glyph) != 2))
        here.glyph = U' ';
    }
  }
}

// Expects a rectangle already clipped. The rows are mended over their full width, because a wide
// glyph may straddle the left or right edge of the blanked part.
void blank_rows(int top, int left, int bottom, int right) {
  touch();
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) cell(r, c) = Cell{U' ', standard()};
  }
  mend_rows(top, bottom);
}

// The cells the glyphs take, one after the other.
int glyphs_width(std::u32string_view glyphs) {
  int width = 0;
  for (char32_t c : glyphs) width += glyph_width(c);
  return width;
}

// Whether a mask character is a position that takes a character of the
// text (any other is written as it stands).
bool is_text_position(char32_t mc) {
  // All these positions accept any character; a letter passes through "9" unchanged. Only "!" and
  // "Y" alter what they take, in picture_glyphs.
  switch (mc) {
    case U'X':
    case U'x':
    case U'9':
    case U'#':
    case U'A':
    case U'a':
    case U'N':
    case U'n':
    case U'!':
    case U'Y':
    case U'y':
      return true;
    default:
      return false;
  }
}

// The glyphs of a picture: one cell per mask character.
std::u32string picture_glyphs(const value::Value& v, std::string_view mask) {
  std::u32string out;
  if (v.is_nil()) return out;
  std::u32string m = glyphs_of(mask);
  if (v.is_number()) {
    // For a number every mask character counts as width, whatever it is: 42.6 under "9999" gives
    // two blanks and 43, and 12345 gives four stars.
    std::size_t positions = m.size();
    double rounded = std::round(v.number());
    std::u32string digits = glyphs_of(number_text(rounded));
    if (digits.size() > positions) return std::u32string(positions, U'*');
    std::u32string padded(positions - digits.size(), U' ');
    padded += digits;
    return padded;
  }
  if (v.is_logical()) {
    bool yn = !m.empty() && (m[0] == U'Y' || m[0] == U'y');
    out = yn ? (v.logical() ? U"Y" : U"N") : (v.logical() ? U"T" : U"F");
    if (m.size() > 1) out.append(m.size() - 1, U' ');
    return out;
  }
  // One cell a mask position: a wide character takes two positions in a
  // row, and where it has not two it is cut, with the rest of the text.
  std::u32string text;
  // Zero-width characters are dropped first, so that each glyph left accounts for one or two mask
  // positions.
  for (char32_t c : glyphs_of(value_text(v))) {
    if (glyph_width(c) != 0) text.push_back(c);
  }
  // k walks the text and p the mask. A literal advances only p, so "ab" under "X-X" gives "a-b".
  std::size_t k = 0;
  for (std::size_t p = 0; p < m.size(); ++p) {
    const char32_t mc = m[p];
    char32_t c = k < text.size() ? text[k] : U' ';
    if (!is_text_position(mc)) {
      out.push_back(mc);
      continue;
    }
    const bool upper = mc == U'!' || mc == U'Y' || mc == U'y';
    // Only ASCII is upper-cased; toupper is undefined for values beyond the unsigned char range,
    // and other glyphs stay as they are.
    if (upper && c < 128) c = static_cast<char32_t>(std::toupper(static_cast<int>(c)));
    if (glyph_width(c) == 2) {
      if (p + 1 >= m.size() || !is_text_position(m[p + 1])) {
        // Moving k to the end cuts the rest of the text too: a wide character followed by "b"
        // under "X-X" leaves a blank, the "-" and a blank.
        k = text.size();
        c = U' ';
      } else {
        // The wide glyph uses up the next position as well, so the result may hold fewer glyphs
        // than the mask but still fills the same number of cells.
        ++p;
      }
    }
    out.push_back(c);
    ++k;
  }
  return out;
}

}  // namespace

// Layout: the tag, rows and columns as 4 bytes each, lowest byte first, then 5 bytes a cell, 4 for
// the glyph and 1 for the colours. A full screen takes 12 + 5 * 2000 = 10012 bytes. from_text
// reads the same layout, so the two must change together.
std::string ScreenImage::to_text() const {
  std::string out;
  auto put32 = [&out](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  out = "KSI1";
  put32(static_cast<std::uint32_t>(rows_));
  put32(static_cast<std::uint32_t>(columns_));
  for (const Cell& c : cells_) {
    put32(static_cast<std::uint32_t>(c.glyph));
    out.push_back(static_cast<char>((c.colour.foreground << 4) | (c.colour.background & 0x0F)));
  }
  return out;
}

ScreenImage ScreenImage::from_text(std::string_view text) {
  auto get32 = [&text](std::size_t at) {
    std::uint32_t v = 0;
    // Without the cast to unsigned char, bytes from 128 up could be sign-extended and spoil the
    // higher bits.
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{static_cast<unsigned char>(text[at + i])} << (8 * i);
    return v;
  };
  // get32 checks no bounds, so the 12 header bytes must be known to exist before it is called.
  if (text.size() < 12 || text.substr(0, 4) != "KSI1") return {};
  std::uint32_t rows = get32(4);
  std::uint32_t columns = get32(8);
  // Limiting both sizes to the screen before multiplying keeps the count at 2000 cells or fewer,
  // whatever the header says.
  if (rows > kRows || columns > kColumns) return {};
  std::size_t count = std::size_t{rows} * columns;
  if (text.size() != 12 + 5 * count) return {};
  std::vector<Cell> cells(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t at = 12 + 5 * i;
    unsigned char colour = static_cast<unsigned char>(text[at + 4]);
    cells[i] = Cell{static_cast<char32_t>(get32(at)),
                    Colour{static_cast<std::uint8_t>(colour >> 4), static_cast<std::uint8_t>(colour & 0x0F)}};
  }
  return ScreenImage(static_cast<int>(rows), static_cast<int>(columns), std::move(cells));
}

std::string set_colour(std::string_view spec) {
  // Taken before apply changes it, so that a caller can hand the text back later to restore the
  // colours.
  std::string previous = state().spec.text();
  state().spec.apply(spec);
  return previous;
}

std::string set_colour() { return state().spec.text(); }

const ColourSpec& current_colour() { return state().spec; }

// The column may be negative: glyphs left of the screen are skipped but still advance c, so the
// visible rest lands in its proper place.
void put_glyphs(int row, int col, std::u32string_view glyphs, Colour colour) {
  if (row < 0 || row >= kRows) return;
  touch();
  int c = col;
  for (char32_t g : glyphs) {
    const int w = glyph_width(g);
    if (w == 0) continue;
    if (c >= kColumns) break;
    if (w == 2 && (c < 0 || c + 1 >= kColumns)) {
      // Half of it would be off the screen: its one cell on it is blank.
      if (c >= 0) cell(row, c) = Cell{U' ', colour};
      // Reached with c = -1, when the right half would fall on column 0; the line before covers a
      // wide glyph starting in column 79.
      if (c + 1 >= 0 && c + 1 < kColumns) cell(row, c + 1) = Cell{U' ', colour};
    } else if (c >= 0) {
      cell(row, c) = Cell{g, colour};
      if (w == 2) cell(row, c + 1) = Cell{kWideRight, colour};
    }
    c += w;
  }
  mend_rows(row, row);
}

void put_text(int row, int col, std::string_view text, Colour colour) {
  put_glyphs(row, col, glyphs_of(text), colour);
}

void say(int row, int col, std::string_view text) {
  if (row < 0 || row >= kRows) return;
  std::u32string g = glyphs_of(text);
  put_glyphs(row, col, g, standard());
  // The full width counts even when the text was clipped: five narrow characters at column 78 give
  // 83, which set_cursor_position clamps to 79.
  set_cursor_position(row, col + glyphs_width(g));
}

std::string picture_text(const value::Value& value, std::string_view mask) {
  return utf8_of(picture_glyphs(value, mask));
}

void say_picture(int row, int col, const value::Value& value, std::string_view mask) {
  // Nil or a row off the screen leaves the cursor where it was too.
  if (value.is_nil() || row < 0 || row >= kRows) return;
  std::u32string g = picture_glyphs(value, mask);
  put_glyphs(row, col, g, standard());
  set_cursor_position(row, col + glyphs_width(g));
}

void clear_region(int top, int left, int bottom, int right) {
  int t = top, l = left, b = bottom, r = right;
  if (clip(t, l, b, r)) blank_rows(t, l, b, r);
  // The corner as given is used, so the cursor moves even when no part of the rectangle is on the
  // screen.
  set_cursor_position(top, left);
}

void scroll_region(int top, int left, int bottom, int right, int n) {
  if (!clip(top, left, bottom, right)) return;
  int height = bottom - top + 1;
  // The height is that of the clipped rectangle, so a shift that would empty its visible part
  // simply blanks it.
  if (n == 0 || std::abs(n) >= height) {
    blank_rows(top, left, bottom, right);
    return;
  }
  touch();
  if (n > 0) {
    // Copying from the top down reads each source row before it is overwritten. With rows 2 to 6
    // and n = 2, rows 4 to 6 move to 2 to 4, and 5 and 6 are blanked.
    for (int r = top; r <= bottom - n; ++r) {
      for (int c = left; c <= right; ++c) cell(r, c) = cell(r + n, c);
    }
    blank_rows(bottom - n + 1, left, bottom, right);
  } else {
    int m = -n;
    // Moving down needs the opposite order, from the bottom up, for the same reason.
    for (int r = bottom; r >= top + m; --r) {
      for (int c = left; c <= right; ++c) cell(r, c) = cell(r - m, c);
    }
    blank_rows(top, left, top + m - 1, right);
  }
  // blank_rows mended only the freed rows; the moved ones may also have cut wide glyphs at the
  // rectangle's sides.
  mend_rows(top, bottom);
}

void draw_box(int top, int left, int bottom, int right, int kind) {
  if (kind != kSingleLine && kind != kDoubleLine) return;
  if (top > bottom || left > right) return;
  bool dbl = kind == kDoubleLine;
  const char32_t horizontal = dbl ? U'═' : U'─';
  const char32_t vertical = dbl ? U'║' : U'│';
  Colour colour = standard();
  touch();
  auto put = [&](int r, int c, char32_t g) {
    // Clipping each cell rather than the rectangle keeps an edge that lies off the screen out of
    // sight, instead of drawing it along the border.
    if (inside(r, c)) cell(r, c) = Cell{g, colour};
  };
  if (top == bottom && left == right) {
    put(top, left, horizontal);
  } else if (top == bottom) {
    put(top, left, dbl ? U'╞' : U'├');
    for (int c = left + 1; c < right; ++c) put(top, c, horizontal);
    put(top, right, dbl ? U'╡' : U'┤');
  } else if (left == right) {
    put(top, left, dbl ? U'╥' : U'┬');
    for (int r = top + 1; r < bottom; ++r) put(r, left, vertical);
    put(bottom, left, dbl ? U'╨' : U'┴');
  } else {
    put(top, left, dbl ? U'╔' : U'┌');
    put(top, right, dbl ? U'╗' : U'┐');
    put(bottom, left, dbl ? U'╚' : U'└');
    put(bottom, right, dbl ? U'╝' : U'┘');
    for (int c = left + 1; c < right; ++c) {
      put(top, c, horizontal);
      put(bottom, c, horizontal);
    }
    for (int r = top + 1; r < bottom; ++r) {
      put(r, left, vertical);
      put(r, right, vertical);
    }
  }
  mend_rows(top, bottom);
  set_cursor_position(bottom + 1, left);
}

// The image has the size of the clipped rectangle. A wide glyph cut by its side is saved as the
// half inside; restoring mends the row, which blanks that half unless its partner is still beside
// it.
ScreenImage save_screen(int top, int left, int bottom, int right) {
  if (!clip(top, left, bottom, right)) return {};
  std::vector<Cell> cells;
  cells.reserve(static_cast<std::size_t>((bottom - top + 1) * (right - left + 1)));
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) cells.push_back(cell(r, c));
  }
  return ScreenImage(bottom - top + 1, right - left + 1, std::move(cells));
}

ScreenImage save_screen() { return save_screen(0, 0, kRows - 1, kColumns - 1); }

void restore_screen(int top, int left, int bottom, int right, const ScreenImage& image) {
  int t = top, l = left, b = bottom, r = right;
  if (image.empty() || !clip(t, l, b, r)) return;
  // Cells flow through the rectangle as given, so that the part cut off by
  // the screen's edge keeps its place in the image.
  touch();
  const std::vector<Cell>& cells = image.cells();
  std::size_t k = 0;
  // The rectangle's width sets the row breaks, not the image's: an image 10 columns wide put into
  // a rectangle 5 wide fills two rows with each of its own.
  for (int row = top; row <= bottom && k < cells.size(); ++row) {
    for (int col = left; col <= right && k < cells.size(); ++col, ++k) {
      if (inside(row, col)) cell(row, col) = cells[k];
    }
  }
  mend_rows(top, bottom);
}

void restore_screen(const ScreenImage& image) {
  // The image's own size is used from the top-left corner, so a smaller image lands there and not
  // where it was saved.
  restore_screen(0, 0, image.rows() - 1, image.columns() - 1, image);
}

void set_cursor(int shown) {
  state().cursor_shown = shown != 0;
  touch();
}
bool cursor_shown() { return state().cursor_shown; }

void set_cursor_position(int row, int col) {
  // Clamping here keeps the stored cursor on the screen, so callers may pass positions past an
  // edge, as draw_box does with the row below its frame.
  state().cursor_row = std::clamp(row, 0, kRows - 1);
  state().cursor_col = std::clamp(col, 0, kColumns - 1);
  touch();
}

std::uint64_t screen_generation() { return state().generation; }
int cursor_row() { return state().cursor_row; }
int cursor_col() { return state().cursor_col; }

void sound_bell() {
  if (Backend* b = current_backend()) {
    // Presenting first brings the display up to date before the bell sounds. Without a backend
    // nothing happens.
    b->present();
    b->bell();
  }
}

std::string screen_text(int row) { return screen_text(row, 0, kColumns); }

std::string screen_text(int row, int col, int length) {
  std::u32string g;
  // Cells beyond the screen read as blanks, so a length past the edge gives trailing spaces.
  for (int c = col; c < col + length; ++c) {
    const char32_t glyph = cell_glyph(row, c);
    if (glyph != kWideRight) g.push_back(glyph);
  }
  return utf8_of(g);
}

char32_t cell_glyph(int row, int col) { return inside(row, col) ? cell(row, col).glyph : U' '; }

std::string cell_colour(int row, int col) { return colour_text(cell_at(row, col).colour); }

Cell cell_at(int row, int col) { return inside(row, col) ? cell(row, col) : Cell{}; }

// The generation is raised and not set back to 0, so a backend that compares it with the last
// number it saw still notices the change.
void reset_screen() {
  ScreenState& s = state();
  s.spec = ColourSpec{};
  s.cells.fill(Cell{});
  s.cursor_row = 0;
  s.cursor_col = 0;
  s.cursor_shown = true;
  touch();
}

}  // namespace kepla::screen
