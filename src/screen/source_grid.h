// The data browser's grid over a row source (row_source.h): a TableBrowser
// whose rows are the source's rows, read by number, whose columns follow
// the source's, and which the data browser's keys move. The table data
// browser and any other browser of rows use it alike.
//
// The grid stands on one row of the source at a time (the current row) and
// keeps only that row's cells; the lines on the screen keep what they show.
// A row the source reports gone shows "(deleted)" in its first column and
// nothing else. A move the operator stops with Esc ends the redraw in
// progress: the lines not yet drawn stay empty until the next move.
//
// Keys (act_on_key): Down, Up, Left, Right, PgDn, PgUp (only when a page of
// rows lies that way, while the count is final), Ctrl+Left and Ctrl+Right
// pan the columns, Home and End go to the first and the last row (End
// reads a query's rows to their end first; Esc stops that read); Enter
// shows the highlighted cell's whole value (source.whole_value) in a
// framed window over the grid, titled with the column's heading and the
// value's length in characters, word-wrapped and scrolled by memo_view's
// keys, until Esc puts the grid back. "/" asks for a text on the frame
// line (Esc gives up) and finds the next row that holds it, "n" the next
// and "N" the previous one with the same text, from the highlighted row
// and then round (source.find on the server; a source that cannot search
// is read row by row, with a look for Esc); the row found stands on the
// first line, highlighted; "not found" or "stopped" (Esc) shows on the
// frame line until the next key. "s" orders the rows by the highlighted
// column (source.sort_by), again in reverse, again in the source's own
// order; the first row is then highlighted, and the frame line names the
// column with "↑" or "↓". "e" asks for a file's name on the frame line
// (and, for a file that exists, whether to overwrite it) and writes every
// row there as CSV (source.export_rows), the rows written so far on the
// frame line; Esc stops it and leaves no file. F1 shows these keys in a box until the
// next key, which only closes it.
//
// A column the source gives a fit_most is fitted to the values of the
// first complete page (TableBrowser::fit_column), its cut values marked.
//
// The frame line under the window (the caller's frame, one row below the
// window's bottom) tells where the operator is once the grid is complete:
// "row n of N" at its right end ("row n" while the count is not final),
// "◄" at its left end when columns lie left of those shown and "►" at its
// right end when columns lie right of them; the rest of the line is "─".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "screen/row_source.h"
#include "screen/table_browser.h"
#include "value/value.h"

namespace kepla::screen {

inline constexpr std::string_view kGoneRowText = "(deleted)";

class SourceGrid {
 public:
  // A grid over the window top..bottom, left..right in the colour
  // specification `colour_spec` (pairs: cells, highlighted cell), with a
  // column for each column the source has now. The source must outlive the
  // grid. Nothing is drawn before the first next_key.
  SourceGrid(RowSource& source, int top, int left, int bottom, int right, std::string_view colour_spec);
  SourceGrid(const SourceGrid&) = delete;
  SourceGrid& operator=(const SourceGrid&) = delete;

  // Adds a grid column for each column the source gained since the last
  // call (or the construction); the grid is drawn anew, the highlight stays
  // on the row it was on, inside the window.
  void add_new_columns();

  // The next key: redraws one step at a time with a look for a key between
  // steps (it never waits there), and stops redrawing for now when a key
  // comes; once the grid is complete, waits for a key. When the source has
  // failed (RowSource::has_failed), returns kNoKey at once instead, so that
  // the failure is told before any wait.
  int next_key();

  // Acts on one of the keys above; returns false (and does nothing) for any
  // other key.
  bool act_on_key(int key);

  // The row the grid stands on (from 1) and the grid itself.
  std::int64_t current_row() const { return current_; }
  const TableBrowser& grid() const { return grid_; }

 private:
  int skip(int n);
  int refuse(int n);
  void go_to_end();
  void show_whole_value();
  void show_help();
  void sort_by_column();
  void export_rows();
  std::string ask_on_frame_line(std::string_view label, std::string_view mask, std::string initial);
  void ask_find_text();
  void find(bool forward);
  Found scan(bool forward, std::int64_t& row);
  void jump_to(std::int64_t row);
  void draw_position();
  value::Value cell(std::size_t c) const;

  RowSource& source_;
  TableBrowser grid_;
  int top_, frame_row_, left_, right_;
  std::int64_t page_;
  std::size_t columns_added_ = 0;
  std::int64_t current_ = 1;
  bool cells_read_ = false;
  int downs_pending_ = 0;
  std::int64_t top_row_ = 1;  // the row go_top puts on the first line
  std::string find_text_;     // the text of the last search
  std::string message_;       // shown on the frame line until the next key
  int sorted_column_ = 0;     // the column (from 1) the rows are ordered by, 0: none
  Order order_ = Order::table;
  // Columns (from 1) still to fit to the first complete page, with their most.
  std::vector<std::pair<int, int>> to_fit_;  // moves down still to make once the grid is complete
  std::vector<value::Value> cells_;
};

}  // namespace kepla::screen
