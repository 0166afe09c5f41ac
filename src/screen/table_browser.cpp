/*
 * Shows a window of rows and columns with a highlighted cell, reading the rows through the
 * caller's callbacks in small steps. A vertical move is only recorded; repeated calls of stabilize
 * carry it out, then read one outdated line each, and the last step brings the source back to the
 * highlighted row. No absolute row numbers exist here: source_line_ gives the source's place as a
 * data line counted from the window's first line, so it must change whenever the source or the
 * window moves. Column moves and panning draw at once from the values the lines hold.
 */
#include "screen/table_browser.h"

#include <algorithm>

#include "screen/format.h"
#include "screen/glyph.h"
#include "screen/screen.h"
#include "value/text.h"

namespace kepla::screen {

namespace {

// A number too wide for its cell is not shortened, since the rest would read as another number:
// 12345 in 4 cells gives "****". Other text may be cut, and with mark_cut "abcdef" in 4 cells
// gives "abc…".
std::string cell_text(const value::Value& v, int width, bool number_texts, bool mark_cut) {
  if (v.is_number() || (number_texts && v.is_text())) {
    const std::string t = v.is_number() ? number_text(v.number()) : v.text();
    if (static_cast<int>(t.size()) > width) return std::string(static_cast<std::size_t>(std::max(width, 0)), '*');
    return fit_text(t, width, true);
  }
  const std::string text = value_text(v);
  // Trailing blanks do not count, so a padded text that loses only blanks gets no mark. In a cell
  // one wide the mark would leave no room for text, so it is left out.
  if (mark_cut && width > 1 && text_width(value::trim_right(text)) > width)
    return fit_text(text, width - 1) + std::string(kCutMark);
  return fit_text(text, width);
}

}  // namespace

TableBrowser::TableBrowser(int top, int left, int bottom, int right)
    : top_(top), left_(left), bottom_(bottom), right_(right), spec_(current_colour()) {}

void TableBrowser::set_colour_spec(std::string_view spec) { spec_.apply(spec); }
void TableBrowser::set_go_top(std::function<bool()> go_top) { go_top_ = std::move(go_top); }
void TableBrowser::set_go_bottom(std::function<bool()> go_bottom) { go_bottom_ = std::move(go_bottom); }
void TableBrowser::set_skip(std::function<int(int)> skip) { skip_ = std::move(skip); }

// Before the first stabilize the column is only stored; after it the window must be laid out
// again, because the number of data lines depends on the columns.
void TableBrowser::add_column(BrowseColumn column) {
  columns_.push_back(std::move(column));
  if (configured_) {
    // A heading separator or footing that comes with the column takes a
    // data line: the highlighted row stays highlighted, on the last line
    // when its line is gone, and the rows are read again around it.
    const int h = data_lines();
    if (h > 0 && highlight_ >= h) {
      source_line_ -= highlight_ - (h - 1);
      highlight_ = h - 1;
    }
    // Fresh lines are marked as needing values, so each is read again with a value for the new
    // column too.
    lines_.assign(static_cast<std::size_t>(h), Line{});
    keep_column_visible();
    draw_frame_rows();
    stable_ = false;
  }
}

// Measures only the rows the lines hold at this moment, so the result depends on when it is
// called; rows scrolled in later do not widen the column.
void TableBrowser::fit_column(int c, int most) {
  if (c < 1 || c > column_count()) return;
  BrowseColumn& column = columns_[static_cast<std::size_t>(c - 1)];
  int width = text_width(column.heading);
  for (const Line& l : lines_) {
    if (!l.has_row || static_cast<std::size_t>(c) > l.values.size()) continue;
    const value::Value& v = l.values[static_cast<std::size_t>(c - 1)];
    const std::string text = v.is_number() ? number_text(v.number()) : value_text(v);
    width = std::max(width, text_width(value::trim_right(text)));
  }
  // The inner max keeps the upper bound from falling below 1, which std::clamp requires.
  column.width = std::clamp(width, 1, std::max(most, 1));
  if (configured_) {
    keep_column_visible();
    draw_frame_rows();
    draw_all_lines();
  }
}

bool TableBrowser::has_separator() const {
  return std::any_of(columns_.begin(), columns_.end(),
                     [](const BrowseColumn& c) { return !c.heading_separator.empty(); });
}

bool TableBrowser::has_footing() const {
  return std::any_of(columns_.begin(), columns_.end(), [](const BrowseColumn& c) { return !c.footing.empty(); });
}

int TableBrowser::first_data_row() const { return top_ + 1 + (has_separator() ? 1 : 0); }

// Worked out anew from the columns on each call. With top_ 2, bottom_ 22, a separator and a
// footing, data runs from row 4 to row 21, which is 18 lines; a window too low for any gives 0.
int TableBrowser::data_lines() const {
  return std::max(0, bottom_ - (has_footing() ? 1 : 0) - first_data_row() + 1);
}

// Pair numbers count from 1; a number outside the specification falls back to the standard pair
// instead of reading past the list.
Colour TableBrowser::pair(int number) const {
  if (number >= 1 && number <= static_cast<int>(spec_.pairs.size())) return spec_.pairs[static_cast<std::size_t>(number - 1)];
  return spec_.pairs[kStandard];
}

// Setting true only raises flags; stabilize sees them once the callback has returned and ends the
// redisplay there, so the lines are not changed underneath a running step.
void TableBrowser::set_stable(bool stable) {
  if (stable) {
    stable_ = true;
    stable_by_callback_ = true;
  } else {
    refresh_all();
  }
}

// Adds what the source really moved, not what was asked, so source_line_ stays right after a short
// move too. Without a skip callback only a skip by 0 succeeds.
int TableBrowser::skip_source(int n) {
  int moved = skip_ ? skip_(n) : 0;
  source_line_ += moved;
  return moved;
}

// A column without a callback still gets an empty value, which keeps the positions in values equal
// to those in columns_.
void TableBrowser::ask_values(Line& line) {
  line.values.clear();
  for (const BrowseColumn& c : columns_) line.values.push_back(c.value ? c.value() : value::Value());
  line.has_row = true;
  line.needs_values = false;
}

// The first column is taken even when it must be cut to the window; later ones only when they fit
// whole. In a window 20 wide, columns of 8, 8 and 5 start at 0, 9 and 18, and the third would end
// at 22, so two are shown.
std::vector<int> TableBrowser::visible_columns() const {
  std::vector<int> out;
  int x = left_;
  int room = right_ - left_ + 1;
  for (int c = first_column_; c < column_count(); ++c) {
    int w = std::min(columns_[static_cast<std::size_t>(c)].width, room);
    if (!out.empty() && x + w - 1 > right_) break;
    out.push_back(c);
    x += w + 1;
    if (x > right_) break;
  }
  return out;
}

bool TableBrowser::columns_beyond_right() const {
  std::vector<int> shown = visible_columns();
  return !shown.empty() && shown.back() + 1 < column_count();
}

void TableBrowser::keep_column_visible() {
  if (columns_.empty()) return;
  column_ = std::clamp(column_, 0, column_count() - 1);
  if (column_ < first_column_) first_column_ = column_;
  // Pans right one column at a time. The loop ends at the latest when column_ is the first column
  // shown, as that one is part of the list whatever its width.
  for (;;) {
    std::vector<int> shown = visible_columns();
    if (shown.empty() || column_ <= shown.back()) break;
    ++first_column_;
  }
}

void TableBrowser::draw_frame_rows() {
  Colour standard = spec_.pairs[kStandard];
  int width = right_ - left_ + 1;
  put_text(top_, left_, std::string(static_cast<std::size_t>(std::max(width, 0)), ' '), standard);
  bool separator = has_separator();
  bool footing = has_footing();
  if (separator) put_text(top_ + 1, left_, std::string(static_cast<std::size_t>(std::max(width, 0)), ' '), standard);
  if (footing) put_text(bottom_, left_, std::string(static_cast<std::size_t>(std::max(width, 0)), ' '), standard);
  int x = left_;
  std::vector<int> shown = visible_columns();
  for (std::size_t k = 0; k < shown.size(); ++k) {
    const BrowseColumn& c = columns_[static_cast<std::size_t>(shown[k])];
    int w = std::min(c.width, right_ - x + 1);
    put_text(top_, x, fit_text(c.heading, w), standard);
    if (separator && !c.heading_separator.empty()) {
      std::u32string g = glyphs_of(c.heading_separator);
      // The rule runs on under the blank to the next column.
      int span = std::min(w + (k + 1 < shown.size() ? 1 : 0), right_ - x + 1);
      std::u32string rule;
      while (static_cast<int>(rule.size()) < span) rule += g;
      // A separator of several glyphs can overshoot: two glyphs repeated over a span of 9 make 10,
      // and the last is dropped.
      rule.resize(static_cast<std::size_t>(std::max(span, 0)));
      put_glyphs(top_ + 1, x, rule, standard);
    }
    if (footing) put_text(bottom_, x, fit_text(c.footing, w), standard);
    x += w + 1;
  }
}

void TableBrowser::draw_line(int line) {
  int row = first_data_row() + line;
  int width = right_ - left_ + 1;
  put_text(row, left_, std::string(static_cast<std::size_t>(std::max(width, 0)), ' '), spec_.pairs[kStandard]);
  const Line& l = lines_[static_cast<std::size_t>(line)];
  if (!l.has_row) return;
  int x = left_;
  std::vector<int> shown = visible_columns();
  for (std::size_t k = 0; k < shown.size(); ++k) {
    int c = shown[k];
    const BrowseColumn& col = columns_[static_cast<std::size_t>(c)];
    int w = std::min(col.width, right_ - x + 1);
    bool lit = line == highlight_ && c == column_;
    const value::Value& v = static_cast<std::size_t>(c) < l.values.size() ? l.values[static_cast<std::size_t>(c)] : value::Value();
    put_text(row, x, cell_text(v, w, col.number_texts, col.mark_cut), pair(col.colours[lit ? 1 : 0]));
    // The gap takes the column's ordinary colour, so the highlight ends with the cell.
    if (k + 1 < shown.size() && x + w <= right_) put_text(row, x + w, " ", pair(col.colours[0]));
    x += w + 1;
  }
}

void TableBrowser::draw_all_lines() {
  for (int i = 0; i < static_cast<int>(lines_.size()); ++i) draw_line(i);
}

// Carries out the recorded move by changing the highlight or the window's place over the rows. It
// asks no values; lines that need them are marked for the following steps.
void TableBrowser::do_move() {
  const int h = static_cast<int>(lines_.size());
  Move move = move_;
  move_ = Move::none;
  hit_top_ = false;
  hit_bottom_ = false;
  if (h == 0) return;
  // When the window moves down by some rows, the source's line number falls by as many, though the
  // source itself stays where it is.
  auto shift_window = [&](int rows) {
    source_line_ -= rows;
    for (Line& l : lines_) l.needs_values = true;
  };
  switch (move) {
    case Move::down:
      if (highlight_ + 1 < h) {
        if (lines_[static_cast<std::size_t>(highlight_ + 1)].has_row) {
          ++highlight_;
        } else {
          hit_bottom_ = true;
        }
      } else {
        int n = h - source_line_;
        if (skip_source(n) == n) {
          lines_.erase(lines_.begin());
          lines_.push_back(Line{});
          --source_line_;
          draw_all_lines();
        } else {
          hit_bottom_ = true;
        }
      }
      break;
    case Move::up:
      if (highlight_ > 0) {
        --highlight_;
      } else {
        int n = -1 - source_line_;
        if (skip_source(n) == n) {
          lines_.pop_back();
          lines_.insert(lines_.begin(), Line{});
          ++source_line_;
          draw_all_lines();
        } else {
          hit_top_ = true;
        }
      }
      break;
    case Move::page_down: {
      int n = highlight_ + h - source_line_;
      skip_source(n);
      int rows = source_line_ - highlight_;
      if (rows > 0) {
        shift_window(rows);
      } else {
        hit_bottom_ = true;
      }
      break;
    }
    case Move::page_up: {
      int n = highlight_ - h - source_line_;
      skip_source(n);
      int rows = source_line_ - highlight_;
      if (rows < 0) {
        shift_window(rows);
      } else {
        hit_top_ = true;
      }
      break;
    }
    case Move::top:
      if (go_top_) go_top_();
      highlight_ = 0;
      source_line_ = 0;
      for (Line& l : lines_) l.needs_values = true;
      break;
    case Move::bottom:
      if (go_bottom_) go_bottom_();
      highlight_ = h - 1;
      source_line_ = h - 1;
      for (Line& l : lines_) l.needs_values = true;
      break;
    case Move::none:
      break;
  }
}

void TableBrowser::finish() {
  int h = static_cast<int>(lines_.size());
  if (h > 0) {
    // The highlight stays on a line that shows a row.
    if (!lines_[static_cast<std::size_t>(highlight_)].has_row) {
      int best = -1;
      for (int i = 0; i < h; ++i) {
        // The nearest line with a row wins; at equal distance the upper one does, as only a
        // strictly smaller distance replaces it.
        if (lines_[static_cast<std::size_t>(i)].has_row && (best < 0 || std::abs(i - highlight_) < std::abs(best - highlight_))) best = i;
      }
      if (best >= 0) highlight_ = best;
    }
    if (source_line_ != highlight_) skip_source(highlight_ - source_line_);
    draw_all_lines();
  }
  stable_ = true;
}

void TableBrowser::end_redisplay() {
  move_ = Move::none;
  for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
    Line& l = lines_[static_cast<std::size_t>(i)];
    if (l.needs_values) {
      // After a page move a line can still hold its former row, which no longer belongs there. A
      // new Line also asks for values by default, so that flag must be cleared or the next step
      // would read on.
      l = Line{};
      l.needs_values = false;
      draw_line(i);
    }
  }
  finish();
}

bool TableBrowser::stabilize() {
  if (stable_) return true;
  // Cleared at each step so that only a callback run in this step can end the redisplay; a flag
  // left from an earlier one would stop it at once.
  stable_by_callback_ = false;
  if (!configured_) {
    configured_ = true;
    lines_.assign(static_cast<std::size_t>(data_lines()), Line{});
    highlight_ = 0;
    source_line_ = 0;
    for (const BrowseColumn& c : columns_) {
      if (c.value) c.value();
    }
    keep_column_visible();
    draw_frame_rows();
    if (stable_by_callback_) end_redisplay();
    else stable_ = false;
    return stable_;
  }
  // A move takes a step of its own, before any line is read, so lines that it pushes out of the
  // window are not read first.
  if (move_ != Move::none) {
    do_move();
    if (stable_by_callback_) end_redisplay();
    return stable_;
  }
  const int h = static_cast<int>(lines_.size());
  for (int i = 0; i < h; ++i) {
    Line& l = lines_[static_cast<std::size_t>(i)];
    if (!l.needs_values) continue;
    int n = i - source_line_;
    // A short skip downwards settles all lines below as well, so they are blanked together; a
    // short skip upwards settles just this line, since a lower one may still have a row.
    if (skip_source(n) == n) {
      ask_values(l);
      draw_line(i);
    } else if (n > 0) {
      // No further row downwards: this line and those below stay empty.
      for (int k = i; k < h; ++k) {
        lines_[static_cast<std::size_t>(k)] = Line{};
        lines_[static_cast<std::size_t>(k)].needs_values = false;
        draw_line(k);
      }
    } else {
      // No row this far up: the line stays empty.
      l = Line{};
      l.needs_values = false;
      draw_line(i);
    }
    if (stable_by_callback_) end_redisplay();
    return stable_;
  }
  finish();
  return stable_;
}

// There is room for one pending move: a second call before the next stabilize replaces the first,
// so two calls of down in a row move one row, not two.
void TableBrowser::down() { move_ = Move::down; stable_ = false; }
void TableBrowser::up() { move_ = Move::up; stable_ = false; }
void TableBrowser::page_down() { move_ = Move::page_down; stable_ = false; }
void TableBrowser::page_up() { move_ = Move::page_up; stable_ = false; }
void TableBrowser::go_top() { move_ = Move::top; stable_ = false; }
void TableBrowser::go_bottom() { move_ = Move::bottom; stable_ = false; }

void TableBrowser::left() {
  if (column_ > 0) --column_;
  keep_column_visible();
  if (configured_) {
    draw_frame_rows();
    draw_all_lines();
  }
}

void TableBrowser::right() {
  if (column_ + 1 < column_count()) ++column_;
  keep_column_visible();
  if (configured_) {
    draw_frame_rows();
    draw_all_lines();
  }
}

void TableBrowser::pan_left() {
  if (first_column_ > 0) --first_column_;
  std::vector<int> shown = visible_columns();
  // Panning may push the highlighted column out of view, so the highlight goes to the nearest
  // column shown: if columns 2 to 4 become 1 to 3, a highlight on 4 moves to 3.
  if (!shown.empty()) column_ = std::clamp(column_, shown.front(), shown.back());
  if (configured_) {
    draw_frame_rows();
    draw_all_lines();
  }
}

void TableBrowser::pan_right() {
  std::vector<int> shown = visible_columns();
  // Panning stops once the last column is shown, so the window is not panned on into empty space.
  if (!shown.empty() && shown.back() + 1 < column_count()) ++first_column_;
  shown = visible_columns();
  if (!shown.empty()) column_ = std::clamp(column_, shown.front(), shown.back());
  if (configured_) {
    draw_frame_rows();
    draw_all_lines();
  }
}

void TableBrowser::refresh_all() {
  // The old values stay in the lines, so the window keeps its content until each line is read
  // again.
  for (Line& l : lines_) l.needs_values = true;
  stable_ = false;
}

}  // namespace kepla::screen
