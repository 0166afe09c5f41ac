#include "engine/postgres/render.h"

#include <algorithm>
#include <map>

#include "engine/dialect/binder.h"
#include "engine/dialect/functions.h"
#include "engine/dialect/lower.h"
#include "engine/dialect/parser.h"
#include "engine/errors.h"
#include "engine/postgres/date_text_sql.h"
#include "engine/postgres/dialect_catalog.h"
#include "engine/postgres/pseudo_sql.h"
#include "engine/postgres/render_functions.h"
#include "engine/postgres/sequence_sql.h"

namespace kepla::engine::postgres {

namespace {

using dialect::Expr;
using dialect::ExprKind;
using dialect::Query;
using dialect::Select;
using dialect::TableRef;
using dialect::TypeKind;

// PostgreSQL's longest identifier: a longer result name is left to the server.
constexpr std::size_t kMaxIdentifier = 63;

// The description Oracle gives a result column of type t (type 0 when the
// tree does not know it).
ColumnInfo oracle_column(const dialect::Type& t) {
  ColumnInfo c;
  c.type = 0;
  switch (t.kind) {
    case TypeKind::kChar:
      c.type = 1;
      c.size = t.size ? t.size : dialect::kCharSizeUnknown;
      break;
    case TypeKind::kNumber:
      c.type = 2;
      c.size = 22;
      c.precision = t.precision;
      c.scale = t.scale;
      break;
    case TypeKind::kDate:
      c.type = 12;
      c.size = 7;
      break;
    case TypeKind::kLong: c.type = 8; break;
    case TypeKind::kRowid:
      c.type = 11;
      c.size = 18;
      break;
    case TypeKind::kUnknown:
    case TypeKind::kNull: break;
  }
  return c;
}

class Renderer {
 public:
  explicit Renderer(dialect::Statement& st) : st_(st), sequences_(st), row_start_(sequences_.row_start()) {}

  Error run(StatementText& out);

 private:
  std::string query(Query& q);
  std::string change();  // INSERT, UPDATE, DELETE
  // A select block; whole: the query it is the only block of (its ORDER BY
  // is rendered here), or null for a block of a compound query.
  std::string block(Select& s, Query* whole);
  std::string order_by(Query& q);
  std::string from(Select& s);
  std::string tree_from(Select& s, std::string& tree);
  std::string ref_sql(const TableRef& ref);
  std::string expr(const Expr& e);
  std::string column(const Expr& e);
  std::string rowid(const Expr& e);
  std::string rowid_value(const Expr& e);  // an operand compared with a ROWID, as a tid
  std::string rownum_test(const Expr& e);  // a lowered condition on ROWNUM
  std::string number(const Expr& e);
  std::string text(const Expr& e);
  std::string stored(const std::string& column, const Expr& value);
  void refuse(const char* what) {
    if (!error_) error_ = make_error(kFeatureNotEnabled, what);
  }
  std::string name(const char* stem) { return pg_identifier(stem + std::to_string(++names_)); }

  dialect::Statement& st_;
  SequenceSql sequences_;
  const Expr* row_start_;  // the row's first value, until it is rendered
  Error error_;
  int names_ = 0;  // for names of the renderer's own that nest
  // What ROWNUM and LEVEL render as in the part being rendered; empty where
  // the renderer does not carry them (ROWNUM in CONNECT BY, say).
  std::string rownum_sql_, level_sql_;
  // While CONNECT BY is rendered: its table, and the name of the parent
  // row's columns, which PRIOR's columns of that table stand for.
  const TableRef* tree_ref_ = nullptr;
  std::string prior_;
  bool in_prior_ = false;
  // The references of a block whose rows are numbered in a sub-query (the
  // block's ROWNUM conditions and groups read them there): the sub-query's
  // name and the reference's place in the FROM clause.
  struct Numbered {
    std::string alias;
    std::size_t index;
  };
  std::map<const TableRef*, Numbered> numbered_;
  bool function_refused_ = false;  // error_ is a function's refusal
};

bool is_table(const TableRef& ref) { return !ref.subquery && ref.object.kind == dialect::ObjectKind::kTable; }

// The numbered sub-query's names for a reference's column and ROWID.
std::string numbered_column(std::size_t ref, std::size_t column) {
  return pg_identifier("kepla:r" + std::to_string(ref) + "c" + std::to_string(column));
}
std::string numbered_rowid(std::size_t ref) { return pg_identifier("kepla:r" + std::to_string(ref) + "rowid"); }

// A sub-query whose rows are ROWIDs of table rows (tids).
bool rowid_query(const Query& q) {
  return std::all_of(q.blocks.begin(), q.blocks.end(), [](const std::unique_ptr<Select>& b) {
    return b->items.size() == 1 && b->items[0].expr && b->items[0].expr->kind == ExprKind::kRowid;
  });
}

bool is_rowid_comparison(const std::string& op) {
  return op == "=" || op == "<>" || op == "<" || op == "<=" || op == ">" || op == ">=";
}

// A value stored in a column of the changed table: a text or placeholder
// for a DATE column read as the embedded engine reads dates.
std::string Renderer::stored(const std::string& column, const Expr& value) {
  const std::vector<dialect::ColumnDef>& columns = st_.table.columns;
  const auto at = std::find_if(columns.begin(), columns.end(),
                               [&](const dialect::ColumnDef& c) { return c.name == column; });
  const bool text = value.kind == ExprKind::kString || value.kind == ExprKind::kPlaceholder;
  if (at == columns.end() || !at->type.is(TypeKind::kDate) || !text) return expr(value);
  return text_as_date(value, expr(value), error_, DateTextErrors::kStored);
}

std::string Renderer::number(const Expr& e) {
  if (e.kind == ExprKind::kNull) return "NULL::numeric";
  const std::string sql = expr(e);
  if (e.type.is(TypeKind::kNumber) || e.type.is(TypeKind::kNull)) return sql;
  return "(" + sql + ")::numeric";
}

// A value where Oracle wants a text: a date in the default format, a
// number as Oracle writes it, without the trailing zeros of its column's
// scale nor the 0 before the point of a fraction (.5, -.5).
std::string Renderer::text(const Expr& e) {
  const std::string sql = expr(e);
  if (e.type.is(TypeKind::kDate)) return "to_char(" + sql + ", 'DD-MON-YY')";
  if (e.type.is(TypeKind::kNumber))
    return "regexp_replace(trim_scale((" + sql + ")::numeric)::text, '^(-?)0\\.', '\\1.')";
  return sql;
}

std::string Renderer::ref_sql(const TableRef& ref) {
  const std::string alias = pg_identifier(ref.correlation);
  if (ref.subquery) return "(" + query(*ref.subquery) + ") AS " + alias;
  return static_cast<const PgObject&>(*ref.object.driver).sql + " AS " + alias;
}

std::string Renderer::column(const Expr& e) {
  const TableRef& ref = *e.binding.ref;
  const std::size_t c = static_cast<std::size_t>(e.binding.column);
  if (in_prior_ && &ref == tree_ref_) return prior_ + "." + pg_identifier(ref.columns[c].name);
  if (auto n = numbered_.find(&ref); n != numbered_.end()) return n->second.alias + "." + numbered_column(n->second.index, c);
  return pg_identifier(ref.correlation) + "." + pg_identifier(ref.columns[c].name);
}

// A table row's ROWID is its ctid, DUAL's one row's the first address; a
// view's rows have none here.
std::string Renderer::rowid(const Expr& e) {
  const TableRef& ref = *e.binding.ref;
  if (!ref.subquery && ref.object.kind == dialect::ObjectKind::kDual) return "'(0,1)'::tid";
  if (!is_table(ref)) {
    refuse("ROWID of this object");
    return "NULL";
  }
  if (in_prior_ && &ref == tree_ref_) return prior_ + ".ctid";
  if (auto n = numbered_.find(&ref); n != numbered_.end()) return n->second.alias + "." + numbered_rowid(n->second.index);
  return pg_identifier(ref.correlation) + ".ctid";
}

// Oracle reads a text compared with a ROWID as a ROWID (ORA-01410 when it
// is none); a placeholder is bound as a tid (values.h).
std::string Renderer::rowid_value(const Expr& e) {
  switch (e.kind) {
    case ExprKind::kRowid: return rowid(e);
    case ExprKind::kNull: return "NULL::tid";
    case ExprKind::kPlaceholder: return "$" + std::to_string(e.parameter) + "::tid";
    case ExprKind::kString: {
      std::string sql;
      if (tid_literal(e.text, sql)) return sql;
      if (!error_) error_ = make_error(kInvalidRowid);
      return "NULL";
    }
    case ExprKind::kFunction:
      if (e.text == "CHARTOROWID" && e.args.size() == 1 &&
          (e.args[0]->kind == ExprKind::kString || e.args[0]->kind == ExprKind::kPlaceholder ||
           e.args[0]->kind == ExprKind::kNull))
        return rowid_value(*e.args[0]);
      break;
    case ExprKind::kColumn:
      if (e.type.is(TypeKind::kRowid)) return column(e);
      break;
    case ExprKind::kSubquery:
      if (rowid_query(*e.query)) return "(" + query(*e.query) + ")";
      break;
    default: break;
  }
  refuse("ROWID compared with this value");
  return "NULL";
}

std::string Renderer::expr(const Expr& e) {
  // The row's first value advances its sequences first (sequence_sql.h).
  if (&e == row_start_) {
    row_start_ = nullptr;
    return sequences_.advance_then(expr(e));
  }
  switch (e.kind) {
    case ExprKind::kNumber: return e.text;
    case ExprKind::kString: return pg_literal(e.text);
    case ExprKind::kNull: return "NULL";
    case ExprKind::kPlaceholder: return "$" + std::to_string(e.parameter);
    case ExprKind::kColumn: return column(e);
    case ExprKind::kRowid: return rowid(e);
    case ExprKind::kPseudo: {
      if (e.text == "USER") return "upper(current_user)";
      if (e.text == "SYSDATE") return "LOCALTIMESTAMP(0)";
      // A role's number, as the dictionary's USERID gives it.
      if (e.text == "UID") return "(SELECT r.oid::int8 FROM pg_catalog.pg_roles r WHERE r.rolname = current_user)";
      const std::string& sql = e.text == "LEVEL" ? level_sql_ : rownum_sql_;
      if (sql.empty()) refuse(e.text == "LEVEL" ? "LEVEL here" : "ROWNUM here");
      return sql.empty() ? "NULL" : sql;
    }
    case ExprKind::kSequence: return sequences_.sql(e);
    case ExprKind::kUnary:
      if (e.text == "NOT") return "(NOT " + expr(*e.args[0]) + ")";
      return "(" + e.text + number(*e.args[0]) + ")";
    case ExprKind::kBinary: {
      const std::string& op = e.text;
      const Expr& a = *e.args[0];
      const Expr& b = *e.args[1];
      if (a.kind == ExprKind::kRowid || b.kind == ExprKind::kRowid) {
        // A TID comparison, which the server answers with a TID look-up or
        // range scan.
        if (!is_rowid_comparison(op)) {
          refuse("this operation on ROWID");
          return "NULL";
        }
        return "(" + rowid_value(a) + " " + op + " " + rowid_value(b) + ")";
      }
      if (op == "AND" || op == "OR") return "(" + expr(a) + " " + op + " " + expr(b) + ")";
      // Oracle concatenates NULL as the empty text; nothing is NULL.
      if (op == "||") return "nullif(concat(" + text(a) + ", " + text(b) + "), '')";
      // Numeric division is exact where integer division truncates.
      if (op == "/") return "(" + number(a) + "::numeric / " + number(b) + ")";
      if (op == "+" || op == "-" || op == "*") return "(" + number(a) + " " + op + " " + number(b) + ")";
      return "(" + expr(a) + " " + op + " " + expr(b) + ")";
    }
    case ExprKind::kFunction: {
      const dialect::FunctionInfo* f = dialect::find_function(e.text);
      if (!f) {
        refuse("this function");
        return "NULL";
      }
      auto convert = [&](std::size_t i, char kind) {
        return kind == 'C' ? text(*e.args[i]) : kind == 'N' ? number(*e.args[i]) : expr(*e.args[i]);
      };
      FunctionCall call{e, {}, error_, convert};
      for (std::size_t i = 0; i < e.args.size(); ++i)
        call.args.push_back(convert(i, f->arguments.empty() ? 'A' : f->arguments[std::min(i, f->arguments.size() - 1)]));
      const bool failed = static_cast<bool>(error_);
      std::string sql = render_function(call);
      if (!failed && error_) function_refused_ = true;
      return sql;
    }
    case ExprKind::kDecode:
    case ExprKind::kCase: {
      const std::string subject = expr(*e.args[0]);
      std::string sql = "CASE";
      std::size_t i = 1;
      for (; i + 1 < e.args.size(); i += 2)
        sql += " WHEN " + subject + " IS NOT DISTINCT FROM " + expr(*e.args[i]) + " THEN " + expr(*e.args[i + 1]);
      if (i < e.args.size()) sql += " ELSE " + expr(*e.args[i]);
      return sql + " END";
    }
    case ExprKind::kSubquery: return "(" + query(*e.query) + ")";
    case ExprKind::kExists: return "(EXISTS (" + query(*e.query) + "))";
    case ExprKind::kIn: {
      const bool rowids = e.args[0]->kind == ExprKind::kRowid;
      if (rowids && e.query && !rowid_query(*e.query)) refuse("ROWID IN this sub-query");
      std::string sql = "(" + expr(*e.args[0]) + (e.negated ? " NOT IN (" : " IN (");
      if (e.query) {
        sql += query(*e.query);
      } else {
        for (std::size_t i = 1; i < e.args.size(); ++i)
          sql += (i > 1 ? ", " : "") + (rowids ? rowid_value(*e.args[i]) : expr(*e.args[i]));
      }
      return sql + "))";
    }
    case ExprKind::kBetween: {
      const bool rowids = e.args[0]->kind == ExprKind::kRowid;
      auto bound = [&](const Expr& x) { return rowids ? rowid_value(x) : expr(x); };
      return "(" + expr(*e.args[0]) + (e.negated ? " NOT BETWEEN " : " BETWEEN ") + bound(*e.args[1]) + " AND " +
             bound(*e.args[2]) + ")";
    }
    case ExprKind::kLike: {
      std::string sql = "(" + text(*e.args[0]) + (e.negated ? " NOT LIKE " : " LIKE ") + text(*e.args[1]);
      if (e.args.size() == 3) sql += " ESCAPE " + expr(*e.args[2]);
      return sql + ")";
    }
    case ExprKind::kIsNull: return "(" + expr(*e.args[0]) + (e.negated ? " IS NOT NULL)" : " IS NULL)");
    case ExprKind::kPrior: {
      const bool was = in_prior_;
      in_prior_ = true;
      std::string sql = expr(*e.args[0]);
      in_prior_ = was;
      return sql;
    }
    case ExprKind::kOuterMark: return expr(*e.args[0]);
    case ExprKind::kDateAdd:
      return "((" + expr(*e.args[0]) + ") + (" + number(*e.args[1]) + ") * interval '1 day')::timestamp(0)";
    case ExprKind::kDateDiff:
      return "trim_scale(extract(epoch FROM (" + expr(*e.args[0]) + ") - (" + expr(*e.args[1]) + ")) / 86400)";
    case ExprKind::kToDate:
      return text_as_date(*e.args[0], expr(*e.args[0]), error_, DateTextErrors::kComparison);
  }
  return "NULL";
}

// References joined in the lowering's order; an outer-joined one as a LEFT
// JOIN, the others crossed, so that every ON sees the references before it.
std::string Renderer::from(Select& s) {
  std::string sql;
  for (std::size_t k = 0; k < s.join_order.size(); ++k) {
    const TableRef& ref = s.from[static_cast<std::size_t>(s.join_order[k])];
    if (!ref.outer) {
      sql += (k ? " CROSS JOIN " : "") + ref_sql(ref);
      continue;
    }
    std::string on;
    for (const dialect::ExprPtr& c : ref.on) on += (on.empty() ? "" : " AND ") + expr(*c);
    sql += " LEFT JOIN " + ref_sql(ref) + " ON " + (on.empty() ? "TRUE" : on);
  }
  return sql;
}

// Oracle's hierarchical query over the block's one table (the binder
// refuses a join): the table's rows in the tree, each with its level and
// path (pseudo_sql.h). Sets tree to the name of the tree's columns.
std::string Renderer::tree_from(Select& s, std::string& tree) {
  const TableRef& ref = s.from.front();
  tree = name("kepla:tree");
  if (!is_table(ref)) {
    refuse("CONNECT BY over this object");
    return "NULL";
  }
  TreeParts parts;
  parts.table = static_cast<const PgObject&>(*ref.object.driver).sql;
  parts.alias = pg_identifier(ref.correlation);
  parts.tree = tree;
  parts.prior = name("kepla:prior");
  // A root is at level 1; a child tested by CONNECT BY one below its parent.
  rownum_sql_.clear();
  level_sql_ = "1";
  parts.roots = s.start_with ? expr(*s.start_with) : "TRUE";
  level_sql_ = "(" + tree + ".lvl + 1)";
  tree_ref_ = &ref;
  prior_ = parts.prior;
  parts.connect = expr(*s.connect_by);
  tree_ref_ = nullptr;
  level_sql_.clear();
  return tree_from_sql(parts);
}

// The lowered conditions on ROWNUM compare numbers (ROWNUM, literals,
// placeholders and the TRUNC of one): the values as numerics, so that a
// bound 2.5 is read as Oracle reads it. ROWNUM < n and ROWNUM <= n compare
// ROWNUM with a whole number (ROWNUM <= 2.5 is ROWNUM <= 2), so that the
// server stops numbering rows once the condition fails.
std::string Renderer::rownum_test(const Expr& e) {
  if (e.kind != ExprKind::kBinary) return expr(e);
  if (e.text == "AND" || e.text == "OR") return "(" + rownum_test(*e.args[0]) + " " + e.text + " " + rownum_test(*e.args[1]) + ")";
  const bool below = e.text == "<" || e.text == "<=";
  if (below && e.args[0]->kind == ExprKind::kPseudo && e.args[0]->text == "ROWNUM") {
    // Between 0 and more rows than any table holds; NULL stays NULL.
    const std::string n = number(*e.args[1]);
    return "(" + expr(*e.args[0]) + " " + e.text + " (CASE WHEN " + n + " > 1e18 THEN 1e18 WHEN " + n +
           " < 0 THEN 0 ELSE " + (e.text == "<" ? "ceil(" : "floor(") + n + ") END)::int8)";
  }
  auto operand = [&](const Expr& x) {
    if (x.kind == ExprKind::kFunction && x.text == "TRUNC" && x.args.size() == 1) return "trunc(" + number(*x.args[0]) + ")";
    return number(x);
  };
  return "(" + operand(*e.args[0]) + " " + e.text + " " + operand(*e.args[1]) + ")";
}

std::string Renderer::order_by(Query& q) {
  std::string sql;
  for (std::size_t i = 0; i < q.order_by.size(); ++i) {
    const dialect::OrderItem& item = q.order_by[i];
    sql += (i ? ", " : " ORDER BY ") + (item.position ? std::to_string(item.position) : expr(*item.expr)) +
           (item.descending ? " DESC" : "");
  }
  return sql;
}

// ROWNUM numbers the rows that pass WHERE in the order the server reads
// them, as Oracle does (a table's in its row order, unless the server
// reads it in parallel), CONNECT BY's in the tree's order. Numbering in
// ctid order instead would sort the whole table for every ROWNUM query,
// where the server stops reading once ROWNUM <= n fails. A block with
// conditions on ROWNUM, or with ROWNUM and groups, reads numbered rows from
// a sub-query of its FROM and WHERE: the conditions then filter them and
// the groups gather them.
std::string Renderer::block(Select& s, Query* whole) {
  struct Saved {
    Renderer& r;
    std::string rownum = r.rownum_sql_, level = r.level_sql_, prior = r.prior_;
    const TableRef* tree = r.tree_ref_;
    bool in_prior = r.in_prior_;
    ~Saved() {
      r.rownum_sql_ = std::move(rownum);
      r.level_sql_ = std::move(level);
      r.prior_ = std::move(prior);
      r.tree_ref_ = tree;
      r.in_prior_ = in_prior;
    }
  } saved{*this};
  // PRIOR reaches into sub-queries: a column of the tree's table there is
  // still the parent's.
  rownum_sql_.clear();
  level_sql_.clear();
  const bool numbered = !s.rownum_conditions.empty() || (s.uses_rownum && s.aggregate);
  if (numbered && s.aggregate && s.from.size() != 1) refuse("ROWNUM with group functions over a join");

  std::string tree;
  std::string from_sql = s.connect_by ? tree_from(s, tree) : from(s);
  const std::string window = s.connect_by ? "row_number() OVER (ORDER BY " + tree + ".path)" : "row_number() OVER ()";
  if (s.connect_by) level_sql_ = tree + ".lvl";
  std::string where = s.where ? " WHERE " + expr(*s.where) : "";
  rownum_sql_ = window;
  // The order Oracle returns the rows in when the query gives none.
  std::string natural = s.connect_by ? tree + ".path" : "";

  if (numbered) {
    const std::string alias = name("kepla:numbered");
    std::string columns;
    for (std::size_t r = 0; r < s.from.size(); ++r) {
      const TableRef& ref = s.from[r];
      const std::string correlation = pg_identifier(ref.correlation);
      for (std::size_t c = 0; c < ref.columns.size(); ++c)
        columns += correlation + "." + pg_identifier(ref.columns[c].name) + " AS " + numbered_column(r, c) + ", ";
      if (is_table(ref)) columns += correlation + ".ctid AS " + numbered_rowid(r) + ", ";
    }
    if (s.connect_by)
      columns += tree + ".lvl AS " + pg_identifier("kepla:level") + ", " + tree + ".path AS " +
                 pg_identifier("kepla:path") + ", ";
    columns += window + " AS " + pg_identifier("kepla:rownum");
    from_sql = "(SELECT " + columns + " FROM " + from_sql + where + ") AS " + alias;
    for (std::size_t r = 0; r < s.from.size(); ++r) numbered_[&s.from[r]] = Numbered{alias, r};
    rownum_sql_ = alias + "." + pg_identifier("kepla:rownum");
    level_sql_ = s.connect_by ? alias + "." + pg_identifier("kepla:level") : "";
    // The numbered rows come out in their numbers' order; a sort by them
    // would only make the server plan for sorting the whole table.
    if (s.connect_by) natural = alias + "." + pg_identifier("kepla:path");
    where.clear();
    for (const dialect::ExprPtr& c : s.rownum_conditions) where += (where.empty() ? " WHERE " : " AND ") + rownum_test(*c);
  }

  std::string sql = std::string("SELECT ") + (s.distinct ? "DISTINCT " : "");
  for (std::size_t i = 0; i < s.items.size(); ++i) {
    sql += (i ? ", " : "") + expr(*s.items[i].expr);
    if (s.items[i].name.size() <= kMaxIdentifier) sql += " AS " + pg_identifier(s.items[i].name);
  }
  sql += " FROM " + from_sql + where;
  for (std::size_t i = 0; i < s.group_by.size(); ++i) {
    // GROUP BY 1 groups by the number in Oracle, by the first item here.
    const dialect::Expr& g = *s.group_by[i];
    sql += (i ? ", " : " GROUP BY ") + (g.kind == ExprKind::kNumber ? "(" + g.text + ")::numeric" : expr(g));
  }
  if (s.having) sql += " HAVING " + expr(*s.having);
  if (whole && !whole->order_by.empty()) sql += order_by(*whole);
  else if (!natural.empty() && !s.aggregate && !s.distinct) sql += " ORDER BY " + natural;
  for (const TableRef& ref : s.from) numbered_.erase(&ref);
  return sql;
}

// Oracle's set operators bind alike, left to right, where PostgreSQL's
// INTERSECT binds tighter: each step is parenthesised. The ORDER BY of a
// compound query is by positions.
std::string Renderer::query(Query& q) {
  if (q.blocks.size() == 1) return block(*q.blocks.front(), &q);
  std::string sql = "(" + block(*q.blocks.front(), nullptr) + ")";
  for (std::size_t b = 1; b < q.blocks.size(); ++b) {
    const char* op = "";
    switch (q.operators[b - 1]) {
      case dialect::SetOperator::kUnion: op = " UNION "; break;
      case dialect::SetOperator::kUnionAll: op = " UNION ALL "; break;
      case dialect::SetOperator::kIntersect: op = " INTERSECT "; break;
      case dialect::SetOperator::kMinus: op = " EXCEPT "; break;
    }
    sql = (b > 1 ? "(" + sql + ")" : sql) + op + "(" + block(*q.blocks[b], nullptr) + ")";
  }
  return sql + order_by(q);
}

std::string Renderer::change() {
  const TableRef& ref = st_.table;
  // A view is changed as PostgreSQL can change it (a simple view's table);
  // the server refuses the others (ORA-01732).
  if (ref.object.kind != dialect::ObjectKind::kTable && ref.object.kind != dialect::ObjectKind::kView)
    refuse("changes through this object");
  const std::string& target = static_cast<const PgObject&>(*ref.object.driver).sql;
  if (st_.kind == dialect::StatementKind::kInsert) {
    std::string sql = "INSERT INTO " + target;
    if (!st_.columns.empty()) {
      sql += " (";
      for (std::size_t i = 0; i < st_.columns.size(); ++i) sql += (i ? ", " : "") + pg_identifier(st_.columns[i]);
      sql += ")";
    }
    if (st_.query) return sql + " " + query(*st_.query);
    sql += " VALUES (";
    for (std::size_t i = 0; i < st_.values.size(); ++i) {
      const bool listed = !st_.columns.empty();
      const std::string column = listed ? (i < st_.columns.size() ? st_.columns[i] : "")
                                 : i < ref.columns.size() ? ref.columns[i].name : "";
      sql += (i ? ", " : "") + stored(column, *st_.values[i]);
    }
    return sql + ")";
  }
  const bool update = st_.kind == dialect::StatementKind::kUpdate;
  std::string sql = (update ? "UPDATE " : "DELETE FROM ") + target + " AS " + pg_identifier(ref.correlation);
  for (std::size_t i = 0; update && i < st_.assignments.size(); ++i)
    sql += (i ? ", " : " SET ") + pg_identifier(st_.assignments[i].column) + " = " +
           stored(st_.assignments[i].column, *st_.assignments[i].value);
  if (st_.where) sql += " WHERE " + expr(*st_.where);
  return sql;
}

Error Renderer::run(StatementText& out) {
  const bool select = st_.kind == dialect::StatementKind::kSelect;
  std::string sql = select ? query(*st_.query) : change();
  if (error_) {
    out.final_refusal = function_refused_;
    return error_;
  }
  out = StatementText{};
  out.kind = select ? kKindSelect
             : st_.kind == dialect::StatementKind::kInsert ? kKindInsert
             : st_.kind == dialect::StatementKind::kUpdate ? kKindUpdate
                                                          : kKindDelete;
  out.sql = std::move(sql);
  if (select)
    for (const dialect::ColumnDef& c : st_.query->columns) {
      out.columns.push_back(oracle_column(c.type));
      out.columns.back().name = c.name;
    }
  for (const int number : st_.placeholder_numbers) {
    if (number < 0) return make_error(kBadBindName);
    out.positions.push_back(number);
  }
  return {};
}

}  // namespace

Error render_query(Session& s, CatalogCache& cache, const dialect::Tokens& tokens, StatementText& out,
                   std::string& check) {
  check.clear();
  if (!tokens.ok) return make_error(kInvalidCharacter);
  dialect::Statement statement;
  if (Error e = dialect::parse_statement(tokens.tokens, 0, tokens.tokens.size() - 1, statement)) return e;
  PgCatalog catalog(s, &cache);
  const Error bound = dialect::bind(statement, catalog);
  check = catalog.check_sql();
  if (bound) return bound;
  if (Error e = dialect::lower(statement)) return e;
  return Renderer(statement).run(out);
}

Error render_view_query(Session& s, const dialect::Tokens& tokens, std::size_t begin, StatementText& out) {
  if (!tokens.ok) return make_error(kInvalidCharacter);
  dialect::Statement statement;
  if (Error e = dialect::parse_query(tokens.tokens, begin, tokens.tokens.size() - 1, statement)) return e;
  PgCatalog catalog(s);
  if (Error e = dialect::bind(statement, catalog)) return e;
  if (Error e = dialect::lower(statement)) return e;
  // A view's query has no values to bind.
  if (!statement.placeholders.empty()) return make_error(kInvalidSql);
  return Renderer(statement).run(out);
}

}  // namespace kepla::engine::postgres
