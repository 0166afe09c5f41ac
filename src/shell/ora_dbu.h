// ORA_DBU: the program's entry routine. In order: the date format, the
// program-wide state, the settings (PUBLICDEC), the frame, the logon
// dialog, the LONG width, the main screen saved as KEP_SCR, the catalog
// check with its creation or read, and the main menu loop.
#pragma once

#include <string_view>

namespace kepla::shell {

// How a run ended.
enum class ProgramEnd {
  exit_confirmed,  // Enter in the exit confirmation: committed, logged off, blank screen
  logon_refused,   // the third logon failed; the screen is left as it is
};

// Runs the program on the screen backend in use (which must be set) until
// it ends, and says how. Declares the program-wide state and settings in
// value::program_variables(). A user_id that is not empty starts the logon
// box's user id field, and the first attempt waits in the password.
ProgramEnd ORA_DBU(std::string_view user_id = {});

}  // namespace kepla::shell
