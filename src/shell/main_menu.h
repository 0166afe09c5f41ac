// The main menu: the bar on row 0 (Users, Files, Catalog, SQL), the Files
// pull-down and the exit confirmation, in a loop that puts the main screen
// KEP_SCR back before each pass and calls the work screens.
#pragma once

namespace kepla::shell {

// Runs the main loop on MEN_VAR and MEN_VAR1 until the exit is confirmed
// with Enter; then, when the SQL window left work open, asks whether to
// commit or roll it back (sql/open_work.h); then commits and logs off
// (O_LOGOUT("C"), its outcome not
// tested), blanks the screen in W/N with the cursor shown at row 0 column
// 0, and returns. Requires the program-wide state, the settings and
// KEP_SCR.
void main_menu();

// The exit confirmation: the box " Hit Enter to Exit  " / "   Esc to
// Restart   " at rows 15-18, columns 10-32. Returns true on Enter, false on
// Esc; every other key is discarded.
bool confirm_exit();

}  // namespace kepla::shell
