/*
 * Chains the start-up steps to the main loop. The program state is declared first because the
 * logon dialog looks its variables up there, and a refused logon returns before start_session or
 * main_menu can run.
 */
#include "shell/ora_dbu.h"

#include <string_view>

#include "frame/frame.h"
#include "frame/publicdec.h"
#include "frame/state.h"
#include "screen/dates.h"
#include "shell/logon_dialog.h"
#include "shell/main_menu.h"
#include "shell/session_start.h"

namespace kepla::shell {

using frame::declare_program_state;

using frame::PUBLICDEC;
using frame::SCRDRAW;

ProgramEnd ORA_DBU(std::string_view user_id) {
  screen::set_date_format("dd/mm/yy");
  declare_program_state();
  PUBLICDEC();
  SCRDRAW("Main", "N");
  if (run_logon_dialog(user_id) == LogonOutcome::refused) return ProgramEnd::logon_refused;
  start_session();
  main_menu();
  return ProgramEnd::exit_confirmed;
}

}  // namespace kepla::shell
