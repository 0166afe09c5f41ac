// The row grid: a window of columns (heading, width, value callback,
// colours, footing, heading separator) over rows that the caller's
// callbacks deliver one at a time, with a highlighted cell that moves by
// row and by column, paging and column panning. The table data browser of
// the system is built on it.
//
// The grid never holds the rows; it stands on one row of the caller's data
// source at a time and moves it with the skip callback. It is redrawn by
// stabilize, one step a call, so that the caller can look for keys between
// steps. Its promises to the callbacks:
// 1. Before it first shows rows it asks each column's value once, in column
//    order (its first step).
// 2. To show a row it skips relative to the row it stands on (by 0 when it
//    is already there) and then asks each column's value once, in column
//    order.
// 3. A skip result other than the n asked for means no further row that
//    way (the source moved by the result); it asks no values for lines past
//    the end and blanks them.
// 4. When the display is complete, the source stands on the highlighted
//    row (it skips there when it is not).
// 5. A callback that sets the stable flag to true ends the redisplay in
//    progress: lines not yet shown are blanked, the source is brought to
//    the highlighted row, and the grid is stable.
// 6. go_top and go_bottom are called only by go_top() and go_bottom().
// Rows already shown are kept: moving the highlight inside the window or
// across columns asks no values.
//
// Layout inside the window: a heading row, a separator row when any column
// has a heading separator, the data lines, then a separator and footing row
// when any column has a footing. Columns stand side by side with one blank
// between them, from the first column the panning shows; a column wider
// than the window is cut to it. Text is left-aligned, numbers right-aligned,
// dates in the date format, logicals as T/F. A number wider than its cell
// fills the cell with "*".
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/colour.h"
#include "value/value.h"

namespace kepla::screen {

struct BrowseColumn {
  std::string heading;
  int width = 10;
  std::function<value::Value()> value;
  // Pair numbers (from 1) in the grid's colour specification: cells, and the
  // highlighted cell.
  std::array<int, 2> colours{1, 2};
  std::string footing;
  std::string heading_separator;  // such as "─"; empty for none
  // Texts in this column are numbers written out ("-1234.5"): right-aligned
  // like numbers, and "*" over the whole cell when wider than it.
  bool number_texts = false;
  // A text cut to the column's width ends with kCutMark in its last cell.
  bool mark_cut = false;
};

inline constexpr std::string_view kCutMark = "…";

class TableBrowser {
 public:
  // A grid over the window top..bottom, left..right, in the colour
  // specification current now.
  TableBrowser(int top, int left, int bottom, int right);
  TableBrowser(const TableBrowser&) = delete;
  TableBrowser& operator=(const TableBrowser&) = delete;

  void set_colour_spec(std::string_view spec);
  // Callbacks: go_top and go_bottom put the source on its first or last
  // row; skip(n) moves it n rows (negative backwards) and returns how many
  // it moved.
  void set_go_top(std::function<bool()> go_top);
  void set_go_bottom(std::function<bool()> go_bottom);
  void set_skip(std::function<int(int)> skip);

  // A value the caller keeps with the grid (the browser's column counter).
  value::Value& cargo() { return cargo_; }

  // Add a column at the right; the grid is drawn anew, with every line's
  // values asked again and the highlight on the row it was on (on the last
  // line when a heading separator or footing takes the line it was on).
  void add_column(BrowseColumn column);
  int column_count() const { return static_cast<int>(columns_.size()); }
  // Makes column c (from 1) as wide as its heading and the widest value the
  // lines show now (trailing blanks left out), at least 1 and at most most,
  // and draws the grid again from what the lines hold (no value is asked).
  void fit_column(int c, int most);

  // Do one step of the redisplay; returns whether the grid is stable.
  bool stabilize();
  bool stable() const { return stable_; }
  // Set or clear the stable flag; true from a callback ends the redisplay
  // in progress (promise 5), false asks for a full redisplay.
  void set_stable(bool stable);

  // Movements; each takes effect in the next stabilize steps.
  void down();       // one row down; at the bottom line the rows scroll
  void up();         // one row up
  void page_down();  // a window of rows further, the highlight on the same line
  void page_up();
  void go_top();     // go_top callback, highlight on the first line
  void go_bottom();  // go_bottom callback, highlight on the last row
  void left();       // highlight one column to the left
  void right();
  void pan_left();   // show the columns from one further left
  void pan_right();
  void refresh_all();  // ask every line's values again

  // The number of data lines.
  int line_count() const { return data_lines(); }
  // The highlighted column (from 1) and line of the data lines (from 1).
  int current_column() const { return column_ + 1; }
  int row_position() const { return highlight_ + 1; }
  // Whether columns lie beyond the window: left of the first one shown, or
  // right of the last one shown.
  bool columns_beyond_left() const { return first_column_ > 0; }
  bool columns_beyond_right() const;
  // Whether the last vertical move was refused at the first or last row.
  bool hit_top() const { return hit_top_; }
  bool hit_bottom() const { return hit_bottom_; }

 private:
  enum class Move { none, down, up, page_down, page_up, top, bottom };
  struct Line {
    bool has_row = false;
    bool needs_values = true;
    std::vector<value::Value> values;
  };

  int data_lines() const;
  int first_data_row() const;
  bool has_separator() const;
  bool has_footing() const;
  int skip_source(int n);
  void ask_values(Line& line);
  void do_move();
  void finish();
  void end_redisplay();
  void draw_frame_rows();
  void draw_line(int line);
  void draw_all_lines();
  void keep_column_visible();
  std::vector<int> visible_columns() const;
  Colour pair(int number) const;

  int top_, left_, bottom_, right_;
  ColourSpec spec_;
  std::function<bool()> go_top_;
  std::function<bool()> go_bottom_;
  std::function<int(int)> skip_;
  value::Value cargo_;
  std::vector<BrowseColumn> columns_;
  std::vector<Line> lines_;
  bool configured_ = false;
  bool stable_ = false;
  bool stable_by_callback_ = false;
  Move move_ = Move::none;
  int highlight_ = 0;   // data line of the highlight
  int source_line_ = 0;  // data line the source stands on (may lie outside)
  int column_ = 0;      // highlighted column
  int first_column_ = 0;  // first column shown
  bool hit_top_ = false;
  bool hit_bottom_ = false;
};

}  // namespace kepla::screen
