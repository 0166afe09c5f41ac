// The main menu: the bar on row 0 (Users, Files, Catalog, SQL), the Files
// pull-down and the exit confirmation, in a loop that puts the main screen
// KEP_SCR back before each pass and calls the work screens.
#pragma once

namespace kepla::shell {

// Runs the main loop on MEN_VAR and MEN_VAR1 until the exit is confirmed
// with Enter, or until log_on_again() (asked before each pass once the
// server was lost) ends it; then, when the SQL window left work open, asks
// whether to commit or roll it back (sql/open_work.h); then commits and logs
// off (O_LOGOUT("C"), its outcome not
// tested), blanks the screen in W/N with the cursor shown at row 0 column
// 0, and returns. Requires the program-wide state, the settings and
// KEP_SCR.
void main_menu();

// The exit confirmation: the box " Hit Enter to Exit  " / "   Esc to
// Restart   " at rows 15-18, columns 10-32. Returns true on Enter, false on
// Esc; every other key is discarded.
bool confirm_exit();

// After a screen has shown that the server was lost (frame::server_lost):
// the box " Enter: Log On Again" / "   Esc: Leave KEPLA " at rows 15-18,
// columns 10-32. Enter opens the logon box over the main screen for a new
// logon to the same database (three attempts, as at start-up) and reads the
// catalog again; Esc ends the program. Returns false when the program is
// to end (Esc, or three failed attempts).
bool log_on_again();

}  // namespace kepla::shell
