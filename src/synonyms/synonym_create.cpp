/*
 * Asks for a synonym in a form, checks the answers, sends the CREATE statement and finds the new
 * entry in the reloaded list. The form works on variables declared for this call, which are copied
 * into trimmed strings before the checks. The screen and colour saved at the start are put back on
 * the one way out, whatever the outcome.
 */
#include "synonyms/synonym_create.h"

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
#include "value/text.h"
#include "value/variables.h"

namespace kepla::synonyms {

using lists::variable_text;
using value::blanks;
using value::Value;

namespace {

constexpr std::size_t kNameWidth = 30;
// Room for an owner and a name of 30 characters each and the dot between them: 30 + 1 + 30 = 61.
constexpr std::size_t kObjectWidth = 61;
constexpr int kInvalidName = -5;

void draw_form() {
  frame::draw_window(6, 20, 11, 70, variable_text("P_COLAWIND"), screen::kSingleLine);
  frame::window_title(6, 38, "Add Synonym", screen::kSingleLine);
  screen::say(7, 21, "Synonym:");
  screen::say(8, 21, "For     :");
  screen::say(9, 21, "Public (Y/N):");
}

}  // namespace

bool is_object_name(std::string_view text) {
  const std::string object = value::trim(text);
  const std::size_t dot = object.find('.');
  if (dot == std::string::npos) return tables::is_plain_name(object);
  // The split is at the first dot, so "A.B.C" is tested as "A" and "B.C", and a further dot must
  // get past is_plain_name. For ".T" or "T." one of the parts is empty.
  return tables::is_plain_name(object.substr(0, dot)) &&
         tables::is_plain_name(object.substr(dot + 1));
}

std::size_t SY_INS(SynonymList& list) {
  // The scope comes before the declarations, so the references to the form's variables stay valid
  // until the function returns.
  value::ScreenScope scope;
  value::Variables& variables = value::program_variables();
  const screen::ScreenImage KEP_SCR3 = screen::save_screen();
  const std::string TAB_COL = screen::set_colour();
  Value& S_NAME = variables.declare("S_NAME", Value(blanks(kNameWidth)));
  Value& S_OBJECT = variables.declare("S_OBJECT", Value(blanks(kObjectWidth)));
  Value& S_PUBLIC = variables.declare("S_PUBLIC", Value(false));
  std::size_t position = 1;

  draw_form();
  screen::set_colour(variable_text("P_COLWINP"));
  screen::form_field(7, 31, S_NAME, std::string(kNameWidth, '!'));
  screen::form_field(8, 31, S_OBJECT, "@S38");
  screen::form_field(9, 35, S_PUBLIC, "Y");
  screen::read_form();
  if (screen::last_key() != screen::kEsc) {
    const std::string name = value::trim(S_NAME.text_or_empty());
    // Upper case is applied here because the object's picture, unlike the name's, has no "!" for
    // each position.
    const std::string object = value::upper(value::trim(S_OBJECT.text_or_empty()));
    const bool is_public_synonym = S_PUBLIC.is_logical() && S_PUBLIC.logical();
    if (!tables::is_plain_name(name)) {
      access::O_ERRWRITE(kInvalidName, "Invalid Synonym Name");
      frame::KEP_ERROR();
    } else if (!is_object_name(object)) {
      access::O_ERRWRITE(kInvalidName, "Invalid Object Name");
      frame::KEP_ERROR();
    } else {
      frame::KEP_STATUS("Creating Synonym " + name);
      // Both names go into the statement as they are, so the two checks above must stay ahead of
      // this call.
      access::O_INSTRU("CREATE " + std::string(is_public_synonym ? "PUBLIC " : "") + "SYNONYM " +
                       name + " FOR " + object);
      frame::KEP_STATUS();
      if (access::O_ERRNO().number_or_zero() != 0) {
        frame::KEP_ERROR();
      } else {
        load_synonym_list(list);
        // The creator is needed as well as the name, since a public and a private synonym may
        // share a name. The search must follow the reload, because the new entry shifts those
        // sorted after it.
        position = position_of(
            list, name, is_public_synonym ? std::string(kPublic) : variable_text("M_USERID"));
      }
    }
  }
  screen::restore_screen(KEP_SCR3);
  screen::set_colour(TAB_COL);
  return position;
}

}  // namespace kepla::synonyms
