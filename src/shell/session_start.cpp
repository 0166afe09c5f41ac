#include "shell/session_start.h"

#include "access/control.h"
#include "access/logon.h"
#include "catalog/catalog_table.h"
#include "frame/frame.h"
#include "frame/status_line.h"
#include "screen/screen.h"
#include "value/variables.h"

namespace kepla::shell {

namespace {

// The status line after a logon to a hot standby.
constexpr const char* kReadOnlyMessage = "Database is a read-only standby: changes are refused";

}  // namespace

void start_session() {
  access::O_SETLONG(1024);
  frame::SCRDRAW("Main");
  catalog::open_catalog();
  // On a standby no catalog can be made: that it is read-only says more.
  if (access::read_only_database()) frame::KEP_STATUS(kReadOnlyMessage);
  value::program_variables().at("KEP_SCR") = value::Value(screen::save_screen().to_text());
}

}  // namespace kepla::shell
