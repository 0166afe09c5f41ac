// What follows every logon, at start-up and after a new logon to a lost
// server: the LONG width, the main screen drawn, the catalog step (check,
// creation or read, or the defaults), the word on the status line that the
// database is a read-only standby, and the main screen saved as KEP_SCR
// with what that status line says, so that the main menu, which restores
// KEP_SCR, shows it instead of wiping it.
#pragma once

namespace kepla::shell {

// Requires a logon, the program-wide state and the settings.
void start_session();

}  // namespace kepla::shell
