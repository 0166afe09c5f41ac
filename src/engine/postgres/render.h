// Reads a statement in the Oracle dialect through the dialect's parse tree
// (parse, bind over pg_catalog, lower) and renders it as PostgreSQL SQL:
// objects as schema.name, columns qualified by their reference's name,
// DECODE as CASE with NULL-safe matching, (+) as LEFT JOIN, date
// arithmetic as interval arithmetic, MINUS as EXCEPT, set operators left
// to right as Oracle reads them, concatenation that skips NULL, division
// that stays exact, the dictionary names as their pg_catalog sub-queries.
// A table row's ROWID is its ctid: compared with another ROWID, a
// placeholder, a literal or CHARTOROWID of one, it is a TID comparison
// (a TID look-up or range scan), and ORDER BY ROWID is ctid order. ROWNUM
// numbers the rows that pass WHERE, in the order the server reads them,
// before groups, DISTINCT and ORDER BY; START WITH ... CONNECT BY PRIOR is a
// recursive query (pseudo_sql.h) with LEVEL, in Oracle's order, whose
// loops fail with ORA-01436.
//
// It covers SELECT, the query of CREATE VIEW, and INSERT, UPDATE and
// DELETE of a table or a view (the server refuses a change that a view
// cannot carry, ORA-01732), sequences as sequence_sql.h renders them. What
// it does not carry (ROWID of a view, ROWNUM in CONNECT BY or in a row
// change, ROWNUM with group functions over a join, CONNECT BY over a view)
// is refused with ORA-00439, and the caller then writes the statement
// token by token (statement_text.h); when
// the server cannot read that either, the answer is ORA-00439. A function
// call whose form PostgreSQL cannot answer as Oracle does
// (render_functions.h) is refused for good: out.final_refusal is set, and
// the statement is refused, not sent as written.
#pragma once

#include "engine/dialect/tokenizer.h"
#include "engine/driver.h"
#include "engine/postgres/dialect_catalog.h"
#include "engine/postgres/session.h"
#include "engine/postgres/statement_text.h"

namespace kepla::engine::postgres {

// Renders the statement tokens for s's user into out (kind, sql,
// positions; a query's column types), with the names found through the
// session's cache: check is then the query that tells whether the cached
// relations are still current (dialect_catalog.h; empty when none was
// cached). The Oracle error of the parser, binder or lowering, or
// ORA-00439 for a form this renderer does not carry.
// server_functions: a function the dialect does not know is the server's
// own when the server has one of its name (PgCatalog).
Error render_query(Session& s, CatalogCache& cache, const dialect::Tokens& tokens, StatementText& out,
                   std::string& check, bool server_functions = false);

// Renders the query of CREATE VIEW, tokens [begin, end), as render_query
// renders a query: each column named as Oracle names it (an expression by
// its text). ORA-00900 for a query with placeholders.
Error render_view_query(Session& s, const dialect::Tokens& tokens, std::size_t begin, StatementText& out);

}  // namespace kepla::engine::postgres
