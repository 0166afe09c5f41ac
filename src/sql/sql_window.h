// The SQL window, the fourth item of the main menu bar: a framed editor
// for one statement that the operator runs on the logged-on user's logon.
// A query's rows are shown in the row grid (sql/query_browser.h) until
// Esc, which comes back to the editor with the text kept; another
// statement shows its outcome on the status line; a refused one is shown
// through KEP_ERROR with the text kept for correction.
//
// Keys in the editor (besides the editor's own): Ctrl+W runs the
// statement, Ctrl+P and Ctrl+N bring back the statements run before (the
// last 20 of the run, newest first) and forward again (past the newest,
// Ctrl+N on the statement just run empties the editor for a new one; the
// text being typed comes back otherwise), F5 commits, F6
// rolls back, Esc leaves the window. The window neither commits nor rolls
// back by itself: work left open is committed when KEPLA ends.
#pragma once

namespace kepla::sql {

// Runs the SQL window until Esc in the editor. Requires a logon and the
// program-wide state. Saves the whole screen and the colour on entry and
// puts both back before it returns; the key bindings of F5 and F6 hold only
// while it runs.
void O_DBU41();

}  // namespace kepla::sql
