/*
 * Takes rights from one user of the open visit. USER_DEL first turns away protected names, then
 * draws the form, reads a one-letter code and asks for confirmation. One REVOKE statement goes to
 * the server, and only when O_ERRNO gives zero does the same change reach the visit's lists, so
 * the two stay in step. Every path that has drawn the form ends in the same restoring of colour
 * and screen.
 */
#include "users/user_drop.h"

#include <optional>
#include <string>

#include "access/control.h"
#include "access/logon.h"
#include "access/quoted_name.h"
#include "frame/confirm_box.h"
#include "frame/error_box.h"
#include "frame/window.h"
#include "lists/list_screen.h"
#include "lists/working_variable.h"
#include "screen/form.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "users/user_add.h"
#include "users/user_list.h"
#include "value/substitution.h"
#include "value/text.h"
#include "value/variables.h"

namespace kepla::users {

using lists::element_text;
using lists::variable_text;
using value::blanks;
using value::Value;

namespace {

constexpr int kNameWidth = 30;

void draw_form() {
  frame::draw_window(10, 10, 15, 52, variable_text("P_COLAWIND"), screen::kSingleLine);
  frame::window_title(10, 23, "Delete Users", screen::kSingleLine);
  screen::say(11, 11, "User Name:");
  screen::say(12, 11, "Access   :");
  screen::say(12, 25, "Connect/Resource/Dba");
  screen::set_colour(variable_text("P_COLMENLE"));
  screen::say(12, 25, "C");
  screen::say(12, 33, "R");
  screen::say(12, 42, "D");
  screen::set_colour(variable_text("P_COLWINP"));
}

// The REVOKE statement of an access code for the user's quoted name.
std::string revoke_statement(char code, const std::string& quoted_user) {
  // Any code other than "C" or "R" falls through to DBA alone, so the caller must check the code
  // first, as USER_DEL does. Code "R", for example, gives "REVOKE RESOURCE,DBA FROM " and then the
  // quoted name.
  const char* rights = code == 'C' ? "CONNECT,RESOURCE,DBA" : code == 'R' ? "RESOURCE,DBA" : "DBA";
  return std::string("REVOKE ") + rights + " FROM " + quoted_user;
}

}  // namespace

bool USER_DEL(std::size_t i) {
  value::ScreenScope scope;
  value::Variables& variables = value::program_variables();
  Value& M_UID = variables.declare("M_UID", Value(blanks(kNameWidth)));
  Value& M_TYPE = variables.declare("M_TYPE", Value(blanks(1)));
  const std::string listed = element_text("USER_COL", i);
  if (is_protected_user(listed)) {
    access::O_ERRWRITE(kProtectedUser, "Cannot Delete This User");
    frame::KEP_ERROR();
    return true;
  }
  // Saved only after the protected-name test, so the early return above has nothing to restore.
  const screen::ScreenImage KEP_SCR2 = screen::save_screen();
  const std::string UID_COL = screen::set_colour();

  draw_form();
  M_UID = Value(listed);
  screen::clear_region(11, 22, 11, 33);
  screen::say(12, 22, " ");
  M_TYPE = Value(blanks(1));
  screen::say_picture(11, 22, M_UID, std::string(kNameWidth, '!'));
  screen::form_field(12, 22, M_TYPE, "!", [&M_TYPE] {
    const std::string& code = M_TYPE.text();
    return code == "C" || code == "R" || code == "D";
  });
  screen::read_form();

  if (frame::confirm_box(" Hit Enter to Accept", "   Esc to Ignore    ", 11) == screen::kEnter) {
    M_UID = Value(value::trim_right(listed));
    const std::string code(M_TYPE.text_or_empty());
    // M_TYPE starts as one blank, so a form left without a code runs no statement even when the
    // box is confirmed. The test also guarantees that code.front() below has a character to read.
    if (code == "C" || code == "R" || code == "D") {
      // The listed name exactly, whatever it holds: the role the list shows.
      const std::optional<std::string> quoted = access::quoted_name(listed);
      if (!quoted) {
        lists::refuse_name();
      } else {
        access::O_INSTRU(revoke_statement(code.front(), *quoted));
        if (access::O_ERRNO().number_or_zero() != 0) {
          frame::KEP_ERROR();
        } else {
          // This function's scope declares no list of its own, so the lookup by name reaches those
          // of the visit that opened the form.
          UserLists lists = open_user_lists();
          drop_rights(lists, i, M_UID.text(), code.front());
        }
      }
    }
  }
  screen::set_colour(UID_COL);
  screen::restore_screen(KEP_SCR2);
  return true;
}

}  // namespace kepla::users
