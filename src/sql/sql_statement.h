// One statement of the SQL window, from the editor's text to its outcome:
// the text as it is sent, its placeholders and their values, and the run on
// the SQL window's cursor through the access layer (O_CRCURS's exact form,
// open_exact_cursor, on the logged-on user's logon).
//
// The text reaches the server exactly as typed: quotes, colons in literals
// and comments are the operator's; each placeholder is bound to its value,
// never written into the text. Nothing here draws but the status line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sql/script_text.h"

namespace kepla::sql {

// The cursor the SQL window runs its statements on.
inline constexpr std::string_view kSqlCursor = "SQL_CURS";

// Rows a fetch of a query on kSqlCursor reads (its array size).
inline constexpr int kRowsPerFetch = 100;

// The editor's text as it is read: its wrap points (141, 10) taken out,
// its line breaks (13, 10) as one line feed, blanks and line breaks at
// both ends removed. split_statements (script_text.h) reads the
// statements from it.
std::string statement_text(std::string_view edited);

// A statement as it is sent, with the values of its placeholders.
struct BoundStatement {
  // The statement text, with its placeholders found and no value yet.
  explicit BoundStatement(std::string statement)
      : text(std::move(statement)), placeholders(placeholders_of(text)) {}

  std::string text;
  std::vector<Placeholder> placeholders;
  // One per placeholder, in the same order, as typed; a missing one is
  // the empty text (NULL).
  std::vector<std::string> values;
};

// Opens statement on kSqlCursor (which must not be open) exactly as
// written, binds each placeholder to its value as text, and executes.
// Returns whether all went well; otherwise the error is pending in the
// access layer's error state and the cursor may be left open.
bool open_statement(const BoundStatement& statement);

// What running a statement came to.
enum class Ran {
  query,    // a query: kSqlCursor stays open and executed, for the caller
            // to read its rows and close
  done,     // another statement ran; its message is on the status line
  refused,  // the statement did not run; the error is pending in the
            // access layer's error state, for KEP_ERROR
};

// What a statement other than a query did.
struct Processed {
  bool change = false;     // an INSERT, UPDATE or DELETE
  std::int64_t rows = 0;   // the rows it processed
};

// Runs statement (one of split_statements, not blank) on kSqlCursor, which
// must not be open. A query is left open (Ran::query). An INSERT, UPDATE or
// DELETE shows "n rows processed", any other statement "Statement
// processed" on the status line (without waiting); processed tells which
// (all false and 0 for a query or a refusal). Esc while
// it runs stops it (break_on_esc.h): it is then refused with ORA-01013. On
// every outcome but a query the cursor is closed, and a refusal keeps the
// server's code and message pending.
Ran run_statement(const BoundStatement& statement, Processed& processed);

// run_statement of a statement whose placeholders, if any, are bound to
// NULL.
Ran run_statement(std::string_view statement);

}  // namespace kepla::sql
