// Renders a bound and lowered dialect tree (dialect/ast.h) as SQLite SQL,
// through the dialect's writer (dialect/sql_writer.h) with SQLite's hooks:
// objects by their storage names, columns qualified by their reference's
// name, ROWID as the engine's 18-character text and ROWID comparisons as
// rowid look-ups, Oracle's semantics where SQLite's differ (concatenation
// with NULL, exact division, NULLs sorted last, dates in arithmetic and
// conversions), outer joins as LEFT JOIN, CONNECT BY as a recursive common
// table expression, ROWNUM as the row's number before ORDER BY.
#pragma once

#include "engine/driver.h"
#include "engine/dialect/ast.h"
#include "engine/sqlite/translator.h"

namespace kepla::engine::sqlite {

// Renders statement (bound through a DialectCatalog, then lowered) into
// out (sql, types, address and placeholder facts); user_id is what UID
// gives. The Oracle error for a form the engine does not carry, or for a
// literal that is no date where a date is wanted.
Error render(const dialect::Statement& statement, TranslateMode mode, int user_id, Translation& out);

}  // namespace kepla::engine::sqlite
