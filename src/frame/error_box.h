// KEP_ERROR: the one way the system reports a failure of server work. It
// shows the access layer's pending error on the status line, waits for Esc,
// clears the error state and puts the screen back exactly as it was.
#pragma once

namespace kepla::frame {

// When O_ERRNO() is not 0: sounds the bell (when on) and clears row 24,
// columns 5-79; a server error (positive number) shows the first 45
// characters of O_ERRMESS() at column 20 in P_COLBOTT, an access-layer
// error (negative number) shows " Error:" and the trimmed message, cut to
// 60 characters, at column 5 in P_COLERR; then " .... Hit Esc   " at column
// 64 in the same colour, keys are read until Esc, and O_ERRCLEAR() runs.
// A message longer than its room on row 24 is also shown whole, wrapped in
// a box over rows 20-23, while it waits.
// In every case the whole screen and the current colour are put back as
// they were on entry; with no error pending nothing visible happens.
// Returns true.
bool KEP_ERROR();

// Whether KEP_ERROR has shown that the server was lost (ORA-03113, or
// ORA-03114: not connected) since forget_server_lost(): the logon is of no
// further use, and the program offers a new one. Kept in the program-wide
// M_LOST (frame/state.h); without it, always false.
bool server_lost();
void forget_server_lost();

// For a statement that would change the database: with no logon (the
// logon was skipped) the access layer neither runs it nor records a
// failure, so it would pass for done. Then this shows " Error:ORA-01012:
// not logged on" as KEP_ERROR shows a layer error, waits for Esc, puts the
// screen and colour back and returns true: the caller runs nothing and
// changes no list. With a logon it does nothing and returns false.
bool refused_without_logon();

}  // namespace kepla::frame
