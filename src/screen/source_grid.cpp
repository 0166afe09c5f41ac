/*
 * Browses the rows of a RowSource in a grid that asks for them by relative moves. The grid calls
 * back into skip, which turns each move into an absolute row number, reads that row into one
 * shared buffer and lets the column callbacks take their cells from it. One round is next_key,
 * which completes the redraw and returns a key, then act_on_key, which carries it out. Jumps from
 * searching and sorting go through the grid's go-top callback with a chosen row instead of the
 * first. The line below the window carries the position, the messages and the prompts in turn.
 */
#include "screen/source_grid.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>

#include "screen/form.h"
#include "screen/format.h"
#include "screen/input.h"
#include "screen/keys.h"
#include "screen/memo_view.h"
#include "screen/screen.h"
#include "value/text.h"

namespace kepla::screen {

// The callbacks given to grid_ capture this, so the object must stay at its address as long as the
// grid can call them. The window ends at bottom; the frame line is the row after it.
SourceGrid::SourceGrid(RowSource& source, int top, int left, int bottom, int right, std::string_view colour_spec)
    : source_(source),
      grid_(top, left, bottom, right),
      top_(top),
      frame_row_(bottom + 1),
      left_(left),
      right_(right),
      page_(bottom - top + 1) {
  grid_.set_colour_spec(colour_spec);
  grid_.set_skip([this](int n) { return skip(n); });
  // Both ends are put where the next skip by 0 reads them.
  grid_.set_go_top([this] {
    // top_row_ serves one jump: it is taken as the target and put back to 1, so that a plain Home
    // afterwards goes to the first row.
    current_ = top_row_;
    top_row_ = 1;
    cells_read_ = false;
    return true;
  });
  grid_.set_go_bottom([this] {
    // With no rows known the position is still 1, since row numbers start there.
    current_ = std::max<std::int64_t>(source_.row_count(), 1);
    cells_read_ = false;
    return true;
  });
  add_new_columns();
}

// Continues from columns_added_, so a repeated call adds just the columns that have appeared since
// the last one.
void SourceGrid::add_new_columns() {
  for (; columns_added_ < source_.column_count(); ++columns_added_) {
    const SourceColumn c = source_.column(columns_added_);
    // Copied for the lambda to capture by value, because columns_added_ moves on while the
    // callback must keep its own column.
    const std::size_t at = columns_added_;
    grid_.add_column(
        {c.heading, c.width, [this, at] { return cell(at); }, {1, 2}, "", "─", c.number_texts, c.fit_most > 0});
    // The source counts columns from 0 and the grid from 1, hence the + 1.
    if (c.fit_most > 0) to_fit_.emplace_back(static_cast<int>(at) + 1, c.fit_most);
  }
}

// The bounds check covers a column that was added after the buffered row was read, or a buffer not
// yet filled.
value::Value SourceGrid::cell(std::size_t c) const { return c < cells_.size() ? cells_[c] : value::Value(); }

// A refused skip moves nothing. Past the last row it also ends the redraw
// in progress, since every line still to come lies past the end; above the
// first row it does not, since the lines below are still to be drawn.
int SourceGrid::refuse(int n) {
  if (n > 0) grid_.set_stable(true);
  return 0;
}

// Returns the distance really moved, n or 0. With 10 rows and a final count, skip(1) on row 10
// aims at 11 and is refused; if the count is not final, the read itself decides whether row 11
// exists.
int SourceGrid::skip(int n) {
  const std::int64_t target = current_ + n;
  if (target < 1 || (target > source_.row_count() && source_.count_final())) return refuse(n);
  // A move by 0 asks for the current row again, so it reads only when the buffer no longer holds
  // that row.
  if (n == 0 && cells_read_) return 0;
  switch (source_.read_row(target, cells_)) {
    case RowRead::row:
      break;
    case RowRead::gone:
      // A deleted row keeps its number and its line in the grid: the move succeeds, with the
      // notice in the first column and the others empty.
      cells_.assign(source_.column_count(), value::Value(""));
      if (!cells_.empty()) cells_[0] = value::Value(std::string(kGoneRowText));
      break;
    case RowRead::past_end:
      // The failed read was given cells_, so its content can no longer be taken for row current_.
      cells_read_ = false;
      return refuse(n);
    case RowRead::stopped:
      cells_read_ = false;
      grid_.set_stable(true);
      return 0;
  }
  // The position changes only here, after a read that gave a line to show; a refused or stopped
  // move leaves it as it was.
  current_ = target;
  cells_read_ = true;
  return n;
}

void SourceGrid::draw_position() {
  const int width = right_ - left_ + 1;
  if (width < 2) return;
  std::string line;
  // The whole line is drawn afresh, which also wipes a prompt or longer message left on it.
  for (int i = 0; i < width; ++i) line += "─";
  say(frame_row_, left_, line);
  if (grid_.columns_beyond_left()) say(frame_row_, left_, "◄");
  if (grid_.columns_beyond_right()) say(frame_row_, right_, "►");
  const std::int64_t total = source_.row_count();
  const bool final_count = source_.count_final();
  // The smaller number is shown when the count has shrunk below the position; an empty source
  // gives "row 0 of 0".
  std::string where = "row " + std::to_string(final_count ? std::min(current_, total) : current_);
  if (final_count) where += " of " + std::to_string(total);
  if (!message_.empty()) where = message_ + ", " + where;
  if (sorted_column_ > 0)
    where = source_.column(static_cast<std::size_t>(sorted_column_ - 1)).heading +
            (order_ == Order::ascending ? " ↑, " : " ↓, ") + where;
  where = "┤" + where + "├";
  // Two cells stay free for the arrows. With columns 0 to 79 the room is 78, and a text that long
  // runs from column 1 to 78; a longer one is left out entirely.
  const int room = width - 2;
  if (text_width(where) <= room) say(frame_row_, right_ - text_width(where), where);
}

void SourceGrid::show_whole_value() {
  if (source_.column_count() == 0 || !cells_read_) return;
  const std::size_t c = static_cast<std::size_t>(grid_.current_column() - 1);
  const value::Value whole = source_.whole_value(current_, c);
  const std::string text = whole.is_number() ? number_text(whole.number()) : value_text(whole);
  std::size_t characters = 0;
  // Counts UTF-8 characters, not bytes: continuation bytes have the form 10xxxxxx and are passed
  // over.
  for (unsigned char byte : text) characters += (byte & 0xC0) != 0x80 ? 1 : 0;
  const ScreenImage under = save_screen();
  const int top = top_ + 1, left = left_ + 2, bottom = frame_row_ - 2, right = right_ - 2;
  clear_region(top, left, bottom, right);
  draw_box(top, left, bottom, right, kSingleLine);
  const std::string title = "┤" + source_.column(c).heading + ", " + std::to_string(characters) + " characters├";
  say(top, left + 2, value::trim_right(fit_text(title, right - left - 3)));
  memo_view(text, top + 1, left + 1, bottom - 1, right - 1, false);
  restore_screen(under);
}

// Redraws step by step and looks for a key between steps, so a key can interrupt a slow redraw and
// the next call resumes it. kNoKey is returned only when the source has failed, and tells the
// caller to stop.
int SourceGrid::next_key() {
  for (;;) {
    while (!grid_.stabilize()) {
      if (source_.has_failed()) return kNoKey;
      const int key = poll_key();
      if (key != kNoKey) {
        // A new key cancels what is left of a move to the last row.
        downs_pending_ = 0;
        return key;
      }
    }
    if (source_.has_failed()) return kNoKey;
    // The first complete page fits the columns that are fitted to it.
    if (!to_fit_.empty()) {
      // Fitting needs the values of a complete page and changes the widths, so the loop goes round
      // to draw again. Clearing the list makes it happen once per column.
      for (const auto& [c, most] : to_fit_) grid_.fit_column(c, most);
      to_fit_.clear();
      continue;
    }
    if (downs_pending_ == 0) break;
    // One move down for each completed redraw, until the count set by go_to_end is used up.
    --downs_pending_;
    grid_.down();
  }
  draw_position();
  return wait_key();
}

// The last row: on the last line of a window of rows that ends with it, or,
// when every row fits in the window, with the highlight moved down to it.
void SourceGrid::go_to_end() {
  source_.expect_far_end();
  if (!source_.count_final()) {
    std::vector<value::Value> scratch;
    // No source has a row with this number; asking for it makes a source that is still reading go
    // on to its end, after which the count is final.
    const RowRead read = source_.read_row(std::numeric_limits<std::int64_t>::max(), scratch);
    cells_read_ = false;
    if (read == RowRead::stopped || !source_.count_final()) {
      grid_.refresh_all();
      return;
    }
  }
  const std::int64_t total = source_.row_count();
  const std::int64_t first_shown = current_ - grid_.row_position() + 1;
  if (first_shown == 1 && total <= grid_.line_count()) {
    downs_pending_ = static_cast<int>(total - current_);
    if (!cells_read_) grid_.refresh_all();
    return;
  }
  grid_.go_bottom();
}

void SourceGrid::show_help() {
  static constexpr std::string_view kKeys[] = {
      "↑ ↓ ← →        move by row, by column",
      "PgUp PgDn      a window of rows up, down",
      "Home End       the first row, the last row",
      "Ctrl+← Ctrl+→  pan the columns",
      "Enter          the highlighted cell's whole value",
      "/              find a text",
      "n N            the next, the previous row with it",
      "s              order by the column, reverse, as it was",
      "e              write every row to a CSV file",
      "Esc            leave (in a long move: stop it)",
      "F1             these keys",
  };
  const int rows = static_cast<int>(std::size(kKeys));
  // The height follows the table: its 11 texts plus a frame line above and below make 13 rows, so
  // a new key needs only a new entry.
  const int top = top_ + 3, left = left_ + 10, bottom = top + rows + 1, right = right_ - 10;
  const ScreenImage under = save_screen();
  clear_region(top, left, bottom, right);
  draw_box(top, left, bottom, right, kSingleLine);
  say(top, left + 2, "┤Keys├");
  for (int i = 0; i < rows; ++i) say(top + 1 + i, left + 2, kKeys[i]);
  wait_key();
  restore_screen(under);
}

// Repeated calls on one column go from ascending to descending to the source's own order; another
// column starts at ascending again.
void SourceGrid::sort_by_column() {
  if (source_.column_count() == 0) return;
  const int column = grid_.current_column();
  Order next = Order::ascending;
  if (column == sorted_column_) next = order_ == Order::ascending ? Order::descending : Order::table;
  // The new order is recorded only after the source has accepted it, so a refusal leaves the shown
  // heading and arrow true.
  if (!source_.sort_by(static_cast<std::size_t>(column - 1), next)) {
    message_ = "cannot sort";
    return;
  }
  order_ = next;
  sorted_column_ = next == Order::table ? 0 : column;
  // Sorting renumbers the rows, so the buffered cells may belong to another number now.
  cells_read_ = false;
  jump_to(1);
}

void SourceGrid::jump_to(std::int64_t row) {
  top_row_ = row;
  grid_.go_top();
}

// Reads the rows one by one from the current one on (or back), then round,
// for a text cell that holds the text; a look for Esc every 50 rows.
Found SourceGrid::scan(bool forward, std::int64_t& row) {
  std::vector<value::Value> cells;
  std::int64_t at = current_;
  bool wrapped = false;
  for (std::int64_t steps = 1;; ++steps) {
    at += forward ? 1 : -1;
    if (at < 1) {
      if (wrapped || !source_.count_final()) {
        // Backwards past the first row, round to the last: its count must be known.
        std::vector<value::Value> scratch;
        if (source_.read_row(std::numeric_limits<std::int64_t>::max(), scratch) == RowRead::stopped)
          return Found::stopped;
      }
      at = source_.row_count();
      wrapped = true;
    }
    if (steps % 50 == 0 && escape_pressed()) return Found::stopped;
    const RowRead read = source_.read_row(at, cells);
    if (read == RowRead::stopped) return Found::stopped;
    // Forward from row 5 of 8, the scan reads 6 to 8, finds the end at 9, then reads 1 to 5. A
    // second end after the wrap stops it, which matters when current_ itself lies past the end.
    if (read == RowRead::past_end) {
      if (!forward || wrapped) return Found::none;
      at = 0;
      wrapped = true;
      continue;
    }
    if (read == RowRead::row)
      for (const value::Value& cell : cells)
        if (cell.is_text() && cell.text_or_empty().find(find_text_) != std::string_view::npos) {
          row = at;
          return Found::row;
        }
    // Tested after the cells, so the current row is searched too, as the last one.
    if (at == current_) return Found::none;
  }
}

// The source's own search goes first, as it may avoid reading row by row; scan is the fallback.
// Without a match the position stays and only the message changes.
void SourceGrid::find(bool forward) {
  if (find_text_.empty()) return;
  std::int64_t row = 0;
  Found found = source_.find(current_, find_text_, forward, row);
  if (found == Found::unsupported) found = scan(forward, row);
  if (found == Found::row) jump_to(row);
  else message_ = found == Found::none ? "not found" : "stopped";
}

// Asks on the frame line, after "┤label:", for a text through a field of
// mask (an "@S" one edits as many characters as initial holds); the text
// without trailing blanks, or nothing after Esc.
std::string SourceGrid::ask_on_frame_line(std::string_view label, std::string_view mask, std::string initial) {
  value::Value text(std::move(initial));
  const int col = left_ + 1;
  const std::string prompt = "┤" + std::string(label) + ":";
  say(frame_row_, col, prompt);
  const int field = col + text_width(prompt);
  // The field's width on the screen: "@S30" gives 30, any other mask its own length, so "Y" gives
  // 1. What follows "@S" must be a number, or std::stoi throws.
  const int width = mask.substr(0, 2) == "@S" ? std::stoi(std::string(mask.substr(2))) : static_cast<int>(mask.size());
  say(frame_row_, field + width, "├");
  form_field(frame_row_, field, text, mask);
  read_form();
  if (last_key() == kEsc) return "";
  return value::trim_right(text.text_or_empty());
}

void SourceGrid::ask_find_text() {
  constexpr std::size_t kFindWidth = 60;
  const std::string text = ask_on_frame_line(
      "Find", "@S30", find_text_ + std::string(kFindWidth - std::min(find_text_.size(), kFindWidth), ' '));
  // Esc or an empty field keeps the earlier text for n and N.
  if (text.empty()) return;
  find_text_ = text;
  find(true);
}

void SourceGrid::export_rows() {
  const std::string path = value::trim(ask_on_frame_line("Export to", "@S40", std::string(240, ' ')));
  if (path.empty()) return;
  std::error_code error;
  if (std::filesystem::exists(path, error)) {
    // Wipes the path prompt before the question is drawn on the same line.
    draw_position();
    // The answer starts as "N", so Enter alone declines, and so does Esc, which gives the empty
    // text.
    const std::string answer = ask_on_frame_line("File exists. Overwrite (Y/N)", "Y", "N");
    if (answer != "Y") {
      message_ = "not written";
      return;
    }
  }
  draw_position();
  auto progress = [this](std::int64_t rows) {
    say(frame_row_, left_ + 1, "┤" + std::to_string(rows) + " rows written├");
    // False after Esc is what tells the source to stop the export.
    return !escape_pressed();
  };
  std::int64_t rows = 0;
  std::string failure;
  switch (source_.export_rows(path, progress, rows, failure)) {
    case Exported::written: message_ = std::to_string(rows) + " rows written"; break;
    case Exported::stopped: message_ = "export stopped"; break;
    case Exported::failed: message_ = value::trim_right(fit_text(failure, 50)); break;
    case Exported::unsupported: message_ = "cannot export"; break;
  }
}

// Returns true for a key dealt with here and false for one left to the caller, Esc among them.
// Clearing the message first makes it last until the next key.
bool SourceGrid::act_on_key(int key) {
  message_.clear();
  const std::int64_t total = source_.row_count();
  const bool final_count = source_.count_final();
  switch (key) {
    case kDown:
      // At the last row of a final count nothing is passed on; while the count is open the grid
      // may try, and skip finds out whether a row follows.
      if (!final_count || current_ < total) grid_.down();
      return true;
    case kUp:
      if (current_ > 1) grid_.up();
      return true;
    case kLeft:
      grid_.left();
      return true;
    case kRight:
      grid_.right();
      return true;
    case kPgDn:
      // Pages only when a full page ahead exists: on row 5 with a page of 20 and 24 rows, 25 is
      // past the end and the key does nothing.
      if (!final_count || current_ + page_ <= total) grid_.page_down();
      return true;
    case kPgUp:
      if (current_ - page_ >= 1) grid_.page_up();
      return true;
    case kHome:
      grid_.go_top();
      return true;
    case kEnd:
      go_to_end();
      return true;
    case kEnter:
      show_whole_value();
      return true;
    case kF1:
      show_help();
      return true;
    case '/':
      ask_find_text();
      return true;
    case 'n':
      find(true);
      return true;
    case 's':
      sort_by_column();
      return true;
    case 'e':
      export_rows();
      return true;
    case 'N':
      find(false);
      return true;
    case kCtrlLeft:
      grid_.pan_left();
      return true;
    case kCtrlRight:
      grid_.pan_right();
      return true;
    default:
      return false;
  }
}

}  // namespace kepla::screen
