// The SQL window, the fourth item of the main menu bar: a framed editor
// for a statement or a script of statements separated by ";" that the
// operator runs on the logged-on user's logon, each exactly as typed. A
// statement's placeholders are asked for in a small form and bound. A
// query's rows are shown in the row grid (sql/query_browser.h) until Esc,
// which goes on with the next statement, and at the end back to the editor
// with the text kept; another statement shows its outcome on the status
// line; the first refused one stops the run and is shown through KEP_ERROR
// (in a script, the window's lower frame names it), the text kept for
// correction.
//
// Keys in the editor (besides the editor's own): Ctrl+W runs the text,
// Ctrl+P and Ctrl+N bring back the statements run before (the history of
// statement_history.h, newest first; Ctrl+P on the statement just run
// gives the one before it) and forward again (past the newest, Ctrl+N on
// the statement just run empties the editor for a new one; the text being
// typed comes back otherwise), F7 finds an earlier statement by a text it
// holds, F5 commits, F6 rolls back, Esc leaves the window; the text in the
// editor is there again when the window opens next in the run. The window
// neither commits nor rolls back by itself: the work it leaves open is
// asked about when KEPLA ends (sql/open_work.h).
#pragma once

#include <string_view>

namespace kepla::sql {

// The program-wide variable that keeps the editor's text from one visit of
// the window to the next in a run.
inline constexpr std::string_view kSqlTextName = "SQL_TEXT";

// Runs the SQL window until Esc in the editor. Requires a logon and the
// program-wide state. Saves the whole screen and the colour on entry and
// puts both back before it returns; the key bindings of F5 and F6 hold only
// while it runs.
void O_DBU41();

}  // namespace kepla::sql
