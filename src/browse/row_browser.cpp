#include "browse/row_browser.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "access/control.h"
#include "access/cursor.h"
#include "access/fetch.h"
#include "access/logon.h"
#include "browse/row_browser_source.h"
#include "frame/break_on_esc.h"
#include "frame/error_box.h"
#include "lists/list_query.h"
#include "lists/working_variable.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "screen/source_grid.h"
#include "value/substitution.h"
#include "value/variables.h"

namespace kepla::browse {

using access::O_CLCURS;
using access::O_CRCURS;
using access::O_DESCFL;
using access::O_ERRCLEAR;
using access::O_ERRMESS;
using access::O_ERRNO;
using access::O_ERRWRITE;
using access::O_FTCURS;
using access::O_NUMFLD;
using access::O_SETLONG;
using lists::count_rows;
using lists::kCountWidth;
using lists::kShortCursor;
using lists::variable_text;
using value::blanks;
using value::make_array;
using value::Value;

namespace {

constexpr int kLongWidth = 1024;

// The cursor that holds the browsed table (TableHold).
constexpr std::string_view kHoldCursor = "HOLD_CURS";

// Holds the browsed table while the grid is open: LOCK TABLE on a cursor
// of its own, kept open until the grid is left (on PostgreSQL another
// session's DROP TABLE waits meanwhile). A server that refuses it (the
// embedded engine) holds nothing, and the grid reports what it reads.
class TableHold {
 public:
  explicit TableHold(const std::string& table) {
    O_CRCURS(kHoldCursor, "LOCK TABLE " + table + " IN ROW SHARE MODE", 1);
    open_ = O_ERRNO().number_or_zero() == 0;
    if (!open_) O_CLCURS(kHoldCursor);
    O_ERRCLEAR();
  }
  // Closes the cursor and leaves the error state as the grid left it.
  ~TableHold() {
    if (!open_) return;
    const double code = O_ERRNO().number_or_zero();
    const std::string message(O_ERRMESS().text_or_empty());
    O_CLCURS(kHoldCursor);
    if (code != 0) O_ERRWRITE(code, message);
    else O_ERRCLEAR();
  }
  TableHold(const TableHold&) = delete;
  TableHold& operator=(const TableHold&) = delete;

 private:
  bool open_ = false;
};
constexpr std::size_t kNameWidth = 20;

// Reads the column count of the table; a statement the server refuses
// (a table that does not exist or that the operator may not read) is
// shown with its own message and gives 0.
std::size_t field_count(const std::string& statement, bool& refused) {
  const frame::BreakOnEsc esc_stops_it;
  O_CRCURS(kShortCursor, statement, 1);
  const double error = O_ERRNO().number_or_zero();
  if (error != 0) {
    const std::string message(O_ERRMESS().text_or_empty());
    O_CLCURS(kShortCursor);
    O_ERRWRITE(error, message);
    refused = true;
    return 0;
  }
  const std::size_t count = static_cast<std::size_t>(O_NUMFLD(kShortCursor).number_or_zero());
  O_CLCURS(kShortCursor);
  return count;
}

// The columns of the statement's select list as described: F_NAME, F_SIZE,
// F_FSIZE and F_TYPE from O_DESCFL after one fetch that stores nothing.
std::vector<BrowsedColumn> describe_columns(const std::string& statement, std::size_t count) {
  Value F_NAME(make_array(count, Value(blanks(kNameWidth))));
  Value F_SIZE(make_array(count, Value(0)));
  Value F_FSIZE(make_array(count, Value(0)));
  Value F_TYPE(make_array(count, Value(" ")));
  const frame::BreakOnEsc esc_stops_it;
  O_CRCURS(kShortCursor, statement, 1);
  O_FTCURS(kShortCursor, 0);
  O_DESCFL(kShortCursor, F_SIZE, F_FSIZE, F_TYPE, F_NAME);
  O_CLCURS(kShortCursor);
  std::vector<BrowsedColumn> columns;
  for (std::size_t c = 0; c < count; ++c) {
    columns.push_back({std::string((*F_NAME.array())[c].text_or_empty()),
                       static_cast<long>((*F_SIZE.array())[c].number_or_zero()),
                       std::string((*F_TYPE.array())[c].text_or_empty())});
  }
  return columns;
}

}  // namespace

bool TV_BROWSE(std::string_view table, int top, int left, int bottom, int right) {
  value::ScreenScope scope;
  value::Variables& variables = value::program_variables();
  Value& TABLE = variables.declare("TABLE", Value(std::string(table)));
  Value& TOT_ROW = variables.declare("TOT_ROW", Value(0));
  Value& F_NUMB = variables.declare("F_NUMB", Value(blanks(kCountWidth)));
  const screen::ScreenImage BR_SCR = screen::save_screen();
  O_SETLONG(kLongWidth);

  const std::string all_rows = "SELECT * FROM " + value::substitute("&table");
  bool refused = false;
  const std::size_t count = field_count(all_rows, refused);
  if (count == 0) {
    if (!refused) O_ERRWRITE(4000, "No Fields in Table");
    frame::KEP_ERROR();
    return false;
  }
  std::vector<BrowsedColumn> columns = describe_columns(all_rows, count);

  const std::string name = TABLE.text();
  count_rows("SELECT  COUNT(*) FROM " + name + " ", F_NUMB, TOT_ROW);
  const auto total = static_cast<std::int64_t>(TOT_ROW.number_or_zero());
  if (O_ERRNO().number_or_zero() < 0) {
    frame::KEP_ERROR();
    return false;
  }
  if (total <= 0) {
    O_ERRWRITE(4001, "No Records to Browse");
    frame::KEP_ERROR();
    return false;
  }

  const int long_width = static_cast<int>(O_SETLONG().number_or_zero());
  const TableHold hold(name);
  RowBrowserSource rows(name, std::move(columns), total, long_width);
  screen::SourceGrid S_BRWSE(rows, top + 1, left + 1, bottom - 1, right - 1, variable_text("P_COLAWIND"));

  const std::string BR_COL = screen::set_colour();
  screen::set_colour("N/N");
  screen::clear_region(top + 1, left + 1, bottom + 1, right + 1);
  screen::set_colour(BR_COL);
  screen::draw_box(top, left, bottom, right, screen::kSingleLine);

  // A read that fails (the table dropped by another session, the server
  // gone) is shown once, and the grid closes: its rows can no longer be
  // told.
  bool opened = !rows.keep_failure();
  for (int key = 0; opened && key != screen::kEsc;) {
    key = S_BRWSE.next_key();
    if (key != screen::kEsc) S_BRWSE.act_on_key(key);
    opened = !rows.keep_failure();
  }
  if (!opened) frame::KEP_ERROR();
  screen::restore_screen(BR_SCR);
  return true;
}

}  // namespace kepla::browse
