#include "shell/logon_dialog.h"

#include <string>
#include <string_view>

#include "access/cursor.h"
#include "access/fetch.h"
#include "access/logon.h"
#include "frame/bell.h"
#include "frame/error_box.h"
#include "frame/status_line.h"
#include "frame/window.h"
#include "screen/form.h"
#include "screen/glyph.h"
#include "screen/input.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "value/substitution.h"
#include "value/text.h"
#include "value/variables.h"

namespace kepla::shell {

using frame::BELL_SET;
using frame::draw_window;
using frame::KEP_ERROR;
using frame::KEP_STATUS;
using frame::window_title;
using value::substitute;
using value::trim;
using value::upper;
using value::Value;

namespace {

constexpr std::string_view kAsterisks = "*****************************";
constexpr int kMaskWidth = static_cast<int>(kAsterisks.size());
constexpr std::string_view kUserIdPicture = "!!!!!!!!!!!!!!!!!!!!";
constexpr int kAttempts = 3;

Value& variable(std::string_view name) { return value::program_variables().at(name); }

void draw_logon_box() {
  draw_window(10, 20, 14, 60, substitute("&p_colasel."), screen::kSingleLine);
  window_title(10, 36, "LOGIN", screen::kSingleLine);
  screen::say(12, 21, "User id :");
  screen::say(13, 21, "Password:");
}

// The bytes a key code stands for in a password: a character beyond ASCII
// (ü, €) in UTF-8, as the server compares what was typed; any other code
// modulo 256.
std::string password_character(int code) {
  if (code >= 0x80 && code <= 0x10FFFF) return screen::utf8_of(static_cast<char32_t>(code));
  return std::string(1, static_cast<char>(((code % 256) + 256) % 256));
}

// The number of characters of a password typed so far.
int typed_characters(const std::string& typed) {
  int count = 0;
  for (char c : typed) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// Takes the last character (all its bytes) off a password typed so far.
void drop_last_character(std::string& typed) {
  while (!typed.empty() && (static_cast<unsigned char>(typed.back()) & 0xC0) == 0x80) typed.pop_back();
  if (!typed.empty()) typed.pop_back();
}


// Reads the password key by key into M_PASSWORD. Returns false on
// Shift+F10, true on Enter.
bool read_password() {
  Value& password = variable("M_PASSWORD");
  Value& last = variable("M_ENTER");
  password = Value("");
  for (;;) {
    const int key = screen::wait_key();
    last = Value(key);
    std::string& typed = password.text();
    const int length = typed_characters(typed);
    switch (key) {
      case screen::kF3:
        BELL_SET();
        break;
      case screen::kBackspace:
      case screen::kLeft:
        if (length > 0) {
          drop_last_character(typed);
          if (length <= kMaskWidth) screen::say(13, 30 + length - 1, "*");
        } else {
          screen::say(13, 30, "*");
        }
        break;
      case screen::kShiftF10:
        return false;
      case screen::kEnter:
        return true;
      default:
        typed += password_character(key);
        // Past the mask's width nothing more is cleared: the box's border
        // stands right after it.
        if (length < kMaskWidth) screen::say(13, 29 + length + 1, " ");
        break;
    }
  }
}

// The user id as its field holds it: upper case, blank-padded to the field.
Value user_id_field(std::string_view user_id) {
  std::string text = upper(user_id);
  if (text.size() < kUserIdPicture.size()) text.resize(kUserIdPicture.size(), ' ');
  return Value(text);
}

// After a logon with an empty user id: M_USERID becomes the user the
// database logged on (the screens compare creators with it).
void read_logged_on_user() {
  Value& user_id = variable("M_USERID");
  if (!trim(user_id.text_or_empty()).empty()) return;
  // A fetch fills a variable up to its length: room for any role's name.
  Value logged_on(std::string(64, ' '));
  access::O_CRCURS("KEPLA", "SELECT USER FROM DUAL", 1);
  access::O_FTCURS("KEPLA", value::ref(logged_on));
  access::O_CLCURS("KEPLA");
  user_id = user_id_field(trim(logged_on.text_or_empty()));
}

}  // namespace

LogonOutcome run_logon_dialog(std::string_view user_id) {
  draw_logon_box();
  Value& tries = variable("M_TRIES");
  bool read_user_id = user_id.empty();
  if (!read_user_id) variable("M_USERID") = user_id_field(user_id);
  while (tries.number_or_zero() <= kAttempts) {
    screen::set_colour(substitute("&p_colerrme."));
    if (read_user_id) {
      screen::form_field(12, 30, variable("M_USERID"), kUserIdPicture);
      screen::read_form();
    } else {
      // The user id came from the command line: the field shows it and
      // the first attempt reads only the password.
      screen::say(12, 30, variable("M_USERID").text_or_empty().substr(0, kUserIdPicture.size()));
      read_user_id = true;
    }
    screen::set_colour(substitute("&p_colasel."));
    screen::say(13, 30, kAsterisks);
    variable("M_PASSWORD") = Value("");
    screen::set_cursor(0);
    if (!read_password()) return LogonOutcome::no_logon;

    access::O_LOGON(std::string(trim(upper(variable("M_USERID").text_or_empty()))),
                    // The password goes over as typed: a PostgreSQL server
                    // compares its case (the embedded engine does not).
                    std::string(trim(variable("M_PASSWORD").text_or_empty())));
    if (access::O_ERRNO().number_or_zero() == 0) {
      read_logged_on_user();
      return LogonOutcome::logged_on;
    }
    KEP_ERROR();
    access::O_LOGOUT();
    variable("M_PASSWORD") = Value("");
    screen::say(13, 30, kAsterisks);
    tries = Value(tries.number_or_zero() + 1);
  }
  KEP_STATUS("Invalid Logon Attempt", "Y");
  return LogonOutcome::refused;
}

}  // namespace kepla::shell
