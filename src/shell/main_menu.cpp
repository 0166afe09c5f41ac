/*
 * Runs the menu bar loop, passes control to the work screens and settles how the program ends.
 * Each pass of the loop first deals with a lost server, then puts KEP_SCR back, which wipes what
 * the last screen or pull-down left, and only then draws the bar and waits for a choice. A new
 * logon goes through the logon dialog and start_session, which saves KEP_SCR afresh for the next
 * pass. Both ways out end in leave_program.
 */
#include "shell/main_menu.h"

#include <string_view>

#include "access/logon.h"
#include "catalog/catalog_menu.h"
#include "frame/error_box.h"
#include "frame/confirm_box.h"
#include "screen/keys.h"
#include "screen/menu.h"
#include "screen/screen.h"
#include "shell/logon_dialog.h"
#include "shell/session_start.h"
#include "spaces/definitions_screen.h"
#include "sql/open_work.h"
#include "sql/sql_window.h"
#include "synonyms/synonyms_screen.h"
#include "tables/tables_screen.h"
#include "users/users_screen.h"
#include "value/substitution.h"
#include "value/variables.h"
#include "views/views_screen.h"

namespace kepla::shell {

using frame::confirm_box;
using value::substitute;
using value::Value;

namespace {

Value& variable(std::string_view name) { return value::program_variables().at(name); }

void files_menu() {
  screen::set_colour(substitute("&p_colpull."));
  screen::clear_region(1, 16, 6, 31);
  screen::draw_box(1, 16, 6, 31, screen::kSingleLine);
  screen::menu_prompt(2, 17, "    Tables   ");
  screen::menu_prompt(3, 17, "    Views    ");
  screen::menu_prompt(4, 17, "   Synonyms  ");
  screen::menu_prompt(5, 17, "  Definitions");
  // Any other result simply returns: the next pass of main_menu restores KEP_SCR over the
  // pull-down.
  switch (screen::menu_choose(variable("MEN_VAR1"))) {
    case 1: tables::O_DBU21(); break;
    case 2: views::O_DBU22(); break;
    case 3: synonyms::O_DBU23(); break;
    case 4: spaces::definitions_screen(); break;
    default: break;
  }
}

void leave_program() {
  screen::set_colour("W/N,W/N");
  access::O_LOGOUT("C");
  screen::clear_region(0, 0, 24, 79);
  screen::set_cursor_position(0, 0);
  screen::set_cursor(1);
  screen::clear_region(0, 0, 24, 79);
  screen::set_cursor(1);
}

}  // namespace

bool confirm_exit() {
  return confirm_box(" Hit Enter to Exit  ", "   Esc to Restart   ") == screen::kEnter;
}

bool log_on_again() {
  if (confirm_box(" Enter: Log On Again", "   Esc: Leave KEPLA ") != screen::kEnter) return false;
  // Cleared before the new logon, or main_menu would ask again on its next pass.
  frame::forget_server_lost();
  screen::restore_screen(screen::ScreenImage::from_text(variable("KEP_SCR").text_or_empty()));
  // The dialog counts in this program-wide variable and does not reset it: from 1, failures take
  // it to 2, 3 and 4, and 4 ends the loop after three attempts.
  variable("M_TRIES") = Value(1);
  // The lost logon cannot log off (its commit fails); the new logon
  // replaces it as the current one.
  const LogonOutcome outcome = run_logon_dialog();
  if (outcome == LogonOutcome::refused) return false;
  if (outcome == LogonOutcome::logged_on) start_session();
  return true;
}

void main_menu() {
  for (;;) {
    // The question is asked only once the server is lost; this way out skips end_open_work.
    if (frame::server_lost() && !log_on_again()) {
      leave_program();
      return;
    }
    screen::restore_screen(screen::ScreenImage::from_text(variable("KEP_SCR").text_or_empty()));
    screen::set_colour(substitute("&p_colbar."));
    screen::menu_prompt(0, 0, "     Users      ");
    screen::menu_prompt(0, 16, "     Files      ");
    screen::menu_prompt(0, 32, "    Catalog     ");
    screen::menu_prompt(0, 48, "      SQL       ");
    switch (screen::menu_choose(variable("MEN_VAR"))) {
      case 1: users::O_DBU11(); break;
      case 2: files_menu(); break;
      case 3: catalog::O_DBU31(); break;
      case 4: sql::O_DBU41(); break;
      default:
        if (confirm_exit()) {
          // Must come before leave_program, whose O_LOGOUT("C") commits: afterwards there would be
          // nothing left to roll back.
          sql::end_open_work();
          leave_program();
          return;
        }
        break;
    }
  }
}

}  // namespace kepla::shell
