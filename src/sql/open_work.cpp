/*
 * Marks in one program-wide variable whether the SQL window has uncommitted work, and ends that
 * work. end_open_work turns the operator's answer into a commit or a rollback through
 * end_sql_work, which clears the mark only when no error was raised, so refused work still counts
 * as open.
 */
#include "sql/open_work.h"

#include <string_view>

#include "access/control.h"
#include "access/logon.h"
#include "frame/confirm_box.h"
#include "frame/error_box.h"
#include "frame/status_line.h"
#include "screen/keys.h"
#include "value/value.h"
#include "value/variables.h"

namespace kepla::sql {

namespace {

constexpr std::string_view kWorkName = "SQL_WORK";

}  // namespace

bool sql_work_open() {
  const value::Value* open = value::program_variables().find(kWorkName);
  return open && open->is_logical() && open->logical();
}

void set_sql_work_open(bool open) {
  value::Variables& variables = value::program_variables();
  if (value::Value* known = variables.find(kWorkName)) {
    *known = value::Value(open);
  } else {
    // Declared global so that the mark outlives the scope that first sets it.
    variables.declare_global(kWorkName, value::Value(open));
  }
}

bool end_sql_work(bool commit) {
  if (commit) {
    access::O_COMMIT();
  } else {
    access::O_ROLLBK();
  }
  if (access::O_ERRNO().number_or_zero() != 0) {
    frame::KEP_ERROR();
    return false;
  }
  set_sql_work_open(false);
  return true;
}

void end_open_work() {
  if (!sql_work_open()) return;
  // Any result but Enter rolls the work back.
  const bool commit =
      frame::confirm_box("Enter: Commit SQL", "Esc: Roll Back SQL") == screen::kEnter;
  if (!end_sql_work(commit)) return;
  frame::KEP_STATUS(commit ? "The SQL window's work was committed"
                           : "The SQL window's work was rolled back",
                    "Y");
}

}  // namespace kepla::sql
