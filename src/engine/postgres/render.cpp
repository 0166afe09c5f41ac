#include "engine/postgres/render.h"

#include <algorithm>
#include <map>

#include "engine/dialect/binder.h"
#include "engine/dialect/functions.h"
#include "engine/dialect/lower.h"
#include "engine/dialect/parser.h"
#include "engine/dialect/sql_writer.h"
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

class Renderer final : public dialect::SqlHooks {
 public:
  explicit Renderer(const dialect::Statement& st)
      : st_(st), sequences_(st), w_(*this, sequences_.row_start()) {}

  Error run(StatementText& out);

 private:
  using Context = dialect::WriteContext;

  // A select block; whole: the query it is the only block of (its ORDER BY
  // is rendered here), or null for a block of a compound query.
  std::string block(const Select& s, const Query* whole, const Context& c);
  std::string order_by(const Query& q, const Context& c);
  std::string tree_from(const Select& s, std::string& tree, const Context& c);
  std::string ref_sql(const TableRef& ref, const Context& c);
  std::string expr(const Expr& e, const Context& c) { return w_.expr(e, c); }
  std::string rowid_value(const Expr& e, const Context& c);  // an operand compared with a ROWID, as a tid
  std::string rownum_test(const Expr& e, const Context& c);  // a lowered condition on ROWNUM
  void refuse(const char* what) {
    if (!error_) error_ = make_error(kFeatureNotEnabled, what);
  }
  std::string name(const char* stem) { return pg_identifier(stem + std::to_string(++names_)); }

  // The writer's hooks: PostgreSQL's SQL where it differs.
  std::string name(const std::string& name) override { return pg_identifier(name); }
  std::string literal(const std::string& text) override { return pg_literal(text); }
  std::string parameter(const Expr& e) override { return "$" + std::to_string(e.parameter); }
  std::string column(const Expr& e, const Context& c) override;
  std::string rowid(const Expr& e, const Context& c) override;
  std::string pseudo(const Expr& e) override;
  std::string sequence(const Expr& e) override { return sequences_.sql(e); }
  std::string function(const Expr& e, const Context& c) override;
  std::string as_number(const Expr& e, std::string sql) override;
  std::string as_text(const Expr& e, std::string sql) override;
  // Oracle concatenates NULL as the empty text; nothing is NULL.
  std::string concatenation(const Expr& e, const Context& c) override {
    return "nullif(concat(" + w_.text(*e.args[0], c) + ", " + w_.text(*e.args[1], c) + "), '')";
  }
  // Numeric division is exact where integer division truncates.
  std::string division(const Expr& e, const Context& c) override {
    return "(" + w_.number(*e.args[0], c) + "::numeric / " + w_.number(*e.args[1], c) + ")";
  }
  bool operation(const Expr& e, const Context& c, std::string& sql) override;
  std::string rowid_operand(const Expr& e, const Context& c) override { return rowid_value(e, c); }
  std::string rowid_query(const Query& q, const Context& c) override {
    if (!is_rowid_query(q)) refuse("ROWID IN this sub-query");
    return query(q, c);
  }
  std::string null_safe_equal(const std::string& subject, const std::string& value) override {
    return subject + " IS NOT DISTINCT FROM " + value;
  }
  std::string quantified(const Expr& e, const std::string& x, const Context& c) override {
    return "(" + x + " " + e.text + " " + e.parts.front() + " (" + query(*e.query, c) + "))";
  }
  std::string date_add(const Expr& e, const Context& c) override {
    return "((" + expr(*e.args[0], c) + ") + (" + w_.number(*e.args[1], c) + ") * interval '1 day')::timestamp(0)";
  }
  std::string date_diff(const Expr& e, const Context& c) override {
    return "trim_scale(extract(epoch FROM (" + expr(*e.args[0], c) + ") - (" + expr(*e.args[1], c) + ")) / 86400)";
  }
  std::string to_date(const Expr& e, const Context& c) override {
    return text_as_date(*e.args[0], expr(*e.args[0], c), error_, DateTextErrors::kComparison);
  }
  std::string query(const Query& q, const Context& c) override;
  // The server refuses a second row itself (ORA-01427).
  std::string single_row(const Query& q, const Context& c) override { return query(q, c); }
  std::string table(const TableRef& ref, const Context& c) override { return ref_sql(ref, c); }
  // Every ON sees the references before it.
  std::string cross_join() override { return " CROSS JOIN "; }
  std::string target(const TableRef& ref) override { return static_cast<const PgObject&>(*ref.object.driver).sql; }
  std::string stored(const std::string& column, const Expr& value, const Context& c) override;
  std::string advance_sequences(std::string sql) override { return sequences_.advance_then(sql); }

  static bool is_rowid_query(const Query& q);

  const dialect::Statement& st_;
  SequenceSql sequences_;
  dialect::SqlWriter w_;
  Error error_;
  int names_ = 0;  // for names of the renderer's own that nest
  // What ROWNUM and LEVEL render as in the part being rendered; empty where
  // the renderer does not carry them (ROWNUM in CONNECT BY, say).
  std::string rownum_sql_, level_sql_;
  // While CONNECT BY is rendered: its table, and the name of the parent
  // row's columns, which PRIOR's columns of that table stand for.
  const TableRef* tree_ref_ = nullptr;
  std::string prior_;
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
bool Renderer::is_rowid_query(const Query& q) {
  return std::all_of(q.blocks.begin(), q.blocks.end(), [](const std::unique_ptr<Select>& b) {
    return b->items.size() == 1 && b->items[0].expr && b->items[0].expr->kind == ExprKind::kRowid;
  });
}

bool is_rowid_comparison(const std::string& op) {
  return op == "=" || op == "<>" || op == "<" || op == "<=" || op == ">" || op == ">=";
}

// A value stored in a column of the changed table: a text or placeholder
// for a DATE column read as the embedded engine reads dates.
std::string Renderer::stored(const std::string& column, const Expr& value, const Context& c) {
  const std::vector<dialect::ColumnDef>& columns = st_.table.columns;
  const auto at = std::find_if(columns.begin(), columns.end(),
                               [&](const dialect::ColumnDef& def) { return def.name == column; });
  const bool text = value.kind == ExprKind::kString || value.kind == ExprKind::kPlaceholder;
  if (at == columns.end() || !at->type.is(TypeKind::kDate) || !text) return expr(value, c);
  return text_as_date(value, expr(value, c), error_, DateTextErrors::kStored);
}

std::string Renderer::as_number(const Expr& e, std::string sql) {
  if (e.kind == ExprKind::kNull) return "NULL::numeric";
  if (e.type.is(TypeKind::kNumber) || e.type.is(TypeKind::kNull)) return sql;
  return "(" + sql + ")::numeric";
}

// A value where Oracle wants a text: a date in the default format, a
// number as Oracle writes it, without the trailing zeros of its column's
// scale nor the 0 before the point of a fraction (.5, -.5).
std::string Renderer::as_text(const Expr& e, std::string sql) {
  if (e.type.is(TypeKind::kDate)) return "to_char(" + sql + ", 'DD-MON-YY')";
  if (e.type.is(TypeKind::kNumber))
    return "regexp_replace(trim_scale((" + sql + ")::numeric)::text, '^(-?)0\\.', '\\1.')";
  return sql;
}

std::string Renderer::ref_sql(const TableRef& ref, const Context& c) {
  const std::string alias = pg_identifier(ref.correlation);
  if (ref.subquery) return "(" + query(*ref.subquery, c) + ") AS " + alias;
  return static_cast<const PgObject&>(*ref.object.driver).sql + " AS " + alias;
}

std::string Renderer::column(const Expr& e, const Context& c) {
  const TableRef& ref = *e.binding.ref;
  const std::size_t k = static_cast<std::size_t>(e.binding.column);
  if (c.in_prior && &ref == tree_ref_) return prior_ + "." + pg_identifier(ref.columns[k].name);
  if (auto n = numbered_.find(&ref); n != numbered_.end()) return n->second.alias + "." + numbered_column(n->second.index, k);
  return pg_identifier(ref.correlation) + "." + pg_identifier(ref.columns[k].name);
}

// A table row's ROWID is its ctid, DUAL's one row's the first address; a
// view's rows have none here.
std::string Renderer::rowid(const Expr& e, const Context& c) {
  const TableRef& ref = *e.binding.ref;
  if (!ref.subquery && ref.object.kind == dialect::ObjectKind::kDual) return "'(0,1)'::tid";
  if (!is_table(ref)) {
    refuse("ROWID of this object");
    return "NULL";
  }
  if (c.in_prior && &ref == tree_ref_) return prior_ + ".ctid";
  if (auto n = numbered_.find(&ref); n != numbered_.end()) return n->second.alias + "." + numbered_rowid(n->second.index);
  return pg_identifier(ref.correlation) + ".ctid";
}

// Oracle reads a text compared with a ROWID as a ROWID (ORA-01410 when it
// is none); a placeholder is bound as a tid (values.h).
std::string Renderer::rowid_value(const Expr& e, const Context& c) {
  switch (e.kind) {
    case ExprKind::kRowid: return rowid(e, c);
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
        return rowid_value(*e.args[0], c);
      break;
    case ExprKind::kColumn:
      if (e.type.is(TypeKind::kRowid)) return column(e, c);
      break;
    case ExprKind::kSubquery:
      if (is_rowid_query(*e.query)) return "(" + query(*e.query, c) + ")";
      break;
    default: break;
  }
  refuse("ROWID compared with this value");
  return "NULL";
}

std::string Renderer::pseudo(const Expr& e) {
  if (e.text == "USER") return "upper(current_user)";
  if (e.text == "SYSDATE") return "LOCALTIMESTAMP(0)";
  // A role's number, as the dictionary's USERID gives it.
  if (e.text == "UID") return "(SELECT r.oid::int8 FROM pg_catalog.pg_roles r WHERE r.rolname = current_user)";
  const std::string& sql = e.text == "LEVEL" ? level_sql_ : rownum_sql_;
  if (sql.empty()) refuse(e.text == "LEVEL" ? "LEVEL here" : "ROWNUM here");
  return sql.empty() ? "NULL" : sql;
}

// A ROWID compared is a TID comparison, which the server answers with a
// TID look-up or range scan.
bool Renderer::operation(const Expr& e, const Context& c, std::string& sql) {
  const Expr& a = *e.args[0];
  const Expr& b = *e.args[1];
  if (a.kind != ExprKind::kRowid && b.kind != ExprKind::kRowid) return false;
  if (!is_rowid_comparison(e.text)) {
    refuse("this operation on ROWID");
    sql = "NULL";
    return true;
  }
  sql = "(" + rowid_value(a, c) + " " + e.text + " " + rowid_value(b, c) + ")";
  return true;
}

std::string Renderer::function(const Expr& e, const Context& c) {
  if (e.server_function) {
    // The server's own function, called as written.
    std::string sql = pg_identifier(e.text) + "(";
    for (std::size_t i = 0; i < e.args.size(); ++i) sql += (i ? ", " : "") + expr(*e.args[i], c);
    return sql + ")";
  }
  const dialect::FunctionInfo* f = dialect::find_function(e.text);
  if (!f) {
    refuse("this function");
    return "NULL";
  }
  auto convert = [&](std::size_t i, char kind) {
    return kind == 'C' ? w_.text(*e.args[i], c) : kind == 'N' ? w_.number(*e.args[i], c) : expr(*e.args[i], c);
  };
  FunctionCall call{e, {}, error_, convert};
  for (std::size_t i = 0; i < e.args.size(); ++i)
    call.args.push_back(convert(i, f->arguments.empty() ? 'A' : f->arguments[std::min(i, f->arguments.size() - 1)]));
  const bool failed = static_cast<bool>(error_);
  std::string sql = render_function(call);
  if (!failed && error_) function_refused_ = true;
  return sql;
}

// Oracle's hierarchical query over the block's one table (the binder
// refuses a join): the table's rows in the tree, each with its level and
// path (pseudo_sql.h). Sets tree to the name of the tree's columns.
std::string Renderer::tree_from(const Select& s, std::string& tree, const Context& c) {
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
  parts.roots = s.start_with ? expr(*s.start_with, c) : "TRUE";
  level_sql_ = "(" + tree + ".lvl + 1)";
  tree_ref_ = &ref;
  prior_ = parts.prior;
  parts.connect = expr(*s.connect_by, c);
  tree_ref_ = nullptr;
  level_sql_.clear();
  return tree_from_sql(parts);
}

// The lowered conditions on ROWNUM compare numbers (ROWNUM, literals,
// placeholders and the TRUNC of one): the values as numerics, so that a
// bound 2.5 is read as Oracle reads it. ROWNUM < n and ROWNUM <= n compare
// ROWNUM with a whole number (ROWNUM <= 2.5 is ROWNUM <= 2), so that the
// server stops numbering rows once the condition fails.
std::string Renderer::rownum_test(const Expr& e, const Context& c) {
  if (e.kind != ExprKind::kBinary) return expr(e, c);
  if (e.text == "AND" || e.text == "OR") return "(" + rownum_test(*e.args[0], c) + " " + e.text + " " + rownum_test(*e.args[1], c) + ")";
  const bool below = e.text == "<" || e.text == "<=";
  if (below && e.args[0]->kind == ExprKind::kPseudo && e.args[0]->text == "ROWNUM") {
    // Between 0 and more rows than any table holds; NULL stays NULL.
    const std::string n = w_.number(*e.args[1], c);
    return "(" + expr(*e.args[0], c) + " " + e.text + " (CASE WHEN " + n + " > 1e18 THEN 1e18 WHEN " + n +
           " < 0 THEN 0 ELSE " + (e.text == "<" ? "ceil(" : "floor(") + n + ") END)::int8)";
  }
  auto operand = [&](const Expr& x) {
    if (x.kind == ExprKind::kFunction && x.text == "TRUNC" && x.args.size() == 1) return "trunc(" + w_.number(*x.args[0], c) + ")";
    return w_.number(x, c);
  };
  return "(" + operand(*e.args[0]) + " " + e.text + " " + operand(*e.args[1]) + ")";
}

std::string Renderer::order_by(const Query& q, const Context& c) {
  std::string sql;
  for (std::size_t i = 0; i < q.order_by.size(); ++i) {
    const dialect::OrderItem& item = q.order_by[i];
    sql += (i ? ", " : " ORDER BY ") + (item.position ? std::to_string(item.position) : expr(*item.expr, c)) +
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
std::string Renderer::block(const Select& s, const Query* whole, const Context& c) {
  struct Saved {
    Renderer& r;
    std::string rownum = r.rownum_sql_, level = r.level_sql_, prior = r.prior_;
    const TableRef* tree = r.tree_ref_;
    ~Saved() {
      r.rownum_sql_ = std::move(rownum);
      r.level_sql_ = std::move(level);
      r.prior_ = std::move(prior);
      r.tree_ref_ = tree;
    }
  } saved{*this};
  // PRIOR reaches into sub-queries: a column of the tree's table there is
  // still the parent's.
  rownum_sql_.clear();
  level_sql_.clear();
  const bool numbered = !s.rownum_conditions.empty() || (s.uses_rownum && s.aggregate);
  if (numbered && s.aggregate && s.from.size() != 1) refuse("ROWNUM with group functions over a join");

  std::string tree;
  std::string from_sql = s.connect_by ? tree_from(s, tree, c) : w_.from(s, c);
  const std::string window = s.connect_by ? "row_number() OVER (ORDER BY " + tree + ".path)" : "row_number() OVER ()";
  if (s.connect_by) level_sql_ = tree + ".lvl";
  std::string where = s.where ? " WHERE " + expr(*s.where, c) : "";
  rownum_sql_ = window;
  // The order Oracle returns the rows in when the query gives none.
  std::string natural = s.connect_by ? tree + ".path" : "";

  if (numbered) {
    const std::string alias = name("kepla:numbered");
    std::string columns;
    for (std::size_t r = 0; r < s.from.size(); ++r) {
      const TableRef& ref = s.from[r];
      const std::string correlation = pg_identifier(ref.correlation);
      for (std::size_t k = 0; k < ref.columns.size(); ++k)
        columns += correlation + "." + pg_identifier(ref.columns[k].name) + " AS " + numbered_column(r, k) + ", ";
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
    for (const dialect::ExprPtr& condition : s.rownum_conditions)
      where += (where.empty() ? " WHERE " : " AND ") + rownum_test(*condition, c);
  }

  std::string list;
  for (std::size_t i = 0; i < s.items.size(); ++i) {
    list += (i ? ", " : "") + expr(*s.items[i].expr, c);
    if (s.items[i].name.size() <= kMaxIdentifier) list += " AS " + pg_identifier(s.items[i].name);
  }
  std::string groups;
  for (std::size_t i = 0; i < s.group_by.size(); ++i) {
    // GROUP BY 1 groups by the number in Oracle, by the first item here.
    const dialect::Expr& g = *s.group_by[i];
    groups += (i ? ", " : " GROUP BY ") + (g.kind == ExprKind::kNumber ? "(" + g.text + ")::numeric" : expr(g, c));
  }
  if (s.having) groups += " HAVING " + expr(*s.having, c);
  std::string sql = s.nested_groups ? w_.nested_groups(s, " FROM " + from_sql + where + groups, c)
                                    : std::string("SELECT ") + (s.distinct ? "DISTINCT " : "") + list + " FROM " +
                                          from_sql + where + groups;
  if (whole && !whole->order_by.empty()) sql += order_by(*whole, c);
  else if (!natural.empty() && !s.aggregate && !s.distinct) sql += " ORDER BY " + natural;
  for (const TableRef& ref : s.from) numbered_.erase(&ref);
  return sql;
}

// Oracle's set operators bind alike, left to right, where PostgreSQL's
// INTERSECT binds tighter: each step is parenthesised. The ORDER BY of a
// compound query is by positions.
std::string Renderer::query(const Query& q, const Context& c) {
  if (q.blocks.size() == 1) return block(*q.blocks.front(), &q, c);
  std::string sql = "(" + block(*q.blocks.front(), nullptr, c) + ")";
  for (std::size_t b = 1; b < q.blocks.size(); ++b) {
    const char* op = "";
    switch (q.operators[b - 1]) {
      case dialect::SetOperator::kUnion: op = " UNION "; break;
      case dialect::SetOperator::kUnionAll: op = " UNION ALL "; break;
      case dialect::SetOperator::kIntersect: op = " INTERSECT "; break;
      case dialect::SetOperator::kMinus: op = " EXCEPT "; break;
    }
    sql = (b > 1 ? "(" + sql + ")" : sql) + op + "(" + block(*q.blocks[b], nullptr, c) + ")";
  }
  return sql + order_by(q, c);
}

Error Renderer::run(StatementText& out) {
  const bool select = st_.kind == dialect::StatementKind::kSelect;
  const Context top;
  // A view is changed as PostgreSQL can change it (a simple view's table);
  // the server refuses the others (ORA-01732).
  const dialect::ObjectKind target = st_.table.object.kind;
  if (!select && target != dialect::ObjectKind::kTable && target != dialect::ObjectKind::kView)
    refuse("changes through this object");
  std::string sql = select ? query(*st_.query, top) : w_.change(st_, top);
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
  return dialect::placeholder_positions(st_, out.positions);
}

}  // namespace

Error render_query(Session& s, CatalogCache& cache, const dialect::Tokens& tokens, StatementText& out,
                   std::string& check, bool server_functions) {
  check.clear();
  if (!tokens.ok) return make_error(kInvalidCharacter);
  dialect::Statement statement;
  if (Error e = dialect::parse_statement(tokens.tokens, 0, tokens.tokens.size() - 1, statement)) return e;
  PgCatalog catalog(s, &cache, server_functions);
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
