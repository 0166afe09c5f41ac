/*
 * Writes a parse tree as SQL text, leaving what differs between servers to hooks_. The tree is
 * walked by expr, which calls itself for operands and hands binary operators to binary; from,
 * change and nested_groups build clauses and statements around it. A WriteContext travels down by
 * const reference and is copied where a subtree needs other settings. The exception is row_start_,
 * a member that the first write of its node clears, so the advance of the sequences is written
 * once.
 */
#include "engine/dialect/sql_writer.h"

#include "engine/dialect/functions.h"
#include "engine/dialect/types.h"
#include "engine/errors.h"

namespace kepla::engine::dialect {

// The operation hook is asked first and may write the whole operator itself. Otherwise arithmetic
// operands go through number, while logic and comparisons take them through expr. The parentheses
// keep the tree's grouping whatever precedence the server gives its operators: the product of 1 +
// 2 and 3 becomes ((1 + 2) * 3).
std::string SqlWriter::binary(const Expr& e, const WriteContext& c) {
  std::string sql;
  if (hooks_.operation(e, c, sql)) return sql;
  const std::string& op = e.text;
  const Expr& a = *e.args[0];
  const Expr& b = *e.args[1];
  if (op == "AND" || op == "OR") return "(" + expr(a, c) + " " + op + " " + expr(b, c) + ")";
  if (op == "||") return hooks_.concatenation(e, c);
  if (op == "/") return hooks_.division(e, c);
  if (op == "+" || op == "-" || op == "*")
    return "(" + number(a, c) + " " + op + " " + number(b, c) + ")";
  return "(" + expr(a, c) + " " + op + " " + expr(b, c) + ")";
}

namespace {

bool group_function(const Expr& e) {
  if (e.kind != ExprKind::kFunction) return false;
  const FunctionInfo* f = find_function(e.text);
  return f && f->group;
}

// The group functions inside the group functions of e, in order.
void inner_groups(const Expr& e, bool inside, std::vector<const Expr*>& out) {
  // MAX(SUM(a) + MIN(b)) yields SUM(a), then MIN(b): MAX sets inside for its arguments, and a
  // group function met there is taken whole, without going deeper. A group function at the top
  // level is not collected. The walk follows args alone, so the groups of a sub-query stay its
  // own.
  if (group_function(e)) {
    if (inside) {
      out.push_back(&e);
      return;
    }
    inside = true;
  }
  for (const ExprPtr& a : e.args) inner_groups(*a, inside, out);
}

}  // namespace

// Splits nested group functions into two levels. MAX(SUM(a)) becomes SELECT MAX(g) over an inner
// SELECT SUM(a) AS g, where g stands for the name kepla:g1. groups_sql follows the inner list
// directly, so it must begin with a blank and bring the FROM and GROUP BY of the inner query.
std::string SqlWriter::nested_groups(const Select& s, const std::string& groups_sql,
                                     const WriteContext& c) {
  std::vector<const Expr*> inner;
  for (const SelectItem& item : s.items) inner_groups(*item.expr, false, inner);
  std::string inner_list;
  for (std::size_t k = 0; k < inner.size(); ++k)
    inner_list += (k ? ", " : "") + expr(*inner[k], c) + " AS " +
                  hooks_.name("kepla:g" + std::to_string(k + 1));
  // The inner list above is written with c, which spells the functions out; this copy makes expr
  // replace them by their column names. It points to the local vector, so it must not outlive this
  // call.
  WriteContext outer = c;
  outer.groups = &inner;
  std::string list;
  for (std::size_t i = 0; i < s.items.size(); ++i)
    list += (i ? ", " : "") + expr(*s.items[i].expr, outer) + " AS " + hooks_.name(s.items[i].name);
  return "SELECT " + list + " FROM (SELECT " + inner_list + groups_sql + ") AS " +
         hooks_.name("kepla:groups");
}

std::string SqlWriter::expr(const Expr& e, const WriteContext& c) {
  // Nodes are matched by address, not by text: two SUM(a) in one statement are two entries with a
  // column each.
  if (c.groups)
    for (std::size_t k = 0; k < c.groups->size(); ++k)
      if ((*c.groups)[k] == &e) return hooks_.name("kepla:g" + std::to_string(k + 1));
  // The row's first value advances its sequences first.
  if (&e == row_start_) {
    // Cleared before the nested call, which gets the same node and would otherwise come back here
    // without end.
    row_start_ = nullptr;
    return hooks_.advance_sequences(expr(e, c));
  }
  switch (e.kind) {
    case ExprKind::kNumber:
      return e.text;
    case ExprKind::kString:
      return hooks_.literal(e.text);
    case ExprKind::kNull:
      return "NULL";
    case ExprKind::kPlaceholder:
      return hooks_.parameter(e);
    case ExprKind::kColumn:
      return hooks_.column(e, c);
    case ExprKind::kRowid:
      return hooks_.rowid(e, c);
    case ExprKind::kPseudo:
      return hooks_.pseudo(e);
    case ExprKind::kSequence:
      return hooks_.sequence(e);
    case ExprKind::kUnary:
      if (e.text == "NOT") return "(NOT " + expr(*e.args[0], c) + ")";
      // The parentheses also keep two signs apart: a minus directly after a minus would start an
      // SQL comment.
      return "(" + e.text + number(*e.args[0], c) + ")";
    case ExprKind::kBinary:
      return binary(e, c);
    case ExprKind::kFunction:
      return hooks_.function(e, c);
    case ExprKind::kDecode:
    case ExprKind::kCase: {
      // Every result is converted to the first one's type (the binder's
      // type of the whole): a text when it is a text, a number when a
      // number (ORA-01722 for a text that is none).
      auto result = [&](const Expr& r) {
        if (e.type.is(TypeKind::kChar)) return text(r, c);
        if (e.type.is(TypeKind::kNumber)) return number(r, c);
        return expr(r, c);
      };
      // The subject is written once and its text repeated in each WHEN. The comparison must be
      // null-safe because DECODE takes two nulls as equal, which a plain = does not.
      const std::string subject = expr(*e.args[0], c);
      std::string sql = "CASE";
      std::size_t i = 1;
      // After the subject, args holds pairs of search value and result, then perhaps a default.
      // With four args the loop takes 1 and 2 and stops at i = 3, the ELSE; with three it ends at
      // i = 3 with nothing left, and SQL gives NULL when no WHEN matches.
      for (; i + 1 < e.args.size(); i += 2)
        sql += " WHEN " + hooks_.null_safe_equal(subject, expr(*e.args[i], c)) + " THEN " +
               result(*e.args[i + 1]);
      if (i < e.args.size()) sql += " ELSE " + result(*e.args[i]);
      return sql + " END";
    }
    case ExprKind::kSubquery:
      return "(" + hooks_.single_row(*e.query, c) + ")";
    case ExprKind::kExists:
      return "(EXISTS (" + hooks_.query(*e.query, c) + "))";
    case ExprKind::kIn: {
      // The left operand decides: compared with a ROWID, the listed values or the query must be
      // written in the form the driver gives its row ids.
      const bool rowids = e.args[0]->kind == ExprKind::kRowid;
      std::string sql = "(" + expr(*e.args[0], c) + (e.negated ? " NOT IN (" : " IN (");
      if (e.query) {
        sql += rowids ? hooks_.rowid_query(*e.query, c) : hooks_.query(*e.query, c);
      } else {
        for (std::size_t i = 1; i < e.args.size(); ++i)
          sql += (i > 1 ? ", " : "") +
                 (rowids ? hooks_.rowid_operand(*e.args[i], c) : expr(*e.args[i], c));
      }
      return sql + "))";
    }
    case ExprKind::kQuantified:
      return hooks_.quantified(e, expr(*e.args[0], c), c);
    case ExprKind::kRow: {
      std::string sql = "(";
      for (std::size_t i = 0; i < e.args.size(); ++i) sql += (i ? ", " : "") + expr(*e.args[i], c);
      return sql + ")";
    }
    case ExprKind::kBetween: {
      const bool rowids = e.args[0]->kind == ExprKind::kRowid;
      auto bound = [&](const Expr& x) { return rowids ? hooks_.rowid_operand(x, c) : expr(x, c); };
      return "(" + expr(*e.args[0], c) + (e.negated ? " NOT BETWEEN " : " BETWEEN ") +
             bound(*e.args[1]) + " AND " + bound(*e.args[2]) + ")";
    }
    case ExprKind::kLike: {
      std::string sql =
          "(" + text(*e.args[0], c) + (e.negated ? " NOT LIKE " : " LIKE ") + text(*e.args[1], c);
      if (e.args.size() == 3) sql += " ESCAPE " + expr(*e.args[2], c);
      return sql + ")";
    }
    case ExprKind::kIsNull:
      return "(" + expr(*e.args[0], c) + (e.negated ? " IS NOT NULL)" : " IS NULL)");
    case ExprKind::kPrior: {
      // A copy, so that the mark reaches the operand alone: in PRIOR a = b, b is still written
      // with the unmarked context.
      WriteContext prior = c;
      prior.in_prior = true;
      return expr(*e.args[0], prior);
    }
    case ExprKind::kOuterMark:
      // The mark itself leaves no text, since from writes outer joins as LEFT JOIN.
      return expr(*e.args[0], c);
    case ExprKind::kDateAdd:
      return hooks_.date_add(e, c);
    case ExprKind::kDateDiff:
      return hooks_.date_diff(e, c);
    case ExprKind::kToDate:
      return hooks_.to_date(e, c);
  }
  return "NULL";
}

// Tables are written in join_order, whose entries index s.from: {1, 0} puts s.from[1] first. The
// first one must not be outer, as LEFT JOIN needs a table to its left. LEFT JOIN also needs a
// condition, hence ON TRUE when there is none.
std::string SqlWriter::from(const Select& s, const WriteContext& c) {
  std::string sql;
  for (std::size_t k = 0; k < s.join_order.size(); ++k) {
    const TableRef& ref = s.from[static_cast<std::size_t>(s.join_order[k])];
    if (!ref.outer) {
      sql += (k ? hooks_.cross_join() : "") + hooks_.table(ref, c);
      continue;
    }
    std::string on;
    for (const ExprPtr& condition : ref.on) on += (on.empty() ? "" : " AND ") + expr(*condition, c);
    sql += " LEFT JOIN " + hooks_.table(ref, c) + " ON " + (on.empty() ? "TRUE" : on);
  }
  return sql;
}

std::string SqlWriter::change(const Statement& st, const WriteContext& c) {
  const TableRef& ref = st.table;
  if (st.kind == StatementKind::kInsert) {
    std::string sql = "INSERT INTO " + hooks_.target(ref);
    if (!st.columns.empty()) {
      sql += " (";
      for (std::size_t i = 0; i < st.columns.size(); ++i)
        sql += (i ? ", " : "") + hooks_.name(st.columns[i]);
      sql += ")";
    }
    if (st.query) return sql + " " + hooks_.query(*st.query, c);
    sql += " VALUES (";
    for (std::size_t i = 0; i < st.values.size(); ++i) {
      const bool listed = !st.columns.empty();
      // The stored hook is told which column a value goes to. Without a column list, values match
      // the table's columns by position, so the second value goes to ref.columns[1]; a value
      // beyond the last column gets an empty name.
      const std::string column = listed ? (i < st.columns.size() ? st.columns[i] : "")
                                 : i < ref.columns.size() ? ref.columns[i].name
                                                          : "";
      sql += (i ? ", " : "") + hooks_.stored(column, *st.values[i], c);
    }
    return sql + ")";
  }
  const bool update = st.kind == StatementKind::kUpdate;
  std::string sql = (update ? "UPDATE " : "DELETE FROM ") + hooks_.target(ref) + " AS " +
                    hooks_.name(ref.correlation);
  for (std::size_t i = 0; update && i < st.assignments.size(); ++i) {
    const Assignment& a = st.assignments[i];
    sql += i ? ", " : " SET ";
    // A non-empty row is the form SET (a, b) = (SELECT ...): its value must hold a query, which is
    // dereferenced unchecked, and its columns do not pass through the stored hook.
    if (a.row.empty()) {
      sql += hooks_.name(a.column) + " = " + hooks_.stored(a.column, *a.value, c);
      continue;
    }
    std::string names;
    for (const std::string& name : a.row) names += (names.empty() ? "" : ", ") + hooks_.name(name);
    sql += "(" + names + ") = (" + hooks_.single_row(*a.value->query, c) + ")";
  }
  if (st.where) sql += " WHERE " + expr(*st.where, c);
  return sql;
}

// Copies the placeholder numbers in order, repeats included. The first negative one ends the call
// with kBadBindName, leaving those before it in positions: {2, -1} fails with {2} stored.
Error placeholder_positions(const Statement& st, std::vector<int>& positions) {
  positions.clear();
  for (const int number : st.placeholder_numbers) {
    if (number < 0) return make_error(kBadBindName);
    positions.push_back(number);
  }
  return {};
}

}  // namespace kepla::engine::dialect
