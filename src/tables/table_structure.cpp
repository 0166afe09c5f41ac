/*
 * Shows the columns of one table in a scrolling window. Both entry points find the owner and table
 * name in the open screen's variables and pass them to one routine, which opens the same SELECT
 * twice on the short cursor: first to learn how many columns there are, then to fill four arrays
 * of that size. The window is drawn from these arrays, a key loop walks them until Esc, and the
 * saved screen comes back.
 */
#include "tables/table_structure.h"

#include <optional>
#include <string>

#include "access/cursor.h"
#include "access/fetch.h"
#include "access/quoted_name.h"
#include "frame/error_box.h"
#include "frame/status_line.h"
#include "frame/window.h"
#include "lists/list_query.h"
#include "lists/list_screen.h"
#include "lists/working_variable.h"
#include "screen/input.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "value/substitution.h"
#include "value/text.h"
#include "value/variables.h"

namespace kepla::tables {

using lists::element_text;
using lists::kShortCursor;
using lists::variable_text;
using lists::working_variable;
using value::blanks;
using value::make_array;
using value::Value;
using value::element;

namespace {

// Rows 10 to 18 hold nine columns at a time; both the first page and the scrolling depend on these
// bounds.
constexpr int kFirstRow = 10;
constexpr int kLastRow = 18;
constexpr int kMarkerColumn = 12;

// The four column arrays of the description.
struct Columns {
  // References to the named variables, so filling or releasing an array here changes what the open
  // screen sees.
  Value& A_DBSIZE;
  Value& A_FLSIZE;
  Value& A_FLTYPE;
  Value& A_FLNAME;
};

void draw_viewer() {
  // The shadow of this window lies one row lower and one column further
  // left, so it is drawn here rather than by frame::draw_window.
  screen::set_colour(variable_text("P_COLSHADE"));
  // The shadow goes first: the window drawn over it leaves only column 9 and row 20 of it visible.
  screen::clear_region(8, 9, 20, 53);
  screen::set_colour(variable_text("P_COLAWIND"));
  screen::clear_region(7, 10, 19, 54);
  screen::draw_box(7, 10, 19, 54, screen::kSingleLine);
  frame::window_title(7, 25, "Description", screen::kSingleLine);
  screen::clear_region(kFirstRow, 12, kLastRow, 53);
  screen::say(8, 11, "Field Name");
  screen::say(8, 34, "Data");
  screen::say(8, 41, "Fetch");
  screen::say(8, 49, "Field");
  screen::say(9, 34, "Length");
  screen::say(9, 41, "Length");
  screen::say(9, 49, "Type");
}

void column_line(const Columns& c, std::size_t column, int row) {
  screen::say_picture(row, 13, element(c.A_FLNAME, column), std::string(20, 'X'));
  screen::say_picture(row, 34, element(c.A_DBSIZE, column), "9999");
  screen::say_picture(row, 41, element(c.A_FLSIZE, column), "9999");
  screen::say_picture(row, 49, element(c.A_FLTYPE, column), "X");
}

// The marker loop over the described columns, until Esc.
void walk_columns(const Columns& c, std::size_t columns, Value& CNT, Value& T_ROW, Value& P_KEY2) {
  // at is the column's position in the arrays and row its screen line; they part once the list
  // scrolls. With 12 columns, the ninth Down takes at to 10 and row to 19, so the region scrolls
  // and row returns to 18.
  std::size_t at = 1;
  int row = kFirstRow;
  for (;;) {
    screen::say(row, kMarkerColumn, ">");
    const int key = screen::wait_key();
    P_KEY2 = Value(key);
    if (key == screen::kEsc) return;
    if (key == screen::kDown) {
      if (at + 1 > columns) continue;
      ++at;
      ++row;
      if (row == kLastRow + 1) {
        screen::scroll_region(kFirstRow, 12, kLastRow, 53, 1);
        row = kLastRow;
        // The scroll carried the old marker from row 18 up to 17, so it is erased there.
        screen::say(kLastRow - 1, kMarkerColumn, " ");
      } else {
        screen::say(row - 1, kMarkerColumn, " ");
      }
    } else if (key == screen::kUp) {
      if (at < 2) continue;
      --at;
      --row;
      if (row == kFirstRow - 1) {
        screen::scroll_region(kFirstRow, 12, kLastRow, 53, -1);
        screen::say(kFirstRow + 1, kMarkerColumn, " ");
        row = kFirstRow;
      } else {
        screen::say(row + 1, kMarkerColumn, " ");
      }
    } else {
      continue;
    }
    CNT = Value(static_cast<double>(at));
    T_ROW = Value(row);
    // After a scroll the row is blank and needs its column; without one the same text is written
    // again.
    column_line(c, at, row);
    screen::say(row, kMarkerColumn, ">");
  }
}

// Steps shared by both viewers, for the table owner.table; release_columns
// tells whether the four column arrays are released at the end.
bool show_structure(const std::string& owner, const std::string& table, bool release_columns) {
  value::ScreenScope scope;
  value::Variables& variables = value::program_variables();
  Value& M_NUMFLD = variables.declare("M_NUMFLD", Value(0));
  const std::optional<std::string> quoted = access::quoted_name(owner, table);
  if (!quoted) {
    lists::refuse_name();
    return true;
  }
  // Declared before the statement is built, because substitute fills &tab_name from it.
  variables.declare("TAB_NAME", Value(*quoted));
  Value& CNT = variables.declare("CNT", Value(1));
  Value& T_ROW = variables.declare("T_ROW", Value(kFirstRow));
  Value& P_KEY2 = variables.declare("P_KEY2", Value(0));
  Columns c{working_variable("A_DBSIZE"), working_variable("A_FLSIZE"),
            working_variable("A_FLTYPE"), working_variable("A_FLNAME")};
  frame::KEP_STATUS("Wait");

  const std::string statement = value::substitute("SELECT * FROM &tab_name");
  // This first run only counts the columns, so that the arrays can be sized before O_DESCFL fills
  // them.
  access::O_CRCURS(kShortCursor, statement, 1);
  // Taken before the cursor is closed, so that the error reported below does not depend on what
  // the close leaves in the error state.
  const lists::Failure refused = lists::pending_failure();
  if (refused.number == 0) M_NUMFLD = access::O_NUMFLD(kShortCursor);
  access::O_CLCURS(kShortCursor);
  const std::size_t columns = lists::list_length(M_NUMFLD);
  if (columns == 0) {
    // A table the server refuses (it does not exist, or the operator may
    // not read it) is told, not shown as a table of no columns.
    frame::KEP_STATUS();
    lists::record_again(refused);
    frame::KEP_ERROR();
    return true;
  }

  c.A_DBSIZE = Value(make_array(columns, Value(0)));
  c.A_FLSIZE = Value(make_array(columns, Value(0)));
  c.A_FLTYPE = Value(make_array(columns, Value(blanks(1))));
  c.A_FLNAME = Value(make_array(columns, Value(blanks(20))));
  access::O_CRCURS(kShortCursor, statement, 1);
  access::O_FTCURS(kShortCursor, 0);
  access::O_DESCFL(kShortCursor, c.A_DBSIZE, c.A_FLSIZE, c.A_FLTYPE, c.A_FLNAME);
  access::O_CLCURS(kShortCursor);

  frame::KEP_STATUS();
  const screen::ScreenImage KEP_SCR2 = screen::save_screen();
  const std::string colour = screen::set_colour();
  draw_viewer();
  // At most 18 - 10 + 1 = 9 columns are drawn at first; a table of 3 fills rows 10 to 12.
  for (std::size_t column = 1; column <= columns && column <= kLastRow - kFirstRow + 1; ++column) {
    column_line(c, column, kFirstRow + static_cast<int>(column) - 1);
  }
  walk_columns(c, columns, CNT, T_ROW, P_KEY2);

  screen::restore_screen(KEP_SCR2);
  screen::set_colour(colour);
  if (release_columns) {
    for (Value* list : {&c.A_DBSIZE, &c.A_FLSIZE, &c.A_FLTYPE, &c.A_FLNAME}) *list = Value();
  }
  return true;
}

}  // namespace

bool TBL_SHOW(std::size_t k) {
  return show_structure(element_text("TABL_CREA", k), element_text("TNAME", k), true);
}

// TABL_REC holds the position of the chosen user in USER_COL; without that variable position 0 is
// looked up.
bool TABL_SHOW(std::size_t k) {
  const value::Value* record = value::program_variables().find("TABL_REC");
  const std::size_t owner_at = record ? lists::list_length(*record) : 0;
  return show_structure(element_text("USER_COL", owner_at), element_text("TNAME", k), false);
}

}  // namespace kepla::tables
