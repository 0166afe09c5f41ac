/*
 * Runs a pick list of synonyms and acts on the highlighted entry. O_DBU23 declares the lists,
 * opens the visit and gives run_list_screen the callbacks that draw, load and count. SY_CHOIC
 * receives only a mode and a position, so it reaches the same lists through OpenVisit::current().
 * Create and drop pass the position to resume at back through restart_at, which run_list_screen is
 * given by pointer.
 */
#include "synonyms/synonyms_screen.h"

#include <optional>
#include <string>

#include "access/quoted_name.h"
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
#include "synonyms/synonym_create.h"
#include "synonyms/synonym_drop.h"
#include "synonyms/synonym_list.h"
#include "value/text.h"
#include "value/variables.h"

namespace kepla::synonyms {

using lists::variable_text;
using value::Value;

namespace {

// Text from column 42 fills columns 42 to 74, just inside the object window's right border at 75.
constexpr int kBoxWidth = 33;

// Holds references to variables of the screen scope, so a visit must not outlive the scope it was
// declared in.
struct SynonymsVisit {
  SynonymList list;
  Value& CNT;
  int restart_at = 0;
};

using OpenVisit = lists::OpenVisit<SynonymsVisit>;

void draw_screen() {
  lists::draw_list_window(13, "Synonyms");
  lists::draw_creator_window();
  frame::draw_window(6, 40, 8, 75, variable_text("P_COLAWIND"), screen::kSingleLine);
  frame::window_title(6, 54, "Object", screen::kSingleLine);
  lists::draw_key_options(false);
  screen::say(17, 19, "F4  - Browse    ");
  screen::say(18, 19, "Ins - Create    ");
  screen::say(19, 19, "Del - Drop      ");
  screen::say(20, 2, "P - a PUBLIC synonym");
}

// The creator and the object of entry item in their boxes (blank for no
// entry), in P_COLAWIND.
void show_entry(const SynonymList& list, std::size_t item) {
  // Without an argument set_colour gives the current colour, put back at the end because this runs
  // in the middle of the pick list's own drawing.
  const std::string colour = screen::set_colour();
  screen::set_colour(variable_text("P_COLAWIND"));
  const std::string owner = entry_text(list.SYN_TOWN, item);
  const std::string object = entry_text(list.SYN_TNAM, item);
  // Owner A and object T show as A.T, and T alone when the owner is blank. Without an object the
  // box is blank even if an owner is there. Two names of 30 with the dot make 61 characters, more
  // than the box holds.
  const std::string named = object.empty() ? "" : owner.empty() ? object : owner + "." + object;
  screen::say(3, 42, screen::fit_text(entry_text(list.SYN_CREA, item), kBoxWidth));
  screen::say(7, 42, screen::fit_text(named, kBoxWidth));
  screen::set_colour(colour);
}

void browse_object(const SynonymList& list, std::size_t item) {
  const std::string owner = entry_text(list.SYN_TOWN, item);
  const std::string object = entry_text(list.SYN_TNAM, item);
  if (object.empty()) return;
  // An empty owner must not become a quoted part of its own, so the object is then quoted alone.
  const std::optional<std::string> quoted =
      owner.empty() ? access::quoted_name(object) : access::quoted_name(owner, object);
  if (!quoted) {
    lists::refuse_name();
    return;
  }
  browse::TV_BROWSE(*quoted, 1, 1, 21, 79);
}

}  // namespace

int SY_CHOIC(int mode, int item, int /*row*/) {
  SynonymsVisit& v = OpenVisit::current();
  const std::size_t at = lists::entry_position(item);
  show_entry(v.list, at);
  // The boxes are filled before this test, so they follow the highlight on calls that bring no key
  // as well.
  if (mode != screen::kChoiceKey) return screen::kChoiceContinue;
  switch (screen::last_key()) {
    case screen::kEsc:
      return screen::kChoiceClose;
    case screen::kIns:
      // The create may have read the lists again, so the pick list ends and is started afresh on
      // the new entries. The same holds for the drop; browsing takes the lists as const, so the
      // pick list can simply go on.
      v.restart_at = static_cast<int>(SY_INS(v.list));
      return screen::kChoiceSelect;
    case screen::kDel:
      v.restart_at = static_cast<int>(SY_DEL(v.list, at));
      return screen::kChoiceSelect;
    case screen::kF4:
      browse_object(v.list, at);
      return screen::kChoiceContinue;
    default:
      return screen::kChoiceGoto;
  }
}

void O_DBU23() {
  // The scope comes first because the declarations below go into it. Locals are destroyed in
  // reverse order, so the visit is closed before the variables it refers to disappear.
  value::ScreenScope scope;
  SynonymsVisit v{declare_synonym_list(), value::program_variables().declare("CNT", Value(0))};
  OpenVisit open(v);
  // The callbacks capture v by reference and restart_at points into it, so they hold only while
  // this call runs.
  lists::run_list_screen({.subject = "Synonym",
                          .draw = draw_screen,
                          .load = [&v] { load_synonym_list(v.list); },
                          .show_first = [&v] { show_entry(v.list, 1); },
                          .entries = v.list.SYN_ITEM,
                          .handler = SY_CHOIC,
                          .listed = [&v] { return lists::list_length(v.list.SYN_ELEM); },
                          .restart_at = &v.restart_at},
                         v.CNT);
}

}  // namespace kepla::synonyms
