#include "tables/tables_screen.h"

#include <cassert>
#include <string>

#include "browse/index_viewer.h"
#include "browse/row_browser.h"
#include "frame/status_line.h"
#include "frame/window.h"
#include "lists/audit_list.h"
#include "lists/list_query.h"
#include "lists/list_window.h"
#include "lists/open_visit.h"
#include "lists/working_variable.h"
#include "screen/choice_list.h"
#include "screen/input.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "tables/table_create.h"
#include "tables/table_drop.h"
#include "tables/table_structure.h"
#include "value/substitution.h"
#include "value/text.h"
#include "value/variables.h"

namespace kepla::tables {

using lists::count_rows;
using lists::fetch_rows;
using lists::kCountWidth;
using lists::list_length;
using lists::load_audit_list;
using lists::variable_text;
using value::blanks;
using value::element;
using value::make_array;
using value::ref;
using value::substitute;
using value::Value;

namespace {

constexpr int kNameWidth = 30;
const std::string kMask30(30, 'X');

// The variables of the visit that is open, and whether the list has to
// start again on its last entry (after Ins and Del).
struct TablesVisit {
  Value& TNAME;
  Value& TABL_CREA;
  Value& CREA_ELEM;
  Value& IKEY;
  Value& A_IKEY;
  Value& A_SNAME;
  Value& CNT;
  Value& CREA_CNT;
  Value& CREA_CNT1;
  bool restart_at_last = false;
};

using OpenVisit = lists::OpenVisit<TablesVisit>;

TablesVisit& visit() { return OpenVisit::current(); }

void draw_screen() {
  const std::string awind = variable_text("P_COLAWIND");
  lists::draw_list_window(14, "Tables");
  lists::draw_creator_window();
  frame::draw_window(6, 40, 8, 75, awind, screen::kSingleLine);
  frame::window_title(6, 54, "Index", screen::kSingleLine);
  lists::draw_key_options(false);
  screen::say(17, 19, "F4  - Browse    ");
  screen::say(18, 19, "Ins - Add Table ");
  screen::say(19, 19, "Del - Drop Table");
  screen::say(20, 2, "<cr> - Struc");
}

// The creator and the index state of entry item.
void show_details(const TablesVisit& v, std::size_t item) {
  screen::say_picture(3, 42, element(v.TABL_CREA, item), kMask30);
  if (has_indexes(element(v.TNAME, item).text_or_empty())) {
    screen::set_colour(variable_text("P_COLAWIND"));
    screen::say(20, 15, "\x1a See Index");
    screen::say(7, 42, "Indexes Exist      ");
  } else {
    screen::say(20, 15, std::string(11, ' '));
    screen::say(7, 42, "No Indexes on Table");
  }
}

void load_tables(TablesVisit& v) {
  v.CREA_ELEM =
      Value(static_cast<double>(load_audit_list("TABLE", v.TABL_CREA, v.TNAME, v.CREA_CNT, v.CREA_CNT1)));
}

void load_index_names(TablesVisit& v) {
  const std::string from = " FROM " + variable_text("INDEX_TABL") + " ";
  count_rows("SELECT DISTINCT " + substitute("COUNT(&Index_col1)") + from, v.CREA_CNT, v.CREA_CNT1);
  const std::size_t count = list_length(v.CREA_CNT1);
  v.IKEY = Value(count != 0);
  if (count == 0) return;
  v.A_IKEY = Value(make_array(count, Value(blanks(kNameWidth))));
  const std::string list = "SELECT DISTINCT " + substitute("&Index_col1") + from;
  if (count == 1) {
    Value name(blanks(kNameWidth));
    fetch_rows(list, 1, ref(name));
    (*v.A_IKEY.array())[0] = name;
  } else {
    fetch_rows(list, count, v.A_IKEY);
  }
}

void load_space_names(TablesVisit& v) {
  const std::string from = " FROM " + variable_text("SPACE_TABL") + " ";
  count_rows("SELECT DISTINCT " + substitute("COUNT(&space_col1)") + from, v.CREA_CNT, v.CREA_CNT1);
  const std::size_t count = list_length(v.CREA_CNT1);
  v.A_SNAME = Value(make_array(count, Value(blanks(kNameWidth))));
  if (count != 0)
    fetch_rows("SELECT DISTINCT " + substitute("&Space_Col1") + from, count, v.A_SNAME);
}

}  // namespace

bool has_indexes(std::string_view table_name) {
  const TablesVisit& v = visit();
  if (!v.IKEY.logical_or_false() || !v.A_IKEY.is_array() || !v.A_IKEY.array()) return false;
  const std::string name = value::trim_right(table_name);
  for (const Value& indexed : *v.A_IKEY.array()) {
    if (indexed.is_text() && value::trim_right(indexed.text()) == name) return true;
  }
  return false;
}

int TBL_CHOIC(int mode, int item, int /*row*/) {
  TablesVisit& v = visit();
  const std::size_t at = item < 1 ? 0 : static_cast<std::size_t>(item);
  if (mode != screen::kChoiceKey) {
    show_details(v, at);
    return screen::kChoiceContinue;
  }
  switch (screen::last_key()) {
    case screen::kEsc:
      return screen::kChoiceClose;
    case screen::kEnter:
      screen::poll_key();
      TBL_SHOW(at);
      return screen::kChoiceContinue;
    case screen::kRight:
      if (has_indexes(element(v.TNAME, at).text_or_empty())) browse::INDX_SHOW(at);
      return screen::kChoiceContinue;
    case screen::kIns:
      TABLE_INS();
      v.restart_at_last = true;
      return screen::kChoiceSelect;
    case screen::kDel:
      TABLE_DEL(at);
      v.restart_at_last = true;
      return screen::kChoiceSelect;
    case screen::kF4: {
      const std::string M_TABLE = value::trim(element(v.TABL_CREA, at).text_or_empty()) + "." +
                                  value::trim(element(v.TNAME, at).text_or_empty());
      browse::TV_BROWSE(M_TABLE, 1, 1, 21, 79);
      return screen::kChoiceContinue;
    }
    default:
      return screen::kChoiceGoto;
  }
}

bool O_DBU21() {
  value::ScreenScope scope;
  value::Variables& variables = value::program_variables();
  TablesVisit v{variables.declare("TNAME", Value(make_array(0))),
                variables.declare("TABL_CREA", Value(make_array(0))),
                variables.declare("CREA_ELEM", Value(0)),
                variables.declare("IKEY", Value(false)),
                variables.declare("A_IKEY", Value(make_array(0))),
                variables.declare("A_SNAME", Value(make_array(0))),
                variables.declare("CNT", Value(0)),
                variables.declare("CREA_CNT", Value(blanks(kCountWidth))),
                variables.declare("CREA_CNT1", Value(0))};
  for (std::string_view name : {"A_DBSIZE", "A_FLSIZE", "A_FLNAME", "A_INAME", "A_ICOL"}) {
    variables.declare(name, Value(make_array(1)));
  }
  OpenVisit open(v);
  const screen::ScreenImage KEP_SCR1 = screen::save_screen();
  const std::string colour = screen::set_colour();

  draw_screen();
  frame::KEP_STATUS("......Loading Table Information");
  load_tables(v);
  load_index_names(v);
  load_space_names(v);
  frame::KEP_STATUS();
  screen::set_colour(variable_text("P_COLAWIND"));
  show_details(v, 1);

  int position = 1;
  for (;;) {
    v.CNT = Value(position);
    v.restart_at_last = false;
    position = screen::choice_list(3, 2, 13, 34, v.TNAME.array(), TBL_CHOIC, position);
    const int listed = static_cast<int>(list_length(v.CREA_ELEM));
    if (v.restart_at_last) position = listed;
    if (position > listed) position = listed;
    v.CNT = Value(position);
    if (position == 0) break;
  }
  screen::restore_screen(KEP_SCR1);
  screen::set_colour(colour);
  return true;
}

}  // namespace kepla::tables
