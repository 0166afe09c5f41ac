// The logon dialog of the start-up: a box at rows 10-14, columns 20-60
// with the user id field and a row of asterisks for the password, at most
// three attempts. The password's characters are never shown.
#pragma once

#include <string_view>

namespace kepla::shell {

enum class LogonOutcome {
  logged_on,  // O_LOGON succeeded
  no_logon,   // Shift+F10 during password entry: no logon exists
  refused,    // three failed attempts; "Invalid Logon Attempt" was shown
};

// Draws the box over the frame and runs the attempts on M_USERID,
// M_PASSWORD, M_TRIES and M_ENTER (program-wide state, which must be
// declared). A user_id that is not empty is put in M_USERID first, and the
// first attempt then reads only the password. A user id left empty is the
// database's default user where it has one (on PostgreSQL libpq's: the
// connection string's user, PGUSER, else the system login); M_USERID is set
// to the user logged on. A failed attempt is shown by KEP_ERROR and released with
// O_LOGOUT. After the third failure it shows "Invalid Logon Attempt" with
// the wait for Esc and returns refused, leaving the screen as it is.
LogonOutcome run_logon_dialog(std::string_view user_id = {});

}  // namespace kepla::shell
