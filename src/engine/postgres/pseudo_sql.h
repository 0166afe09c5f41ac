// The PostgreSQL SQL behind Oracle's pseudo-columns where the renderer
// (render.h) needs more than a name: ROWID literals as tids, and the rows
// of a hierarchical query (START WITH ... CONNECT BY) as a recursive query
// with each row's level and path, whose loops fail with ORA-01436.
//
// The pieces handed in are SQL the renderer has already written; nothing
// here reads the tree.
#pragma once

#include <string>
#include <string_view>

namespace kepla::engine::postgres {

// Words of the server's message when a hierarchical query meets a loop;
// server_error.h reads them as ORA-01436.
inline constexpr std::string_view kConnectByLoopWords = "kepla: CONNECT BY loop";

// A ROWID text (rowid.h's form) as a tid literal, '(block,row)'::tid; a
// ROWID whose file is not 0 is no table row's and becomes a tid of no row
// (row 0), as values.h binds one. False when text is no ROWID.
bool tid_literal(std::string_view text, std::string& sql);

struct TreeParts {
  std::string table;    // the table, as PostgreSQL names it
  std::string alias;    // the name its columns are qualified with (a row, and a child row)
  std::string tree;     // a name for the recursive query
  std::string prior;    // the name of the parent row's columns in connect
  std::string roots;    // START WITH's condition (TRUE: every row)
  std::string connect;  // CONNECT BY's condition over alias (child) and prior (parent)
};

// The FROM clause of a hierarchical query: the table's rows under alias,
// joined with tree.lvl (the row's LEVEL) and tree.path (the tids from the
// root down to the row, which sort the rows as Oracle returns them: each
// row before its children, siblings in the table's order). In connect,
// tree.lvl is the parent's level. A row that would be its own ancestor
// fails the query with the words kConnectByLoopWords.
std::string tree_from_sql(const TreeParts& p);

}  // namespace kepla::engine::postgres
