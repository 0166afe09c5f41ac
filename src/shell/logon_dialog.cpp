#include "shell/logon_dialog.h"

#include <string>
#include <string_view>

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
          screen::say(13, 30 + length - 1, "*");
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
        screen::say(13, 29 + length + 1, " ");
        break;
    }
  }
}

}  // namespace

LogonOutcome run_logon_dialog() {
  draw_logon_box();
  Value& tries = variable("M_TRIES");
  while (tries.number_or_zero() <= kAttempts) {
    screen::set_colour(substitute("&p_colerrme."));
    screen::form_field(12, 30, variable("M_USERID"), kUserIdPicture);
    screen::read_form();
    screen::set_colour(substitute("&p_colasel."));
    screen::say(13, 30, kAsterisks);
    variable("M_PASSWORD") = Value("");
    screen::set_cursor(0);
    if (!read_password()) return LogonOutcome::no_logon;

    access::O_LOGON(std::string(trim(upper(variable("M_USERID").text_or_empty()))),
                    // The password goes over as typed: a PostgreSQL server
                    // compares its case (the embedded engine does not).
                    std::string(trim(variable("M_PASSWORD").text_or_empty())));
    if (access::O_ERRNO().number_or_zero() == 0) return LogonOutcome::logged_on;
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
