#include "sql/query_browser.h"

#include <chrono>
#include <string>
#include <vector>

#include "frame/error_box.h"
#include "frame/status_line.h"
#include "lists/working_variable.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "screen/source_grid.h"
#include "sql/query_row_source.h"
#include "value/value.h"

namespace kepla::sql {

namespace {

constexpr int kTop = 1;
constexpr int kLeft = 1;
constexpr int kBottom = 21;
constexpr int kRight = 79;

// "14 rows, 3 ms", "100+ rows, 3 ms" while more may follow.
void show_rows(const QueryRowSource& rows, std::chrono::milliseconds took) {
  frame::KEP_STATUS(std::to_string(rows.row_count()) + (rows.count_final() ? "" : "+") +
                    " rows, " + std::to_string(took.count()) + " ms");
}

}  // namespace

void browse_query(const BoundStatement& statement, std::chrono::steady_clock::time_point started) {
  const screen::ScreenImage saved = screen::save_screen();
  const std::string colour = screen::set_colour();
  QueryRowSource rows{statement};
  // The first rows are read before the grid opens: a query that fails on
  // its first rows is shown as failed, with no grid.
  std::vector<value::Value> first;
  const bool any_row = rows.read_row(1, first) == screen::RowRead::row;
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  if (rows.keep_failure()) {
    frame::KEP_ERROR();
    if (!any_row) return;
  }
  const std::string awind = lists::variable_text("P_COLAWIND");
  screen::set_colour(awind);
  screen::SourceGrid grid(rows, kTop + 1, kLeft + 1, kBottom - 1, kRight - 1, awind);
  screen::set_colour("N/N");
  screen::clear_region(kTop + 1, kLeft + 1, kBottom + 1, kRight + 1);
  screen::set_colour(awind);
  screen::draw_box(kTop, kLeft, kBottom, kRight, screen::kSingleLine);
  show_rows(rows, took);
  bool final_shown = rows.count_final();
  for (;;) {
    if (!final_shown && rows.count_final()) {
      show_rows(rows, took);
      final_shown = true;
    }
    const int key = grid.next_key();
    // A fetch that failed while the grid moved ended the rows there: the
    // error is shown before the key is acted on.
    if (rows.keep_failure()) frame::KEP_ERROR();
    if (key == screen::kEsc) break;
    grid.act_on_key(key);
  }
  frame::KEP_STATUS();
  screen::restore_screen(saved);
  screen::set_colour(colour);
}

}  // namespace kepla::sql
