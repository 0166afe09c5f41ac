/*
 * Finds where a row's sequences must advance: it lists the expressions a row computes, in
 * computing order, and gathers the NEXTVAL references inside them. The first expression becomes
 * the starting point even when it names no sequence itself. The result holds plain pointers into
 * the statement, which must outlive it.
 */
#include "engine/dialect/sequence_rows.h"

#include <algorithm>
#include <utility>

namespace kepla::engine::dialect {

namespace {

// A node is added before its arguments, and those go left to right; CURRVAL advances nothing, so
// it is passed over.
void collect(const Expr& e, std::vector<const Expr*>& advancing) {
  if (e.kind == ExprKind::kSequence && e.text == "NEXTVAL") advancing.push_back(&e);
  for (const ExprPtr& a : e.args) collect(*a, advancing);
}

// A row's values in the order the servers compute them, each with the
// index of the table's column it goes to (-1 for a query's).
std::vector<std::pair<const Expr*, int>> row_values(const Statement& st) {
  std::vector<std::pair<const Expr*, int>> values;
  const bool insert = st.kind == StatementKind::kInsert;
  // The column the i-th value of INSERT goes to.
  auto target = [&](std::size_t i) {
    if (st.columns.empty()) return static_cast<int>(i);
    const auto& columns = st.table.columns;
    auto found =
        std::find_if(columns.begin(), columns.end(), [&](const ColumnDef& c) { return c.name == st.columns[i]; });
    return static_cast<int>(found - columns.begin());
  };
  if (st.query) {
    const auto& items = st.query->blocks.front()->items;
    // i also counts items without an expression, so the items after one keep their target column.
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].expr) values.emplace_back(items[i].expr.get(), insert ? target(i) : -1);
    return values;
  }
  if (st.kind == StatementKind::kUpdate) {
    for (const Assignment& a : st.assignments) values.emplace_back(a.value.get(), a.column_index);
  } else {
    for (std::size_t i = 0; i < st.values.size(); ++i) values.emplace_back(st.values[i].get(), target(i));
  }
  // For a table (A, B, C), INSERT (C, A) gives targets 2 and 0, so the value for A moves to the
  // front.
  std::stable_sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  return values;
}

}  // namespace

RowStart row_start(const Statement& st) {
  RowStart start;
  if (st.kind == StatementKind::kDelete || (st.kind == StatementKind::kSelect && !st.query)) return start;
  const std::vector<std::pair<const Expr*, int>> values = row_values(st);
  for (const auto& v : values) collect(*v.first, start.advancing);
  if (start.advancing.empty() || values.empty()) {
    start.advancing.clear();
    return start;
  }
  // For UPDATE ... SET B = S.NEXTVAL, A = 1 on that table, this is the 1, with column 0.
  start.value = values.front().first;
  start.column = values.front().second;
  return start;
}

}  // namespace kepla::engine::dialect
