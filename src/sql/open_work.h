// The work the SQL window leaves open on the logon: changed rows not yet
// committed or rolled back. An INSERT, UPDATE or DELETE of the window that
// changes rows opens it; F5 and F6 end it, and so does any other statement
// the window runs but a query (DDL, GRANT and REVOKE commit, as in Oracle;
// COMMIT and ROLLBACK end the work themselves). Work another screen does
// is not counted: those screens' statements commit.
#pragma once

namespace kepla::sql {

// Whether the window's work is open; false before the window first ran a
// statement in the run. Requires the program-wide state.
bool sql_work_open();
void set_sql_work_open(bool open);

// Commits (or rolls back) the work on the logon: on success the work is no
// longer open and true is returned; a refusal goes through the error box
// and gives false.
bool end_sql_work(bool commit);

// When the window's work is open, as KEPLA ends: asks in the confirmation
// box ("Enter: Commit SQL" / "Esc: Roll Back SQL") whether to commit it or
// roll it back, does that (end_sql_work), and says on the status line which
// was done until Esc. Nothing when no work is open.
void end_open_work();

}  // namespace kepla::sql
