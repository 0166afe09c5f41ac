/*
 * Shows the list of spaces beside boxes that follow the highlight, and lets the user browse
 * tables, create or drop. definitions_screen builds one visit and hands run_list_screen the
 * callbacks; SP_CHOIC then answers the keys of the space list, and show_tables opens a second,
 * nested list answered by TABLES_CHOIC. The two handlers take no context argument, so they reach
 * the shared visit through OpenVisit::current(), which therefore has to be open before the lists
 * run. Entry positions count from 1, and 0 means no entry.
 */
#include "spaces/definitions_screen.h"

#include <cstdlib>
#include <string>

#include "browse/row_browser.h"
#include "frame/window.h"
#include "lists/list_query.h"
#include "lists/list_screen.h"
#include "lists/list_window.h"
#include "lists/open_visit.h"
#include "lists/working_variable.h"
#include "screen/choice_list.h"
#include "screen/format.h"
#include "screen/input.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "spaces/space_create.h"
#include "spaces/space_drop.h"
#include "spaces/space_list.h"
#include "value/variables.h"

namespace kepla::spaces {

using lists::variable_text;
using value::Value;

namespace {

// Text starts at column 42, so 33 characters end at column 74, just inside the border at 75.
constexpr int kBoxWidth = 33;

struct DefinitionsVisit {
  SpaceList list;
  Value& CNT;
  int restart_at = 0;
  std::size_t tables_of = 0;  // the space whose tables the Tables box lists
};

using OpenVisit = lists::OpenVisit<DefinitionsVisit>;

void draw_box(int top, int bottom, int title_col, std::string_view title) {
  frame::draw_window(top, 40, bottom, 75, variable_text("P_COLAWIND"), screen::kSingleLine);
  frame::window_title(top, title_col, title, screen::kSingleLine);
}

void draw_screen() {
  lists::draw_list_window(12, "Definitions");
  draw_box(2, 4, 55, "Owner");
  draw_box(6, 8, 54, "Location");
  draw_box(10, 12, 56, "Size");
  draw_box(14, 21, 55, "Tables");
  lists::draw_key_options(false);
  screen::say(17, 19, "\x1a   - Tables    ");
  screen::say(18, 19, "Ins - Create    ");
  screen::say(19, 19, "Del - Drop      ");
}

// The size as the box shows it: bytes, with the megabytes beside a large one.
std::string shown_size(const std::string& bytes) {
  if (bytes.empty()) return "";
  // The megabytes are cut, not rounded: 1048575 shows bytes only, while 1572864 (1.5 MB) shows
  // "1572864 bytes (1 MB)".
  const double value = std::strtod(bytes.c_str(), nullptr);
  if (value < 1024 * 1024) return bytes + " bytes";
  return bytes + " bytes (" + std::to_string(static_cast<long long>(value / (1024 * 1024))) + " MB)";
}

// The details of entry item in their boxes (blank for no entry), and the
// Tables box emptied: it lists a space's tables only after →.
void show_entry(DefinitionsVisit& v, std::size_t item) {
  // Kept and put back at the end, since the list calls this in the middle of its own drawing.
  const std::string colour = screen::set_colour();
  screen::set_colour(variable_text("P_COLAWIND"));
  screen::say(3, 42, screen::fit_text(entry_text(v.list.SPC_OWNR, item), kBoxWidth));
  screen::say(7, 42, screen::fit_text(entry_text(v.list.SPC_LOC, item), kBoxWidth));
  screen::say(11, 42, screen::fit_text(shown_size(entry_text(v.list.SPC_SIZE, item)), kBoxWidth));
  // SP_CHOIC calls this on every event, so the tables stay while the highlight does: with
  // tables_of 3, item 3 keeps them and item 4 clears the box.
  if (v.tables_of != item) {
    screen::clear_region(15, 41, 20, 74);
    v.tables_of = 0;
  }
  screen::set_colour(colour);
}

// Handles keys in the nested Tables list. Its results are only "continue" and "close", so browsing
// a table comes back to the same list.
int TABLES_CHOIC(int mode, int item, int /*row*/) {
  DefinitionsVisit& v = OpenVisit::current();
  if (mode != screen::kChoiceKey) return screen::kChoiceContinue;
  const std::size_t at = lists::entry_position(item);
  switch (screen::last_key()) {
    case screen::kEsc:
    case screen::kLeft:
      return screen::kChoiceClose;
    case screen::kEnter:
    case screen::kF4:
      if (at == 0) return screen::kChoiceContinue;
      // No qualified name comes back for a name that cannot be used; it is then refused instead of
      // browsed.
      if (const auto table = lists::qualified_name(value::element(v.list.SPC_TOWN, at),
                                                   value::element(v.list.SPC_TNAM, at)))
        browse::TV_BROWSE(*table, 1, 1, 21, 79);
      else
        lists::refuse_name();
      return screen::kChoiceContinue;
    default:
      return screen::kChoiceContinue;
  }
}

// The tables of space item in the Tables box, owner and name, chosen from
// until Esc or ←.
void show_tables(DefinitionsVisit& v, std::size_t item) {
  const std::size_t count = load_space_tables(v.list, item);
  Value shown(value::make_array(count));
  // Positions start at 1 but the array at 0, so table 1 goes into slot 0.
  for (std::size_t pos = 1; pos <= count; ++pos) {
    (*shown.array())[pos - 1] = Value(entry_text(v.list.SPC_TOWN, pos) + "." + entry_text(v.list.SPC_TNAM, pos));
  }
  screen::set_colour(variable_text("P_COLAWIND"));
  screen::clear_region(15, 41, 20, 74);
  // Recorded even when the space has no tables, so that "No Tables" also stays until the highlight
  // moves.
  v.tables_of = item;
  if (count == 0) {
    screen::say(17, 50, "No Tables");
    return;
  }
  screen::say(17, 19, "<cr>,F4 - Browse");
  // Reopens the list until it returns 0. The key hint at row 17 is swapped for this time only and
  // put back after it.
  for (int chosen = 1; chosen != 0;) chosen = screen::choice_list(15, 41, 20, 74, shown.array(), TABLES_CHOIC, 1);
  screen::say(17, 19, "\x1a   - Tables    ");
}

// Handles events of the space list. The details are refreshed before the mode is looked at, so the
// boxes also follow events that are not keys.
int SP_CHOIC(int mode, int item, int /*row*/) {
  DefinitionsVisit& v = OpenVisit::current();
  const std::size_t at = lists::entry_position(item);
  show_entry(v, at);
  if (mode != screen::kChoiceKey) return screen::kChoiceContinue;
  switch (screen::last_key()) {
    case screen::kEsc:
      return screen::kChoiceClose;
    case screen::kRight:
      if (at != 0) show_tables(v, at);
      return screen::kChoiceContinue;
    case screen::kIns:
      // The position SP_INS returns is left in restart_at, which run_list_screen holds by pointer;
      // selecting ends this pass of the list so that the spaces are read again. Del does the same.
      v.restart_at = static_cast<int>(SP_INS(v.list));
      return screen::kChoiceSelect;
    case screen::kDel:
      if (at == 0) return screen::kChoiceContinue;
      v.restart_at = static_cast<int>(SP_DEL(v.list, at));
      return screen::kChoiceSelect;
    // These keys are swallowed here; any key not named in the switch is passed on to the choice
    // list as a "goto".
    case screen::kHome:
    case screen::kEnd:
    case screen::kEnter:
    case screen::kLeft:
      return screen::kChoiceContinue;
    default:
      return screen::kChoiceGoto;
  }
}

}  // namespace

void definitions_screen() {
  // Opened before the visit's variables are declared and, being the first local, closed last: v
  // holds a reference to CNT, and the handlers use v until open ends.
  value::ScreenScope scope;
  DefinitionsVisit v{declare_space_list(), value::program_variables().declare("CNT", Value(0))};
  OpenVisit open(v);
  lists::run_list_screen({.subject = "Definition",
                          .draw = draw_screen,
                          .load = [&v] { load_space_list(v.list); },
                          .show_first = [&v] { show_entry(v, 1); },
                          .entries = v.list.SPC_NAME,
                          .handler = SP_CHOIC,
                          .listed = [&v] { return lists::list_length(v.list.SPC_ELEM); },
                          .restart_at = &v.restart_at},
                         v.CNT);
}

}  // namespace kepla::spaces
