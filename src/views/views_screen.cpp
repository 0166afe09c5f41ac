#include "views/views_screen.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "access/control.h"
#include "access/logon.h"
#include "browse/row_browser.h"
#include "frame/error_box.h"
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
#include "screen/memo_view.h"
#include "screen/screen.h"
#include "tables/table_structure.h"
#include "value/substitution.h"
#include "value/text.h"
#include "value/variables.h"
#include "views/view_create.h"
#include "views/view_drop.h"

namespace kepla::views {

using lists::fetch_rows;
using lists::list_length;
using lists::variable_text;
using value::blanks;
using value::element;
using value::ref;
using value::substitute;
using value::Value;

namespace {

constexpr std::size_t kViewTextWidth = 1024;
// The longest text a LONG column holds on the server. A view text is
// fetched up to this length, not cut at the program's long-column width of
// 1024, so that the text box never shows part of a longer definition as if
// it were the whole of it.
constexpr std::size_t kLongestViewText = 65535;
const std::string kMask30(30, 'X');

// The variables of the visit that is open, and the position the list
// starts again at after a create or a drop.
struct ViewsVisit {
  lists::AuditList audit;
  Value& CNT;
  Value& M_VIEW;
  Value& M_TABL;
  Value& M_TABLE;
  int restart_at = 0;
  // The entry whose creator and text the boxes show; 0 for none.
  std::size_t shown = 0;
};

using OpenVisit = lists::OpenVisit<ViewsVisit>;

ViewsVisit& visit() { return OpenVisit::current(); }

void draw_screen() {
  const std::string awind = variable_text("P_COLAWIND");
  lists::draw_list_window(14, "Views");
  lists::draw_creator_window();
  frame::draw_window(6, 40, 16, 75, awind, screen::kSingleLine);
  frame::window_title(6, 54, "Text", screen::kSingleLine);
  lists::draw_key_options(false);
  screen::say(17, 19, "F4  - Browse    ");
  screen::say(20, 2, "<cr> - See Struc");
}

// The creator of entry item in the creator box; nothing for a missing
// entry (no view listed).
void show_creator(const ViewsVisit& v, std::size_t item) {
  const Value& creator = element(v.audit.TABL_CREA, item);
  if (creator.is_text()) screen::say_picture(3, 42, creator, kMask30);
}

// Reads the defining text of entry item into M_VIEW. Returns false when
// the read failed (its error stays pending).
bool read_view_text(ViewsVisit& v, std::size_t item) {
  v.M_TABL = Value(value::trim(element(v.audit.TNAME, item).text_or_empty()));
  v.M_VIEW = Value(blanks(kLongestViewText));
  const std::string statement =
      "SELECT  " + substitute("&View_col1") + " FROM " + variable_text("VIEW_TABLE") + " WHERE " +
      substitute("&View_col2 = ") + value::quoted_literal(v.M_TABL.text()) + " ";
  const Value long_width = access::O_SETLONG();
  access::O_SETLONG(static_cast<double>(kLongestViewText));
  fetch_rows(statement, 1, ref(v.M_VIEW));
  const bool fetched = access::O_ERRNO().number_or_zero() == 0;
  access::O_SETLONG(long_width);
  return fetched;
}

// The text box's text for entry item: its defining text, or the message of
// the read that failed, so that the box never shows another view's text.
std::string boxed_text(ViewsVisit& v, std::size_t item) {
  if (!read_view_text(v, item)) {
    // The message names the catalog entry when VIEW_TABLE names no table.
    lists::Failure failure = lists::pending_failure();
    failure.message =
        lists::catalog_failure_message("VIEW_TABLE", variable_text("VIEW_TABLE"), failure);
    lists::record_again(failure);
    return value::trim(failure.message);
  }
  return v.M_VIEW.is_text() ? shown_view_text(v.M_VIEW.text()) : std::string();
}

// The boxes beside the list follow its highlight: entry item's creator and
// text, drawn without taking a key.
void show_boxes(ViewsVisit& v, std::size_t item) {
  v.shown = item;
  if (item == 0) return;
  show_creator(v, item);
  screen::memo_show(boxed_text(v, item), 7, 41, 15, 74);
  // A failed read is told in the box; it must not stay pending for the
  // next screen to show as its own.
  access::O_ERRCLEAR();
}

// Right: the creator and the defining text of entry item in the viewer, to
// scroll through. A read that fails is told.
void show_view_text(ViewsVisit& v, std::size_t item) {
  show_creator(v, item);
  v.shown = item;
  const std::string text = boxed_text(v, item);
  if (access::O_ERRNO().number_or_zero() != 0) {
    screen::memo_show(text, 7, 41, 15, 74);
    frame::KEP_ERROR();
    return;
  }
  screen::memo_view(text, 7, 41, 15, 74, false);
}

// The list of views, from the table AUDIT_TABL names.
void load_views(ViewsVisit& v) {
  lists::run_catalog_reads({{"AUDIT_TABL", [&v] { lists::load_audit_list("VIEW", v.audit); }}});
}

void browse_view(ViewsVisit& v, std::size_t item) {
  const auto name = lists::qualified_name(element(v.audit.TABL_CREA, item), element(v.audit.TNAME, item));
  if (!name) {
    lists::refuse_name();
    return;
  }
  v.M_TABLE = Value(*name);
  browse::TV_BROWSE(v.M_TABLE.text(), 1, 1, 21, 79);
}

}  // namespace

std::string shown_view_text(std::string_view fetched) {
  std::string text(fetched);
  std::replace(text.begin(), text.end(), '\n', ' ');
  return value::trim(text);
}

int VW_CHOIC(int mode, int item, int /*row*/) {
  ViewsVisit& v = visit();
  const std::size_t at = lists::entry_position(item);
  if (mode == screen::kChoiceIdle && at != v.shown) show_boxes(v, at);
  if (mode != screen::kChoiceKey) return screen::kChoiceContinue;
  switch (screen::last_key()) {
    case screen::kEsc:
      return screen::kChoiceClose;
    case screen::kEnter:
      tables::TBL_SHOW(at);
      return screen::kChoiceContinue;
    case screen::kRight:
      show_view_text(v, at);
      return screen::kChoiceContinue;
    case screen::kIns:
      v.restart_at = static_cast<int>(VW_INS());
      v.shown = 0;
      return screen::kChoiceSelect;
    case screen::kDel:
      v.restart_at = static_cast<int>(VW_DEL(at));
      v.shown = 0;
      return screen::kChoiceSelect;
    case screen::kF4:
      browse_view(v, at);
      return screen::kChoiceContinue;
    default:
      return screen::kChoiceGoto;
  }
}

void O_DBU22() {
  value::ScreenScope scope;
  value::Variables& variables = value::program_variables();
  ViewsVisit v{lists::declare_audit_list(), variables.declare("CNT", Value(0)),
               variables.declare("M_VIEW", Value(blanks(kViewTextWidth))),
               variables.declare("M_TABL", Value(std::string())),
               variables.declare("M_TABLE", Value(std::string()))};
  // The structure viewer replaces these arrays of the screen while it runs.
  lists::declare_viewer_arrays({"A_DBSIZE", "A_FLSIZE", "A_FLTYPE", "A_FLNAME"});
  OpenVisit open(v);
  lists::run_list_screen({.subject = "View",
                          .draw = draw_screen,
                          .load = [&v] { load_views(v); },
                          .show_first = [&v] { show_creator(v, 1); },
                          .entries = v.audit.TNAME,
                          .handler = VW_CHOIC,
                          .listed = [&v] { return list_length(v.audit.CREA_ELEM); },
                          .restart_at = &v.restart_at},
                         v.CNT);
}

}  // namespace kepla::views
