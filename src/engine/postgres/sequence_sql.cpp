/*
 * Renders sequence references so that the nextval calls run at the start of a row and the
 * references read currval. The constructor collects the sequences to advance, and advance_then
 * puts their nextval calls ahead of the SQL it is given. PostgreSQL's currval fails in a session
 * that has not yet called nextval.
 */
#include "engine/postgres/sequence_sql.h"

#include <algorithm>

#include "engine/dialect/sequence_rows.h"
#include "engine/postgres/dialect_catalog.h"
#include "engine/postgres/statement_text.h"

namespace kepla::engine::postgres {

namespace {

using dialect::Expr;

const std::string& sequence_name(const Expr& e) { return static_cast<const PgSequence&>(*e.sequence.driver).sql; }

std::string regclass(const std::string& name) { return pg_literal(name) + "::regclass"; }

}  // namespace

SequenceSql::SequenceSql(const dialect::Statement& st) {
  const dialect::RowStart start = dialect::row_start(st);
  if (!start.value) return;
  // Each sequence is kept once, so two references to it in a row advance it by one step.
  for (const Expr* r : start.advancing)
    if (std::find(advanced_.begin(), advanced_.end(), sequence_name(*r)) == advanced_.end())
      advanced_.push_back(sequence_name(*r));
  row_start_ = start.value;
  row_start_null_ = "NULL";
  // A sub-query without rows yields NULL in the column's own type, which a bare NULL would not
  // carry into the CASE.
  if (start.column >= 0 && static_cast<std::size_t>(start.column) < st.table.columns.size())
    row_start_null_ = "(SELECT " + pg_identifier(st.table.columns[static_cast<std::size_t>(start.column)].name) +
                      " FROM " + static_cast<const PgObject&>(*st.table.object.driver).sql + " WHERE false)";
}

// CASE tests its condition first, so nextval runs before sql is evaluated. nextval returns no
// NULL, so the count is 0 and ELSE is taken. Needs at least one sequence, as num_nulls takes no
// empty list.
std::string SequenceSql::advance_then(const std::string& sql) const {
  std::string advance;
  for (const std::string& name : advanced_) advance += (advance.empty() ? "nextval(" : ", nextval(") + regclass(name) + ")";
  return "(CASE WHEN num_nulls(" + advance + ") > 0 THEN " + row_start_null_ + " ELSE " + sql + " END)";
}

std::string SequenceSql::sql(const Expr& e) const { return "currval(" + regclass(sequence_name(e)) + ")"; }

}  // namespace kepla::engine::postgres
