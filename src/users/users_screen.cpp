/*
 * Shows the database users beside their rights, and for one user a panel of the objects the audit
 * table records. O_DBU11 declares the visit's named variables, binds them in a UsersVisit and
 * opens it; the pick-list handlers take no state as arguments and reach it through visit(), so
 * they work only while that visit is open. The user lists are parallel: one position means the
 * same user in each, and a change to one must be made to all four. US_CHOIC leads to the forms or
 * to TABL_OPT, whose own list is served by TB_CHOIC.
 */
#include "users/users_screen.h"

#include <cassert>
#include <string>

#include "browse/row_browser.h"
#include "frame/error_box.h"
#include "frame/window.h"
#include "lists/catalog_read.h"
#include "lists/list_query.h"
#include "lists/list_screen.h"
#include "lists/list_window.h"
#include "lists/open_visit.h"
#include "lists/working_variable.h"
#include "screen/choice_list.h"
#include "screen/input.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "tables/table_structure.h"
#include "users/user_add.h"
#include "users/user_drop.h"
#include "users/user_list.h"
#include "value/substitution.h"
#include "value/text.h"
#include "value/variables.h"

namespace kepla::users {

using lists::count_rows;
using lists::entry_position;
using lists::fetch_rows;
using lists::kCountWidth;
using lists::list_length;
using lists::OneRow;
using lists::read_list;
using lists::variable_text;
using value::blanks;
using value::element;
using value::make_array;
using value::substitute;
using value::Value;

namespace {

constexpr int kNameWidth = 30;
constexpr std::string_view kCheckMark = "\xfb";
// Both legends are padded to 16 characters, the width of the two that TABL_OPT writes at the same
// places, so each pair fully overwrites the other.
constexpr std::string_view kInsLine = "Ins - Add User  ";
constexpr std::string_view kDelLine = "Del - Drop User ";

// The variables of the visit that is open.
struct UsersVisit {
  // The members are references to variables in the scope O_DBU11 opens, so code that looks them up
  // by name sees the same values. The struct must not outlive that scope.
  Value& USER_COL;
  Value& CONN_COL;
  Value& RES_COL;
  Value& DBA_COL;
  Value& TABL_CREA;
  Value& CNT;
  Value& USER_NAME;
  // Position in USER_COL of the user whose panel is open. TB_CHOIC needs it because its own item
  // number counts tables, not users.
  Value& TABL_REC;
  Value& TNAME;
  Value& M_TABLE;
  Value& USER_CNT;
  Value& CREA_CNT;
  Value& TABL_CNT;
  Value& USER_CNT1;
  Value& CREA_CNT1;
  Value& TABL_CNT1;
};

using OpenVisit = lists::OpenVisit<UsersVisit>;

UsersVisit& visit() { return OpenVisit::current(); }

// Gives 0 for a value that is no array or holds a null one, so it may be asked before or after any
// read.
std::size_t length_of(const Value& list) {
  return list.is_array() && list.array() ? list.array()->size() : 0;
}

void draw_screen() {
  const std::string awind = variable_text("P_COLAWIND");
  lists::draw_list_window(15, "Users");
  frame::draw_window(2, 40, 5, 55, awind, screen::kSingleLine);
  frame::window_title(2, 44, "Rights", screen::kSingleLine);
  frame::draw_window(8, 40, 20, 75, awind, screen::kSingleLine);
  frame::window_title(8, 54, "Tables", screen::kSingleLine);
  screen::clear_region(9, 41, 19, 74);
  lists::draw_key_options(true);
  screen::say(3, 41, "Conn");
  screen::say(3, 47, "Res");
  screen::say(3, 51, "Dba");
  screen::say(18, 19, kInsLine);
  screen::say(19, 19, kDelLine);
}

// Reads the users and their rights: one count, one fetch into the four
// lists, then the first all-blank name leaves them.
void load_users(UsersVisit& v) {
  const std::string table = variable_text("USER_TABLE");
  count_rows("SELECT  COUNT(*) FROM " + table + " ", v.USER_CNT, v.USER_CNT1);
  const std::size_t count = list_length(v.USER_CNT1);
  v.USER_COL = Value(make_array(count, Value(blanks(kNameWidth))));
  v.CONN_COL = Value(make_array(count, Value(blanks(1))));
  v.RES_COL = Value(make_array(count, Value(blanks(1))));
  v.DBA_COL = Value(make_array(count, Value(blanks(1))));
  // With no users the four lists are already valid empty arrays, and the fetch is skipped.
  if (count == 0) return;
  fetch_rows("SELECT  " + substitute("&User_col1,&User_col2,&User_col3,&User_col4") + " FROM " +
                 table + " ORDER BY " + variable_text("USER_COL1") + " ",
             count, v.USER_COL, v.CONN_COL, v.RES_COL, v.DBA_COL);
  const value::ArrayData& names = *v.USER_COL.array();
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The type test comes first so that text() is asked only of a text element.
    if (names[i].is_text() && value::is_blank(names[i].text())) {
      for (Value* list : {&v.USER_COL, &v.CONN_COL, &v.RES_COL, &v.DBA_COL}) {
        // array_delete counts from 1 while i counts from 0: a blank name at i = 2 removes entry 3.
        // It goes from all four lists so that the flags stay beside their names.
        value::array_delete(*list->array(), i + 1);
      }
      // Only the first blank name is removed; the entries have shifted by now, so the loop must
      // not go on with its old index.
      return;
    }
  }
}

// Reads the creators the audit table records. The count counts rows with a
// creator rather than distinct creators, so the list is as a rule longer
// than what the fetch fills; the rest stays blank.
void load_creators(UsersVisit& v) {
  const std::string from = " FROM " + variable_text("AUDIT_TABL");
  // DISTINCT here acts on the single row COUNT returns, not on the column. Audit rows for creators
  // A, A and B count as 3, while the second statement yields 2 names, leaving one spare entry.
  read_list("SELECT DISTINCT " + substitute("COUNT(&Audit_col1)") + from + " ",
            "SELECT DISTINCT " + substitute("&Audit_col1") + from + " ORDER BY " +
                variable_text("AUDIT_COL1") + " ",
            v.CREA_CNT, v.CREA_CNT1, v.TABL_CREA, kNameWidth, OneRow::kIntoList);
}

// The screen's lists, each from the table its catalog entry names.
void load_lists(UsersVisit& v) {
  lists::run_catalog_reads(
      {{"USER_TABLE", [&v] { load_users(v); }}, {"AUDIT_TABL", [&v] { load_creators(v); }}});
}

// The condition on the creator column for the user of USER_NAME; the name
// goes into the literal escaped, so that no name can end it.
std::string creator_condition(const UsersVisit& v, std::string_view equals) {
  return substitute(equals) + value::quoted_literal(v.USER_NAME.text_or_empty());
}

// Reads the objects the audit table records for USER_NAME into TNAME.
void load_tables(UsersVisit& v) {
  const std::string from = " FROM " + variable_text("AUDIT_TABL") + " WHERE ";
  read_list("SELECT DISTINCT " + substitute("COUNT(&Audit_col2)") + from +
                creator_condition(v, "&Audit_col1 = ") + " ",
            "SELECT DISTINCT " + substitute("&Audit_col2") + from +
                creator_condition(v, "&Audit_col1 =") + " ",
            v.TABL_CNT, v.TABL_CNT1, v.TNAME, kNameWidth, OneRow::kAsText);
  // The count takes in repeated rows here too, so TNAME can be longer than the distinct names
  // fetched. The spare entries are removed because each would otherwise be a line to pick in the
  // panel.
  lists::remove_blank_entries({v.TNAME.array()});
}

}  // namespace

bool USER_DISP(std::size_t i) {
  UsersVisit& v = visit();
  // The blank in the other case matters: it wipes the mark left by the user highlighted before.
  screen::say(4, 43, is_granted(element(v.CONN_COL, i)) ? kCheckMark : " ");
  screen::say(4, 48, is_granted(element(v.RES_COL, i)) ? kCheckMark : " ");
  screen::say(4, 52, is_granted(element(v.DBA_COL, i)) ? kCheckMark : " ");
  const std::string name(element(v.USER_COL, i).text_or_empty());
  v.USER_NAME = Value(value::trim(name));
  screen::clear_region(9, 41, 19, 74);
  // Searches the creators read when the screen opened, so moving the highlight runs no statement.
  if (position_of(v.TABL_CREA.array(), name) != 0) {
    screen::say(14, 51, "Tables Exist");
    screen::set_colour(variable_text("P_COLAWIND"));
    screen::say(20, 2, "\x1a See Tables");
  } else {
    screen::say(14, 50, "No Tables");
    screen::set_colour(variable_text("P_COLAWIND"));
    // Twelve blanks, the exact length of the "See Tables" legend they erase.
    screen::say(20, 2, std::string(12, ' '));
  }
  return true;
}

int US_CHOIC(int mode, int item, int /*row*/) {
  UsersVisit& v = visit();
  const std::size_t at = entry_position(item);
  if (mode == screen::kChoiceIdle || mode == screen::kChoiceNoItem) {
    USER_DISP(at);
    return screen::kChoiceContinue;
  }
  if (mode != screen::kChoiceKey) return screen::kChoiceContinue;
  switch (screen::last_key()) {
    case screen::kEsc:
      return screen::kChoiceClose;
    case screen::kRight:
      // The same test as in USER_DISP, so Right opens the panel just when the legend offers it.
      if (position_of(v.TABL_CREA.array(), element(v.USER_COL, at).text_or_empty()) != 0) {
        TABL_OPT(at);
        // TABL_OPT has written its own key legends over these two lines, and the user list's are
        // put back here.
        screen::say(18, 19, kInsLine);
        screen::say(19, 19, kDelLine);
      }
      return screen::kChoiceContinue;
    case screen::kIns:
      USER_INS();
      // Returned whether or not a user was added, since the form's result is not looked at; the
      // list is then drawn again in either case.
      return screen::kChoiceSelect;
    case screen::kDel:
      USER_DEL(at);
      return screen::kChoiceSelect;
    case screen::kHome:
    case screen::kEnd:
    case screen::kEnter:
    case screen::kLeft:
      return screen::kChoiceContinue;
    default:
      return screen::kChoiceGoto;
  }
}

bool TABL_OPT(std::size_t i) {
  UsersVisit& v = visit();
  screen::say(18, 19, "<cr> - See Struc");
  screen::say(19, 19, "F4   - Browse   ");
  v.TABL_REC = Value(static_cast<double>(i));
  // Emptied before the read, so that a failed one cannot leave the previous owner's objects in the
  // panel.
  v.TNAME = Value();
  // Must be set before the read below, because creator_condition builds the WHERE clause from it.
  v.USER_NAME = Value(value::trim(element(v.USER_COL, i).text_or_empty()));
  lists::run_catalog_reads({{"AUDIT_TABL", [&v] { load_tables(v); }}});
  frame::KEP_ERROR();  // a list of tables that cannot be read is told
  screen::set_colour(variable_text("P_COLAWIND"));
  screen::clear_region(9, 41, 19, 74);
  // The starting 1 only lets the loop begin; a result of 0 from choice_list ends the panel, and
  // any other shows the list again.
  for (int chosen = 1; chosen != 0;) {
    chosen = screen::choice_list(9, 41, 19, 74, v.TNAME.array(), TB_CHOIC, 1);
  }
  return true;
}

int TB_CHOIC(int mode, int item, int /*row*/) {
  UsersVisit& v = visit();
  if (mode != screen::kChoiceKey) return screen::kChoiceContinue;
  const std::size_t at = entry_position(item);
  // An empty panel has no table for Enter and F4 to act on.
  if (at == 0 && screen::last_key() != screen::kEsc && screen::last_key() != screen::kLeft) {
    return screen::kChoiceContinue;
  }
  switch (screen::last_key()) {
    case screen::kEsc:
      return screen::kChoiceClose;
    case screen::kEnter:
      tables::TABL_SHOW(at);
      return screen::kChoiceContinue;
    case screen::kLeft:
      return screen::kChoiceClose;
    case screen::kF4:
      // The owner comes from the user list at TABL_REC and the table from TNAME at the highlighted
      // item: with TABL_REC 4 and item 2, user 4 and table 2 are joined. When they give no usable
      // name, nothing is browsed.
      if (const auto name = lists::qualified_name(element(v.USER_COL, list_length(v.TABL_REC)), element(v.TNAME, at))) {
        v.M_TABLE = Value(*name);
        browse::TV_BROWSE(v.M_TABLE.text(), 1, 1, 21, 79);
      } else {
        lists::refuse_name();
      }
      return screen::kChoiceContinue;
    default:
      return screen::kChoiceContinue;
  }
}

bool O_DBU11() {
  // Opened before any declaration and, as the first local, destroyed last, so the references in v
  // and the open visit never outlast their variables.
  value::ScreenScope scope;
  value::Variables& variables = value::program_variables();
  UsersVisit v{variables.declare("USER_COL", Value(make_array(0))),
               variables.declare("CONN_COL", Value(make_array(0))),
               variables.declare("RES_COL", Value(make_array(0))),
               variables.declare("DBA_COL", Value(make_array(0))),
               variables.declare("TABL_CREA", Value(make_array(0))),
               variables.declare("CNT", Value(0)),
               variables.declare("USER_NAME", Value("")),
               variables.declare("TABL_REC", Value(0)),
               variables.declare("TNAME", Value(make_array(1))),
               variables.declare("M_TABLE", Value("")),
               variables.declare("USER_CNT", Value(blanks(kCountWidth))),
               variables.declare("CREA_CNT", Value(blanks(kCountWidth))),
               variables.declare("TABL_CNT", Value(blanks(kCountWidth))),
               variables.declare("USER_CNT1", Value(0)),
               variables.declare("CREA_CNT1", Value(0)),
               variables.declare("TABL_CNT1", Value(0))};
  lists::declare_viewer_arrays({"A_FLNAME", "A_FLTYPE", "A_FLSIZE", "A_DBSIZE"});
  // From here visit() finds v. This must come before run_list_screen, whose callbacks and handler
  // rely on it.
  OpenVisit open(v);
  // The length is passed as a function because load_users replaces USER_COL; a number taken here
  // would still be 0.
  lists::run_list_screen({.subject = "User",
                          .draw = draw_screen,
                          .load = [&v] { load_lists(v); },
                          .show_first = [] { USER_DISP(1); },
                          .entries = v.USER_COL,
                          .handler = US_CHOIC,
                          .listed = [&v] { return length_of(v.USER_COL); }},
                         v.CNT);
  return true;
}

}  // namespace kepla::users
