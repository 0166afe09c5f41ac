// Binds a parsed statement (ast.h) through a driver's catalog: every table
// name to its object and columns, every column name to the reference it
// comes from, every expression to its Oracle type, raising Oracle's errors
// for what does not fit (ORA-00942 no such object, ORA-00904 no such
// column, ORA-00918 ambiguous, ORA-00932 inconsistent datatypes, ORA-00979
// not a GROUP BY expression, ...). The query's result columns (names as
// Oracle shows them, types for describe) are set on it.
//
// It changes no form of the tree: lowering (lower.h) does that afterwards.
#pragma once

#include "engine/driver.h"
#include "engine/dialect/ast.h"
#include "engine/dialect/catalog.h"

namespace kepla::engine::dialect {

// Binds statement for the catalog's user. On failure the tree is partly
// bound and must not be rendered.
Error bind(Statement& statement, Catalog& catalog);

}  // namespace kepla::engine::dialect
