#include "users/user_add.h"

#include <string>

#include "access/control.h"
#include "access/logon.h"
#include "frame/confirm_box.h"
#include "frame/error_box.h"
#include "frame/status_line.h"
#include "frame/window.h"
#include "lists/working_variable.h"
#include "screen/form.h"
#include "screen/input.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "tables/table_create.h"
#include "users/user_list.h"
#include "value/substitution.h"
#include "value/text.h"
#include "value/variables.h"

namespace kepla::users {

using lists::variable_text;
using value::blanks;
using value::Value;

namespace {

constexpr int kNameWidth = 30;
const std::string kUpperMask(kNameWidth, '!');

// The variables of the form.
struct AddForm {
  Value& M_UID;
  Value& M_PWD;
  Value& M_TYPE;
  Value& T_ELEM;
};

// Overwrites the characters of a text that held a password before the text
// is given up, so that its memory keeps no copy. The writes go through a
// volatile pointer so that they are not left out as dead stores.
void wipe(std::string& text) {
  volatile char* bytes = text.data();
  for (std::size_t k = 0; k < text.size(); ++k) bytes[k] = ' ';
}

// Removes the leading and trailing blanks of a text within its own memory:
// the characters move to the front and the freed places are blanked
// before the text is shortened, so no copy of the password is left behind.
void trim_in_place(std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  const std::size_t length =
      first == std::string::npos ? 0 : text.find_last_not_of(' ') - first + 1;
  for (std::size_t k = 0; k < length; ++k) text[k] = text[first + k];
  for (std::size_t k = length; k < text.size(); ++k) text[k] = ' ';
  text.resize(length);
}

void wipe_password(AddForm& f) {
  if (f.M_PWD.is_text()) wipe(f.M_PWD.text());
  f.M_PWD = Value(blanks(kNameWidth));
}

void draw_form() {
  frame::draw_window(10, 10, 16, 52, variable_text("P_COLAWIND"), screen::kSingleLine);
  frame::window_title(10, 25, "Add Users", screen::kSingleLine);
  screen::say(11, 11, "User Name:");
  screen::say(12, 11, "Password :");
  screen::say(13, 11, "Access   :");
  screen::say(13, 25, "Connect/Resource/Dba");
  screen::set_colour(variable_text("P_COLERR"));
  screen::say(13, 25, "C");
  screen::say(13, 33, "R");
  screen::say(13, 42, "D");
  screen::set_colour(variable_text("P_COLWINP"));
}

// The GRANT template of an access code.
std::string grant_template(char code) {
  switch (code) {
    case 'C':
      return "GRANT CONNECT TO &m_uid IDENTIFIED BY &m_pwd";
    case 'R':
      return "GRANT CONNECT,RESOURCE TO &m_uid IDENTIFIED BY &m_pwd";
    default:
      return "GRANT CONNECT,RESOURCE,DBA TO &m_uid IDENTIFIED BY &m_pwd";
  }
}

// Shows one of the form's own messages through the error box.
void refuse(std::string_view message) {
  access::O_ERRWRITE(kInvalidUserInput, std::string(message));
  frame::KEP_ERROR();
}

// One pass of the form, from the empty fields to the statement's outcome.
// Returns false when the form is to be left.
bool add_one_user(AddForm& f) {
  screen::clear_region(11, 22, 12, 33);
  screen::say(13, 22, " ");
  f.M_UID = Value(blanks(kNameWidth));
  wipe_password(f);
  f.M_TYPE = Value(blanks(1));

  const auto code_is_valid = [&f] {
    const std::string& code = f.M_TYPE.text();
    return code == "C" || code == "R" || code == "D";
  };
  screen::form_field(11, 22, f.M_UID, kUpperMask);
  screen::form_field(12, 22, f.M_PWD, kUpperMask, {}, true);
  screen::form_field(13, 22, f.M_TYPE, "!", code_is_valid);
  screen::read_form();
  if (value::is_blank(f.M_UID.text_or_empty())) return false;

  if (frame::confirm_box(" Hit Enter to Accept", "   Esc to Ignore    ", 11) != screen::kEnter) {
    return true;
  }
  f.M_UID = Value(value::trim(f.M_UID.text_or_empty()));
  const std::string code(f.M_TYPE.text_or_empty());
  if (code != "C" && code != "R" && code != "D") return true;
  if (!tables::is_plain_name(f.M_UID.text())) {
    refuse("Invalid User Name");
    return true;
  }
  if (!f.M_PWD.is_text() || !tables::is_plain_name(f.M_PWD.text())) {
    wipe_password(f);
    refuse("Invalid Password");
    return true;
  }
  trim_in_place(f.M_PWD.text());
  std::string statement = value::substitute(grant_template(code.front()));
  wipe_password(f);
  access::O_INSTRU(statement);
  wipe(statement);

  if (access::O_ERRNO().number_or_zero() != 0) {
    frame::KEP_ERROR();
    return true;
  }
  UserLists lists = open_user_lists();
  f.T_ELEM = Value(static_cast<double>(add_user(lists, f.M_UID.text(), code.front())));
  frame::KEP_STATUS(".....User Added.", "Y");
  return true;
}

}  // namespace

bool USER_INS() {
  value::ScreenScope scope;
  value::Variables& variables = value::program_variables();
  AddForm f{variables.declare("M_UID", Value(blanks(kNameWidth))),
            variables.declare("M_PWD", Value(blanks(kNameWidth))),
            variables.declare("M_TYPE", Value(blanks(1))), variables.declare("T_ELEM", Value(1))};
  const screen::ScreenImage KEP_SCR2 = screen::save_screen();
  const std::string UID_COL = screen::set_colour();

  draw_form();
  for (bool open = true; open;) open = add_one_user(f);
  wipe_password(f);

  screen::set_colour(UID_COL);
  screen::restore_screen(KEP_SCR2);
  return true;
}

}  // namespace kepla::users
