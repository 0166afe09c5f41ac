/*
 * Runs one visit of a pick list of tables. The visit's lists are declared as scoped named
 * variables, filled through the catalog's table names and handed, with the drawing and key
 * callbacks, to the shared list runner. The key handler opens viewers and forms that work on the
 * same variables, so the visit must be open before the handler or the index test is called.
 */
#include "tables/tables_screen.h"

#include <cassert>
#include <string>

#include "browse/index_viewer.h"
#include "browse/row_browser.h"
#include "frame/window.h"
#include "lists/audit_list.h"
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
#include "tables/table_create.h"
#include "tables/table_drop.h"
#include "tables/table_structure.h"
#include "value/substitution.h"
#include "value/text.h"
#include "value/variables.h"

namespace kepla::tables {

using lists::list_length;
using lists::OneRow;
using lists::read_list;
using lists::variable_text;
using value::element;
using value::make_array;
using value::substitute;
using value::Value;

namespace {

constexpr int kNameWidth = 30;
const std::string kMask30(30, 'X');

// The variables of the visit that is open, and where the list starts again
// (its last entry, after Ins and Del).
struct TablesVisit {
  lists::AuditList audit;
  Value& IKEY;
  Value& A_IKEY;
  Value& A_SNAME;
  Value& CNT;
  // Written by the key handler and read by the list runner through a pointer; it stays 0 until Ins
  // or Del is used.
  int restart_at = 0;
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
  screen::say_picture(3, 42, element(v.audit.TABL_CREA, item), kMask30);
  // Both branches write texts of equal width, 11 positions on row 20 and 19 on row 7, so that
  // moving from an indexed table to one without leaves no remains of the earlier text.
  if (has_indexes(element(v.audit.TNAME, item).text_or_empty())) {
    screen::set_colour(variable_text("P_COLAWIND"));
    screen::say(20, 15, "\x1a See Index");
    screen::say(7, 42, "Indexes Exist      ");
  } else {
    screen::say(20, 15, std::string(11, ' '));
    screen::say(7, 42, "No Indexes on Table");
  }
}

void load_index_names(TablesVisit& v) {
  const std::string from = " FROM " + variable_text("INDEX_TABL") + " ";
  // Both statements share one FROM text, so the count and the fetch read the same table. CREA_CNT
  // and CREA_CNT1 are working variables that load_space_names uses again.
  const std::size_t count =
      read_list("SELECT DISTINCT " + substitute("COUNT(&Index_col1)") + from,
                "SELECT DISTINCT " + substitute("&Index_col1") + from, v.audit.CREA_CNT,
                v.audit.CREA_CNT1, v.A_IKEY, kNameWidth, OneRow::kAsText);
  v.IKEY = Value(count != 0);
}

void load_space_names(TablesVisit& v) {
  const std::string from = " FROM " + variable_text("SPACE_TABL") + " ";
  read_list("SELECT DISTINCT " + substitute("COUNT(&space_col1)") + from,
            "SELECT DISTINCT " + substitute("&Space_Col1") + from, v.audit.CREA_CNT,
            v.audit.CREA_CNT1, v.A_SNAME, kNameWidth, OneRow::kIntoList);
}

// The screen's lists, each from the table its catalog entry names.
void load_lists(TablesVisit& v) {
  lists::run_catalog_reads({{"AUDIT_TABL", [&v] { lists::load_audit_list("TABLE", v.audit); }},
                            {"INDEX_TABL", [&v] { load_index_names(v); }},
                            {"SPACE_TABL", [&v] { load_space_names(v); }}});
}

}  // namespace

bool has_indexes(std::string_view table_name) {
  const TablesVisit& v = visit();
  // A visit without index names answers no at once; is_array is asked before array is called, and
  // the array pointer is tested before the loop dereferences it.
  if (!v.IKEY.logical_or_false() || !v.A_IKEY.is_array() || !v.A_IKEY.array()) return false;
  const std::string name = value::trim_right(table_name);
  for (const Value& indexed : *v.A_IKEY.array()) {
    // Trailing blanks are cut on both sides, so a stored name padded to 30 positions matches the
    // bare one.
    if (indexed.is_text() && value::trim_right(indexed.text()) == name) return true;
  }
  return false;
}

int TBL_CHOIC(int mode, int item, int /*row*/) {
  TablesVisit& v = visit();
  const std::size_t at = lists::entry_position(item);
  // Calls for anything but a key only refresh the creator and index boxes for the highlighted
  // entry.
  if (mode != screen::kChoiceKey) {
    show_details(v, at);
    return screen::kChoiceContinue;
  }
  switch (screen::last_key()) {
    case screen::kEsc:
      return screen::kChoiceClose;
    case screen::kEnter:
      TBL_SHOW(at);
      return screen::kChoiceContinue;
    case screen::kRight:
      if (has_indexes(element(v.audit.TNAME, at).text_or_empty())) browse::INDX_SHOW(at);
      return screen::kChoiceContinue;
    case screen::kIns:
      TABLE_INS();
      // The length is read after the form has run, so a created table is counted; ending the list
      // lets it start again over the changed arrays.
      v.restart_at = static_cast<int>(list_length(v.audit.CREA_ELEM));
      return screen::kChoiceSelect;
    case screen::kDel: {
      // A cancelled or refused drop keeps the highlight on its table.
      const std::size_t listed = list_length(v.audit.CREA_ELEM);
      TABLE_DEL(at);
      const std::size_t left = list_length(v.audit.CREA_ELEM);
      // With 5 tables listed, dropping the second leaves 4 and the highlight goes to 4; a
      // cancelled drop leaves 5 and it stays on 2.
      v.restart_at = static_cast<int>(left == listed ? at : left);
      return screen::kChoiceSelect;
    }
    case screen::kF4: {
      if (const auto M_TABLE = lists::qualified_name(element(v.audit.TABL_CREA, at), element(v.audit.TNAME, at)))
        browse::TV_BROWSE(*M_TABLE, 1, 1, 21, 79);
      else
        lists::refuse_name();
      return screen::kChoiceContinue;
    }
    default:
      return screen::kChoiceGoto;
  }
}

bool O_DBU21() {
  // Must come before the declarations, whose variables live in this scope; the references in v are
  // good only until it ends.
  value::ScreenScope scope;
  value::Variables& variables = value::program_variables();
  TablesVisit v{lists::declare_audit_list(), variables.declare("IKEY", Value(false)),
                variables.declare("A_IKEY", Value(make_array(0))),
                variables.declare("A_SNAME", Value(make_array(0))),
                variables.declare("CNT", Value(0))};
  lists::declare_viewer_arrays({"A_DBSIZE", "A_FLSIZE", "A_FLNAME", "A_INAME", "A_ICOL"});
  // Opened after v and so closed before v is destroyed; the handler and has_indexes work only in
  // between.
  OpenVisit open(v);
  lists::run_list_screen({.subject = "Table",
                          .draw = draw_screen,
                          .load = [&v] { load_lists(v); },
                          .show_first = [&v] { show_details(v, 1); },
                          .entries = v.audit.TNAME,
                          .handler = TBL_CHOIC,
                          .listed = [&v] { return list_length(v.audit.CREA_ELEM); },
                          .restart_at = &v.restart_at},
                         v.CNT);
  return true;
}

}  // namespace kepla::tables
