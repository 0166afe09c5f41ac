#include "lists/list_screen.h"

#include <algorithm>

#include "access/logon.h"
#include "access/quoted_name.h"
#include "frame/error_box.h"
#include "frame/status_line.h"
#include "lists/list_query.h"
#include "lists/working_variable.h"
#include "screen/input.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "value/text.h"
#include "value/variables.h"

namespace kepla::lists {

std::size_t entry_position(int item) { return item < 1 ? 0 : static_cast<std::size_t>(item); }

std::optional<std::string> qualified_name(const value::Value& owner, const value::Value& name) {
  return access::quoted_name(owner.text_or_empty(), name.text_or_empty());
}

void refuse_name() {
  access::O_ERRWRITE(access::kNameNotCarriedCode, std::string(access::kNameNotCarried));
  frame::KEP_ERROR();
}

std::vector<std::string> drop_naming(std::string_view owner, std::string_view name, const std::string& quoted,
                                     bool with_rows) {
  std::vector<std::string> lines{value::trim_right(owner) + "." + value::trim_right(name)};
  if (!with_rows) return lines;
  value::Value raw(value::blanks(kCountWidth)), rows(0);
  count_rows("SELECT  COUNT(*) FROM " + quoted + " ", raw, rows);
  if (access::O_ERRNO().number_or_zero() != 0) {
    access::O_ERRCLEAR();
    return lines;
  }
  const std::size_t count = list_length(rows);
  lines.push_back(std::to_string(count) + (count == 1 ? " Row" : " Rows"));
  return lines;
}

void declare_viewer_arrays(std::initializer_list<std::string_view> names) {
  value::Variables& variables = value::program_variables();
  for (std::string_view name : names) variables.declare(name, value::Value(value::make_array(1)));
}

void run_list_screen(const ListScreen& parts, value::Value& CNT) {
  const screen::ScreenImage saved = screen::save_screen();
  const std::string colour = screen::set_colour();

  parts.draw();
  frame::KEP_STATUS("......Loading " + std::string(parts.subject) + " Information");
  forget_read_failure();
  parts.load();
  frame::KEP_STATUS();
  // A list that could not be read is not shown as an empty one.
  // The error state as the load left it (a catalog entry's own words), or
  // the first failure of a read that later reads recorded over.
  if (pending_failure().number != 0 || read_failure()) {
    frame::KEP_ERROR();
    CNT = value::Value(0);
    screen::restore_screen(saved);
    screen::set_colour(colour);
    return;
  }
  screen::set_colour(variable_text("P_COLAWIND"));
  parts.show_first();

  // An empty list shows the screen with its keys: only Esc (which closes
  // it) and Ins (which makes a first entry) have anything to act on.
  const screen::ChoiceHandler handler = [&parts](int mode, int item, int row) {
    if (item == 0 && mode == screen::kChoiceKey && screen::last_key() != screen::kEsc &&
        screen::last_key() != screen::kIns) {
      return screen::kChoiceContinue;
    }
    return parts.handler(mode, item, row);
  };
  CNT = value::Value(1);
  for (;;) {
    if (parts.restart_at) *parts.restart_at = 0;
    int position = screen::choice_list(3, 2, 13, 34, parts.entries.array(), handler,
                                       static_cast<int>(CNT.number_or_zero()));
    const bool restart = parts.restart_at && *parts.restart_at != 0;
    if (restart) position = *parts.restart_at;
    if (position == 0) {
      CNT = value::Value(0);
      break;
    }
    CNT = value::Value(std::min(position, static_cast<int>(parts.listed())));
  }
  screen::restore_screen(saved);
  screen::set_colour(colour);
}

}  // namespace kepla::lists
