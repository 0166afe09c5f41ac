// A query's rows in the row grid of the data browser, for the SQL window:
// the grid (screen/source_grid.h) over a QueryRowSource, framed over rows
// 1-21, columns 1-79 like the table data browser, with the browser's keys,
// until Esc.
#pragma once

#include <chrono>

#include "sql/sql_statement.h"

namespace kepla::sql {

// Shows the rows of the query `statement` (its placeholders bound to its
// values), open and executed on kSqlCursor
// (run_statement's Ran::query), until Esc; closes the cursor; puts the whole
// screen and the colour back. A query without rows shows its headings over
// an empty grid. Esc during a long move stops the move; the next Esc leaves.
// A fetch the server fails is shown through KEP_ERROR: on the first rows
// before the grid opens (and without a grid when no row came), later with
// the next key; the rows read before it stay browsable.
// The status line tells the rows read so far and the time from `started`
// (when the statement was sent) to its first rows: "14 rows, 3 ms", or
// "100+ rows, 3 ms" while more may follow, and again once the end is read.
void browse_query(const BoundStatement& statement, std::chrono::steady_clock::time_point started);

}  // namespace kepla::sql
