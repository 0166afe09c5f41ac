#include "users/user_add.h"

#include <string>

#include "access/control.h"
#include "access/logon.h"
#include "access/quoted_name.h"
#include "frame/confirm_box.h"
#include "frame/error_box.h"
#include "frame/status_line.h"
#include "frame/window.h"
#include "lists/list_query.h"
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
// A password is taken as typed: a server that compares passwords by case
// (PostgreSQL) must get the one its owner will type at logon, which the
// logon dialog hands over as typed.
const std::string kAsTypedMask(kNameWidth, 'X');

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

// The GRANT statement of an access code for the user and password, each
// carried as a quoted name (access/quoted_name.h), so that the server reads
// exactly what was typed, and a password of any characters the field holds.
std::string grant_statement(char code, const std::string& user, const std::string& password) {
  const char* rights = code == 'C' ? "CONNECT" : code == 'R' ? "CONNECT,RESOURCE" : "CONNECT,RESOURCE,DBA";
  return std::string("GRANT ") + rights + " TO " + *access::quoted_name(user) + " IDENTIFIED BY " +
         *access::quoted_name(password);
}

// Shows one of the form's own messages through the error box.
void refuse(std::string_view message) {
  access::O_ERRWRITE(kInvalidUserInput, std::string(message));
  frame::KEP_ERROR();
}

// True when the name (trimmed, in capitals) is already a user: listed by
// the open visit, or counted in the user table the catalog names. A count
// that fails is shown with the server's message, sets failed and counts as
// a user, so that nothing is granted on a guess.
bool is_existing_user(const std::string& name, bool& failed) {
  failed = false;
  UserLists lists = open_user_lists();
  if (position_of(lists.USER_COL, name) != 0) return true;
  Value raw(blanks(lists::kCountWidth));
  Value count(0);
  lists::count_rows("SELECT  COUNT(*) FROM " + variable_text("USER_TABLE") + " WHERE " +
                        value::substitute("&User_col1 = ") + value::quoted_literal(name) + " ",
                    raw, count);
  if (access::O_ERRNO().number_or_zero() != 0) {
    frame::KEP_ERROR();
    failed = true;
    return true;
  }
  return lists::list_length(count) != 0;
}

// The check of the name field, when the name is entered: blank (which
// leaves the form) or a plain name that is no user yet. A refusal is shown
// and the cursor stays in the field with the name for correction.
bool name_is_acceptable(const Value& M_UID) {
  const std::string name = value::trim(M_UID.text_or_empty());
  if (name.empty()) return true;
  if (!tables::is_plain_name(name)) {
    refuse("Invalid User Name");
    return false;
  }
  bool failed = false;
  if (is_existing_user(name, failed)) {
    if (!failed) refuse("User Already Exists");
    return false;
  }
  return true;
}

// The check of the password field, when the password is entered: any
// password a statement can carry (access/quoted_name.h); the server judges
// the rest (the embedded engine keeps Oracle's rule, kPasswordRule).
bool password_is_acceptable(const Value& M_PWD) {
  if (M_PWD.is_text() && access::quoted_name(M_PWD.text())) return true;
  refuse("Invalid Password");
  return false;
}

// What the form does after one pass.
enum class Next { empty_form, same_form, leave };

// The fields start empty for the next user.
void empty_form(AddForm& f) {
  screen::clear_region(11, 22, 12, 33);
  screen::say(13, 22, " ");
  f.M_UID = Value(blanks(kNameWidth));
  wipe_password(f);
  f.M_TYPE = Value(blanks(1));
}

// One pass of the form over its fields as they stand, to the statement's
// outcome. A refusal (the form's own or the server's) keeps what was typed
// for correction; Esc in the confirmation and a blank access code start
// the form again empty; success adds the user and empties the form.
Next add_one_user(AddForm& f) {
  const auto code_is_valid = [&f] {
    const std::string& code = f.M_TYPE.text();
    return code == "C" || code == "R" || code == "D";
  };
  screen::form_field(
      11, 22, f.M_UID, kUpperMask, [&f] { return name_is_acceptable(f.M_UID); }, false,
      screen::FieldEnd::stay);
  screen::form_field(
      12, 22, f.M_PWD, kAsTypedMask, [&f] { return password_is_acceptable(f.M_PWD); }, true,
      screen::FieldEnd::stay);
  screen::form_field(13, 22, f.M_TYPE, "!", code_is_valid);
  screen::read_form();
  if (value::is_blank(f.M_UID.text_or_empty())) return Next::leave;

  if (frame::confirm_box(" Hit Enter to Accept", "   Esc to Ignore    ", 11) != screen::kEnter) {
    return Next::empty_form;
  }
  const std::string code(f.M_TYPE.text_or_empty());
  if (code != "C" && code != "R" && code != "D") return Next::empty_form;
  // The fields' checks ran when they were left; a form ended early by Esc
  // may hold a name or password that no check has seen yet.
  if (!name_is_acceptable(f.M_UID) || !password_is_acceptable(f.M_PWD)) return Next::same_form;
  if (frame::refused_without_logon()) return Next::leave;
  f.M_UID = Value(value::trim(f.M_UID.text_or_empty()));
  trim_in_place(f.M_PWD.text());
  std::string statement = grant_statement(code.front(), f.M_UID.text(), f.M_PWD.text());
  access::O_INSTRU(statement);
  wipe(statement);

  if (access::O_ERRNO().number_or_zero() != 0) {
    // The server's refusal of the password is told with its rule.
    if (access::O_ERRNO().number_or_zero() == -kInvalidPasswordCode) refuse(kPasswordRule);
    else frame::KEP_ERROR();
    return Next::same_form;
  }
  wipe_password(f);
  UserLists lists = open_user_lists();
  f.T_ELEM = Value(static_cast<double>(add_user(lists, f.M_UID.text(), code.front())));
  frame::KEP_STATUS(".....User Added.", "Y");
  return Next::empty_form;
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
  for (Next next = Next::empty_form; next != Next::leave;) {
    if (next == Next::empty_form) empty_form(f);
    next = add_one_user(f);
  }
  wipe_password(f);

  screen::set_colour(UID_COL);
  screen::restore_screen(KEP_SCR2);
  return true;
}

}  // namespace kepla::users
