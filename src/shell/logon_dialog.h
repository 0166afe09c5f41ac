// The logon dialog of the start-up: a box at rows 10-14, columns 20-60
// with the user id field and a row of asterisks for the password, at most
// three attempts. The password's characters are never shown.
#pragma once

namespace kepla::shell {

enum class LogonOutcome {
  logged_on,  // O_LOGON succeeded
  no_logon,   // Shift+F10 during password entry: no logon exists
  refused,    // three failed attempts; "Invalid Logon Attempt" was shown
};

// Draws the box over the frame and runs the attempts on M_USERID,
// M_PASSWORD, M_TRIES and M_ENTER (program-wide state, which must be
// declared). A failed attempt is shown by KEP_ERROR and released with
// O_LOGOUT. After the third failure it shows "Invalid Logon Attempt" with
// the wait for Esc and returns refused, leaving the screen as it is.
LogonOutcome run_logon_dialog();

}  // namespace kepla::shell
