#include "shell/ora_dbu.h"

#include <string_view>

#include "access/control.h"
#include "access/logon.h"
#include "catalog/catalog_table.h"
#include "frame/frame.h"
#include "frame/publicdec.h"
#include "frame/state.h"
#include "frame/status_line.h"
#include "screen/dates.h"
#include "screen/screen.h"
#include "shell/logon_dialog.h"
#include "shell/main_menu.h"
#include "value/variables.h"

namespace kepla::shell {

using frame::declare_program_state;

namespace {

// The status line after a logon to a hot standby.
constexpr const char* kReadOnlyMessage = "Database is a read-only standby: changes are refused";

}  // namespace

using frame::PUBLICDEC;
using frame::SCRDRAW;

ProgramEnd ORA_DBU(std::string_view user_id) {
  screen::set_date_format("dd/mm/yy");
  declare_program_state();
  PUBLICDEC();
  SCRDRAW("Main", "N");
  if (run_logon_dialog(user_id) == LogonOutcome::refused) return ProgramEnd::logon_refused;
  access::O_SETLONG(1024);
  SCRDRAW("Main");
  value::program_variables().at("KEP_SCR") = value::Value(screen::save_screen().to_text());

  catalog::open_catalog();
  // On a standby no catalog can be made: that it is read-only says more.
  if (access::read_only_database()) frame::KEP_STATUS(kReadOnlyMessage);
  // The main screen is saved again with what the catalog step left on the
  // status line (the word that the default catalog is used, or that the
  // database is read-only), so that the main menu, which restores it,
  // shows it instead of wiping it.
  value::program_variables().at("KEP_SCR") = value::Value(screen::save_screen().to_text());

  main_menu();
  return ProgramEnd::exit_confirmed;
}

}  // namespace kepla::shell
