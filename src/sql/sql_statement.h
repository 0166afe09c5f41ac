// One statement of the SQL window, from the editor's text to its outcome:
// the text as it is sent, the checks that keep the access layer from
// changing what the operator typed, and the run on the SQL window's cursor
// through the access layer (O_CRCURS on the logged-on user's logon).
//
// The access layer turns every double quote into a single quote and takes
// every ":" for a placeholder (a statement with one is parsed, not run); a
// statement with either is refused here with a message instead of being
// sent changed or left unrun. Nothing here draws but the status line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kepla::sql {

// The cursor the SQL window runs its statements on.
inline constexpr std::string_view kSqlCursor = "SQL_CURS";

// Rows a fetch of a query on kSqlCursor reads (its array size).
inline constexpr int kRowsPerFetch = 100;

// The application's code for a statement refused before it is sent.
inline constexpr int kRefusedStatement = -4003;

// The statement as it is sent: the editor's wrap points (141, 10) taken
// out, its line breaks (13, 10) as one line feed, blanks and line breaks
// at both ends and one ";" at the end removed.
std::string statement_text(std::string_view edited);

// What running a statement came to.
enum class Ran {
  query,    // a query: kSqlCursor stays open and executed, for the caller
            // to read its rows and close
  done,     // another statement ran; its message is on the status line
  refused,  // the statement did not run; the error is pending in the
            // access layer's error state, for KEP_ERROR
};

// Runs statement (statement_text's form, not blank) on kSqlCursor, which
// must not be open. A query is left open (Ran::query). An INSERT, UPDATE or
// DELETE shows "n rows processed", any other statement "Statement
// processed" on the status line (without waiting). Esc while it runs
// stops it (break_on_esc.h): it is then refused with ORA-01013. A statement with a
// double quote or a ":" is not sent (kRefusedStatement). On every outcome
// but a query the cursor is closed, and a refusal keeps the server's code
// and message pending.
Ran run_statement(std::string_view statement);

}  // namespace kepla::sql
