#include "sql/sql_window.h"

#include <optional>
#include <string>

#include "access/control.h"
#include "access/logon.h"
#include "frame/bell.h"
#include "frame/error_box.h"
#include "frame/status_line.h"
#include "frame/window.h"
#include "lists/working_variable.h"
#include "screen/input.h"
#include "screen/keys.h"
#include "screen/memo_view.h"
#include "screen/screen.h"
#include "sql/query_browser.h"
#include "sql/sql_statement.h"
#include "sql/statement_history.h"
#include "value/value.h"

namespace kepla::sql {

using lists::variable_text;

namespace {

constexpr int kCommitKey = screen::kF5;
constexpr int kRollbackKey = screen::kF6;
constexpr int kEndKeys[] = {screen::kCtrlP, screen::kCtrlN};

void draw_window() {
  const std::string awind = variable_text("P_COLAWIND");
  frame::draw_window(2, 1, 15, 77, awind, screen::kSingleLine);
  frame::window_title(2, 37, "SQL", screen::kSingleLine);
  screen::clear_region(17, 1, 21, 77);
  screen::draw_box(17, 1, 21, 77, screen::kSingleLine);
  frame::window_title(17, 33, "Key Options", screen::kSingleLine);
  screen::say(18, 3, "Ctrl+W - Run          Ctrl+P - Previous     F5 - Commit");
  screen::say(19, 3, "Esc    - Back Out     Ctrl+N - Next / New   F6 - Rollback");
  screen::say(
      20, 3,
      "Rows: arrows, PgUp, PgDn, Ctrl+\xe2\x86\x90/\xe2\x86\x92 pan, Esc - back to the text");
}

// Commits or rolls back the open work on the logon and says so; a refusal
// goes through the error box.
void end_work(bool commit) {
  if (commit) {
    access::O_COMMIT();
  } else {
    access::O_ROLLBK();
  }
  if (access::O_ERRNO().number_or_zero() != 0) {
    frame::KEP_ERROR();
  } else {
    frame::KEP_STATUS(commit ? "Work committed" : "Work rolled back");
  }
}

// The bindings of the commit and rollback keys, for as long as the window
// runs: the editor runs a bound key's action and goes on, so the text and
// the cursor stay where they were.
class WorkKeys {
 public:
  WorkKeys() {
    screen::on_key(kCommitKey, [] { end_work(true); });
    screen::on_key(kRollbackKey, [] { end_work(false); });
  }
  ~WorkKeys() {
    screen::on_key(kCommitKey, {});
    screen::on_key(kRollbackKey, {});
  }
  WorkKeys(const WorkKeys&) = delete;
  WorkKeys& operator=(const WorkKeys&) = delete;
};

// Runs the editor's text: a query is browsed, anything else reports on the
// status line, a refusal through the error box. The statement joins the
// history whatever its outcome.
void run(const std::string& edited) {
  const std::string statement = statement_text(edited);
  if (statement.empty()) {
    frame::BELL();
    return;
  }
  remember_statement(statement_history(), statement);
  frame::KEP_STATUS("Wait");
  const Ran ran = run_statement(statement);
  if (ran == Ran::query) {
    frame::KEP_STATUS();
    browse_query(statement);
    return;
  }
  if (ran == Ran::refused) {
    frame::KEP_STATUS();
    frame::KEP_ERROR();
  }
}

// Whether the editor's text is the statement run last.
bool is_newest(const std::string& edited) {
  const value::ArrayData& history = *statement_history().array();
  return !history.empty() && history.back().text_or_empty() == statement_text(edited);
}

}  // namespace

void O_DBU41() {
  const screen::ScreenImage KEP_SCR1 = screen::save_screen();
  const std::string colour = screen::set_colour();
  draw_window();
  WorkKeys work_keys;
  Recall recall(statement_history());
  std::string text;
  for (;;) {
    screen::set_colour(variable_text("P_COLAWIND"));
    const screen::MemoEdit edit = screen::memo_edit(text, 3, 2, 14, 76, kEndKeys);
    text = edit.text;
    if (edit.key == screen::kEsc) break;
    if (edit.key == screen::kSaveKey) {
      run(text);
      recall.restart();
      continue;
    }
    std::optional<std::string> recalled =
        edit.key == screen::kCtrlP ? recall.older(text) : recall.newer();
    // Past the newest, a text that has just been run gives way to a new
    // statement; it can be brought back with Ctrl+P.
    if (!recalled && edit.key == screen::kCtrlN && is_newest(text)) recalled = std::string();
    if (recalled) {
      text = *recalled;
    } else {
      frame::BELL();
    }
  }
  screen::restore_screen(KEP_SCR1);
  screen::set_colour(colour);
}

}  // namespace kepla::sql
