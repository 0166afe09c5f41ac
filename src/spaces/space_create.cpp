/*
 * Draws a two-field form, reads it, and turns its texts into one CREATE TABLESPACE statement.
 * SP_INS saves the screen image and the colour first and puts both back at its single exit, so
 * every outcome, Esc included, leaves the same way. An error is shown while the form is still on
 * the screen, and the list is read again only when the statement raised no error.
 */
#include "spaces/space_create.h"

#include <string>

#include "access/control.h"
#include "access/logon.h"
#include "frame/error_box.h"
#include "frame/status_line.h"
#include "frame/window.h"
#include "lists/working_variable.h"
#include "screen/form.h"
#include "screen/input.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "tables/table_create.h"
#include "value/substitution.h"
#include "value/text.h"
#include "value/variables.h"

namespace kepla::spaces {

using lists::variable_text;
using value::blanks;
using value::Value;

namespace {

constexpr std::size_t kNameWidth = 30;
constexpr std::size_t kLocationWidth = 255;
constexpr int kInvalidName = -5;

void draw_form() {
  frame::draw_window(6, 10, 10, 70, variable_text("P_COLAWIND"), screen::kSingleLine);
  frame::window_title(6, 33, "Add Definition", screen::kSingleLine);
  screen::say(7, 11, "Space   :");
  screen::say(8, 11, "Location:");
  screen::say(9, 11, "(a directory of the server's; blank on the embedded engine)");
}

}  // namespace

std::size_t SP_INS(SpaceList& list) {
  value::ScreenScope scope;
  value::Variables& variables = value::program_variables();
  const screen::ScreenImage KEP_SCR3 = screen::save_screen();
  const std::string TAB_COL = screen::set_colour();
  Value& S_NAME = variables.declare("S_NAME", Value(blanks(kNameWidth)));
  Value& S_LOCATION = variables.declare("S_LOCATION", Value(blanks(kLocationWidth)));
  std::size_t position = 1;

  draw_form();
  screen::set_colour(variable_text("P_COLWINP"));
  screen::form_field(7, 21, S_NAME, std::string(kNameWidth, '!'));
  // The field starts at column 21 and takes 48 columns, so it ends at 68, inside the window's
  // right edge at 70, although the value itself holds 255 characters.
  screen::form_field(8, 21, S_LOCATION, "@S48");
  screen::read_form();
  if (screen::last_key() != screen::kEsc) {
    const std::string name = value::trim(S_NAME.text_or_empty());
    const std::string location = value::trim(S_LOCATION.text_or_empty());
    // The name goes into the statement bare, without quotes, so this test has to come before the
    // text is built.
    if (!tables::is_plain_name(name)) {
      access::O_ERRWRITE(kInvalidName, "Invalid Space Name");
      frame::KEP_ERROR();
    } else {
      frame::KEP_STATUS("Creating Space " + name);
      // The location goes into its literal escaped, so that no text can end it.
      access::O_INSTRU("CREATE TABLESPACE " + name +
                       (location.empty() ? "" : " DATAFILE " + value::quoted_literal(location)));
      frame::KEP_STATUS();
      if (access::O_ERRNO().number_or_zero() != 0) {
        frame::KEP_ERROR();
      } else {
        load_space_list(list);
        // The match is exact, capitals included: a name the reloaded list spells differently gives
        // position 1.
        position = position_of(list, name);
      }
    }
  }
  screen::restore_screen(KEP_SCR3);
  screen::set_colour(TAB_COL);
  return position;
}

}  // namespace kepla::spaces
