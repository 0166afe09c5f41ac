#include "engine/postgres/sequence_sql.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "engine/postgres/dialect_catalog.h"
#include "engine/postgres/statement_text.h"

namespace kepla::engine::postgres {

namespace {

using dialect::Expr;
using dialect::ExprKind;

const std::string& sequence_name(const Expr& e) { return static_cast<const PgSequence&>(*e.sequence.driver).sql; }

// The sequence references of e, in the order PostgreSQL computes them
// (arguments left to right).
void collect(const Expr& e, std::vector<const Expr*>& out) {
  if (e.kind == ExprKind::kSequence) out.push_back(&e);
  for (const dialect::ExprPtr& a : e.args) collect(*a, out);
}

void collect_items(const dialect::Query& q, std::vector<const Expr*>& out) {
  for (const auto& block : q.blocks)
    for (const dialect::SelectItem& item : block->items)
      if (item.expr) collect(*item.expr, out);
}

// The values that INSERT ... VALUES and UPDATE ... SET give the table's
// columns, in the order of those columns.
std::vector<const Expr*> by_column(const dialect::Statement& st) {
  std::vector<std::pair<int, const Expr*>> values;
  if (st.kind == dialect::StatementKind::kUpdate) {
    for (const dialect::Assignment& a : st.assignments) values.emplace_back(a.column_index, a.value.get());
  } else {
    const auto& columns = st.table.columns;
    for (std::size_t i = 0; i < st.values.size(); ++i) {
      int index = static_cast<int>(i);
      if (!st.columns.empty()) {
        auto found = std::find_if(columns.begin(), columns.end(),
                                  [&](const dialect::ColumnDef& c) { return c.name == st.columns[i]; });
        index = static_cast<int>(found - columns.begin());
      }
      values.emplace_back(index, st.values[i].get());
    }
  }
  std::stable_sort(values.begin(), values.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<const Expr*> out;
  for (const auto& v : values) out.push_back(v.second);
  return out;
}

}  // namespace

SequenceSql::SequenceSql(const dialect::Statement& st) {
  std::vector<const Expr*> refs;
  if (st.query) {
    collect_items(*st.query, refs);
  } else {
    for (const Expr* v : by_column(st)) collect(*v, refs);
  }
  std::set<std::string> advanced;
  std::map<std::string, const Expr*> first;
  for (const Expr* r : refs) {
    const std::string& name = sequence_name(*r);
    first.emplace(name, r);
    if (r->text == "NEXTVAL") advanced.insert(name);
  }
  for (const std::string& name : advanced) advancing_[name] = first[name];
}

std::string SequenceSql::sql(const Expr& e) const {
  const std::string& name = sequence_name(e);
  auto found = advancing_.find(name);
  const bool next = found != advancing_.end() && found->second == &e;
  return std::string(next ? "nextval(" : "currval(") + pg_literal(name) + "::regclass)";
}

}  // namespace kepla::engine::postgres
