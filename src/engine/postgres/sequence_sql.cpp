#include "engine/postgres/sequence_sql.h"

#include <algorithm>
#include <utility>

#include "engine/postgres/dialect_catalog.h"
#include "engine/postgres/statement_text.h"

namespace kepla::engine::postgres {

namespace {

using dialect::Expr;
using dialect::ExprKind;

const std::string& sequence_name(const Expr& e) { return static_cast<const PgSequence&>(*e.sequence.driver).sql; }

std::string regclass(const std::string& name) { return pg_literal(name) + "::regclass"; }

// The sequences e names with NEXTVAL, added to advanced once each.
void collect(const Expr& e, std::vector<std::string>& advanced) {
  if (e.kind == ExprKind::kSequence && e.text == "NEXTVAL" &&
      std::find(advanced.begin(), advanced.end(), sequence_name(e)) == advanced.end())
    advanced.push_back(sequence_name(e));
  for (const dialect::ExprPtr& a : e.args) collect(*a, advanced);
}

// A row's values in the order PostgreSQL computes them, each with the
// index of the table's column it goes to (-1 for a query's).
std::vector<std::pair<const Expr*, int>> row_values(const dialect::Statement& st) {
  std::vector<std::pair<const Expr*, int>> values;
  const bool insert = st.kind == dialect::StatementKind::kInsert;
  // The column the i-th value of INSERT goes to.
  auto target = [&](std::size_t i) {
    if (st.columns.empty()) return static_cast<int>(i);
    const auto& columns = st.table.columns;
    auto found = std::find_if(columns.begin(), columns.end(),
                              [&](const dialect::ColumnDef& c) { return c.name == st.columns[i]; });
    return static_cast<int>(found - columns.begin());
  };
  if (st.query) {
    const auto& items = st.query->blocks.front()->items;
    for (std::size_t i = 0; i < items.size(); ++i)
      values.emplace_back(items[i].expr.get(), insert ? target(i) : -1);
    return values;
  }
  if (st.kind == dialect::StatementKind::kUpdate) {
    for (const dialect::Assignment& a : st.assignments) values.emplace_back(a.value.get(), a.column_index);
  } else {
    for (std::size_t i = 0; i < st.values.size(); ++i) values.emplace_back(st.values[i].get(), target(i));
  }
  std::stable_sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  return values;
}

}  // namespace

SequenceSql::SequenceSql(const dialect::Statement& st) {
  if (st.kind == dialect::StatementKind::kDelete) return;
  const std::vector<std::pair<const Expr*, int>> values = row_values(st);
  for (const auto& v : values)
    if (v.first) collect(*v.first, advanced_);
  if (advanced_.empty() || values.empty() || !values.front().first) return;
  row_start_ = values.front().first;
  const int column = values.front().second;
  row_start_null_ = "NULL";
  if (column >= 0 && static_cast<std::size_t>(column) < st.table.columns.size())
    row_start_null_ = "(SELECT " + pg_identifier(st.table.columns[static_cast<std::size_t>(column)].name) +
                      " FROM " + static_cast<const PgObject&>(*st.table.object.driver).sql + " WHERE false)";
}

std::string SequenceSql::advance_then(const std::string& sql) const {
  std::string advance;
  for (const std::string& name : advanced_) advance += (advance.empty() ? "nextval(" : ", nextval(") + regclass(name) + ")";
  return "(CASE WHEN num_nulls(" + advance + ") > 0 THEN " + row_start_null_ + " ELSE " + sql + " END)";
}

std::string SequenceSql::sql(const Expr& e) const { return "currval(" + regclass(sequence_name(e)) + ")"; }

}  // namespace kepla::engine::postgres
