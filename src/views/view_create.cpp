/*
 * Paints a form over the current screen, turns the name and query typed there into one CREATE VIEW
 * statement and reports the outcome. Both texts live in named variables of a scope opened for the
 * call, because the statement is put together by substituting those names. T_ELEM carries the
 * result: it starts at 1 and changes only after the statement succeeded. Every outcome runs on to
 * the end of VW_INS, where the saved screen and colour are put back.
 */
#include "views/view_create.h"

#include <string>

#include "access/control.h"
#include "access/logon.h"
#include "frame/error_box.h"
#include "frame/status_line.h"
#include "frame/window.h"
#include "lists/audit_list.h"
#include "lists/list_query.h"
#include "lists/working_variable.h"
#include "screen/form.h"
#include "screen/format.h"
#include "screen/memo_view.h"
#include "screen/screen.h"
#include "tables/table_create.h"
#include "value/substitution.h"
#include "value/text.h"
#include "value/variables.h"

namespace kepla::views {

using lists::variable_text;
using value::blanks;
using value::Value;

namespace {

constexpr int kNameWidth = 30;
constexpr std::size_t kDefinitionWidth = 1024;
constexpr int kInvalidName = -5;

void draw_form() {
  frame::draw_window(4, 20, 20, 60, variable_text("P_COLAWIND"), screen::kSingleLine);
  frame::window_title(4, 34, "Add View", screen::kSingleLine);
  screen::say(5, 21, "View:");
  screen::say(6, 21, "View Definition:");
}

}  // namespace

std::string flattened_definition(std::string_view definition) {
  // Wrap points go first: each holds a line feed, which the loop below would otherwise turn into a
  // blank inside a word.
  std::string text = screen::without_wrap_points(definition);
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  // Trimming would leave an untouched definition empty, so it goes back at full length. Any other
  // text loses outer line breaks too, as they are blanks by now: "\nSELECT 1\n" becomes "SELECT
  // 1".
  if (text == blanks(kDefinitionWidth)) return text;
  return value::trim(text);
}

std::size_t VW_INS() {
  value::ScreenScope scope;
  value::Variables& variables = value::program_variables();
  const screen::ScreenImage KEP_SCR3 = screen::save_screen();
  Value& T_TABLE = variables.declare("T_TABLE", Value(blanks(kNameWidth)));
  Value& T_FLDEF = variables.declare("T_FLDEF", Value(blanks(kDefinitionWidth)));
  const std::string TAB_COL = screen::set_colour();
  Value& T_ELEM = variables.declare("T_ELEM", Value(1));

  draw_form();
  screen::set_colour(variable_text("P_COLWINP"));
  // A name typed past its 30 positions stays in its field rather than
  // running on into the definition.
  screen::form_field(5, 28, T_TABLE, std::string(kNameWidth, '!'), {}, false, screen::FieldEnd::stay);
  screen::read_form();
  T_FLDEF = Value(screen::memo_view(T_FLDEF.text_or_empty(), 7, 21, 19, 59, true));
  T_FLDEF = Value(flattened_definition(T_FLDEF.text_or_empty()));

  if (!tables::is_plain_name(T_TABLE.text_or_empty())) {
    // The name goes into the statement unquoted: anything but a plain name
    // could change what the statement does.
    access::O_ERRWRITE(kInvalidName, "Invalid View Name");
    frame::KEP_ERROR();
  } else if (!frame::refused_without_logon()) {
    // A name typed after leading blanks is listed as the server keeps it.
    T_TABLE = Value(screen::fit_text(value::trim(T_TABLE.text()), kNameWidth));
    frame::KEP_STATUS("Creating View " + T_TABLE.text());
    // Names are looked up without regard to case, so these reach T_TABLE and T_FLDEF with the
    // values assigned above.
    access::O_INSTRU("CREATE VIEW " + value::substitute("&t_table") + " AS " +
                     value::substitute("&t_fldef"));
    frame::KEP_STATUS();
    if (access::O_ERRNO().number_or_zero() != 0) {
      frame::KEP_ERROR();
    } else {
      T_ELEM = Value(static_cast<double>(lists::insert_listed_object(T_TABLE.text())));
    }
  }
  screen::restore_screen(KEP_SCR3);
  screen::set_colour(TAB_COL);
  return lists::list_length(T_ELEM);
}

}  // namespace kepla::views
