#include "engine/postgres/render.h"

#include <algorithm>
#include <cctype>

#include "engine/dialect/binder.h"
#include "engine/dialect/functions.h"
#include "engine/dialect/lower.h"
#include "engine/dialect/parser.h"
#include "engine/errors.h"
#include "engine/postgres/dialect_catalog.h"
#include "engine/postgres/render_functions.h"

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
  explicit Renderer(dialect::Statement& st) : st_(st) {}

  Error run(StatementText& out);

 private:
  std::string query(Query& q);
  std::string change();  // INSERT, UPDATE, DELETE
  std::string block(Select& s);
  std::string from(Select& s);
  std::string ref_sql(const TableRef& ref);
  std::string expr(const Expr& e);
  std::string number(const Expr& e);
  std::string text(const Expr& e);
  std::string placeholder(const std::string& name) const;
  void refuse(const char* what) {
    if (!error_) error_ = make_error(kFeatureNotEnabled, what);
  }

  dialect::Statement& st_;
  Error error_;
};

std::string Renderer::placeholder(const std::string& name) const {
  const auto at = std::find(st_.placeholders.begin(), st_.placeholders.end(), name);
  return "$" + std::to_string(at - st_.placeholders.begin() + 1);
}

std::string Renderer::number(const Expr& e) {
  if (e.kind == ExprKind::kNull) return "NULL::numeric";
  const std::string sql = expr(e);
  if (e.type.is(TypeKind::kNumber) || e.type.is(TypeKind::kNull)) return sql;
  return "(" + sql + ")::numeric";
}

// A value where Oracle wants a text: a date in the default format, a
// number without the trailing zeros of its column's scale.
std::string Renderer::text(const Expr& e) {
  const std::string sql = expr(e);
  if (e.type.is(TypeKind::kDate)) return "to_char(" + sql + ", 'DD-MON-YY')";
  if (e.type.is(TypeKind::kNumber)) return "trim_scale((" + sql + ")::numeric)::text";
  return sql;
}

std::string Renderer::ref_sql(const TableRef& ref) {
  const std::string alias = pg_identifier(ref.correlation);
  if (ref.subquery) return "(" + query(*ref.subquery) + ") AS " + alias;
  return static_cast<const PgObject&>(*ref.object.driver).sql + " AS " + alias;
}

std::string Renderer::expr(const Expr& e) {
  switch (e.kind) {
    case ExprKind::kNumber: return e.text;
    case ExprKind::kString: return pg_literal(e.text);
    case ExprKind::kNull: return "NULL";
    case ExprKind::kPlaceholder: return placeholder(e.text);
    case ExprKind::kColumn: {
      const TableRef& ref = *e.binding.ref;
      return pg_identifier(ref.correlation) + "." +
             pg_identifier(ref.columns[static_cast<std::size_t>(e.binding.column)].name);
    }
    case ExprKind::kRowid:
      if (e.binding.ref->subquery || e.binding.ref->object.kind != dialect::ObjectKind::kTable) {
        refuse("ROWID of this object");
        return "NULL";
      }
      return pg_identifier(e.binding.ref->correlation) + ".ctid";
    case ExprKind::kPseudo:
      if (e.text == "USER") return "upper(current_user)";
      if (e.text == "SYSDATE") return "LOCALTIMESTAMP(0)";
      // A role's number, as the dictionary's USERID gives it.
      if (e.text == "UID") return "(SELECT r.oid::int8 FROM pg_catalog.pg_roles r WHERE r.rolname = current_user)";
      refuse("this pseudo-column");
      return "NULL";
    case ExprKind::kSequence: refuse("sequences"); return "NULL";
    case ExprKind::kUnary:
      if (e.text == "NOT") return "(NOT " + expr(*e.args[0]) + ")";
      return "(" + e.text + number(*e.args[0]) + ")";
    case ExprKind::kBinary: {
      const std::string& op = e.text;
      const Expr& a = *e.args[0];
      const Expr& b = *e.args[1];
      if (a.kind == ExprKind::kRowid || b.kind == ExprKind::kRowid) {
        refuse("ROWID comparisons");
        return "NULL";
      }
      if (op == "AND" || op == "OR") return "(" + expr(a) + " " + op + " " + expr(b) + ")";
      // Oracle concatenates NULL as the empty text.
      if (op == "||") return "concat(" + text(a) + ", " + text(b) + ")";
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
      FunctionCall call{e, {}, error_};
      for (std::size_t i = 0; i < e.args.size(); ++i) {
        const char kind = f->arguments.empty() ? 'A' : f->arguments[std::min(i, f->arguments.size() - 1)];
        call.args.push_back(kind == 'C' ? text(*e.args[i]) : kind == 'N' ? number(*e.args[i]) : expr(*e.args[i]));
      }
      return render_function(call);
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
      std::string sql = "(" + expr(*e.args[0]) + (e.negated ? " NOT IN (" : " IN (");
      if (e.query) {
        sql += query(*e.query);
      } else {
        for (std::size_t i = 1; i < e.args.size(); ++i) sql += (i > 1 ? ", " : "") + expr(*e.args[i]);
      }
      return sql + "))";
    }
    case ExprKind::kBetween:
      return "(" + expr(*e.args[0]) + (e.negated ? " NOT BETWEEN " : " BETWEEN ") + expr(*e.args[1]) + " AND " +
             expr(*e.args[2]) + ")";
    case ExprKind::kLike: {
      std::string sql = "(" + text(*e.args[0]) + (e.negated ? " NOT LIKE " : " LIKE ") + text(*e.args[1]);
      if (e.args.size() == 3) sql += " ESCAPE " + expr(*e.args[2]);
      return sql + ")";
    }
    case ExprKind::kIsNull: return "(" + expr(*e.args[0]) + (e.negated ? " IS NOT NULL)" : " IS NULL)");
    case ExprKind::kPrior: refuse("CONNECT BY"); return "NULL";
    case ExprKind::kOuterMark: return expr(*e.args[0]);
    case ExprKind::kDateAdd:
      return "((" + expr(*e.args[0]) + ") + (" + number(*e.args[1]) + ") * interval '1 day')::timestamp(0)";
    case ExprKind::kDateDiff:
      return "trim_scale(extract(epoch FROM (" + expr(*e.args[0]) + ") - (" + expr(*e.args[1]) + ")) / 86400)";
    case ExprKind::kToDate: {
      // A placeholder takes a date as the driver binds one, in either form.
      if (e.args[0]->kind != ExprKind::kString) return expr(*e.args[0]);
      // As Oracle reads the default format DD-MON-YY: a text that does not
      // start with the day's digits fails on its first character.
      const std::string& literal = e.args[0]->text;
      const std::size_t first = literal.find_first_not_of(' ');
      if (first == std::string::npos || !std::isdigit(static_cast<unsigned char>(literal[first]))) {
        if (!error_) error_ = make_error(kNonNumeric);
        return "NULL";
      }
      return "to_timestamp(" + pg_literal(literal) + ", 'DD-MON-YY')::timestamp(0)";
    }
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

std::string Renderer::block(Select& s) {
  if (s.connect_by || s.start_with) refuse("CONNECT BY");
  if (s.uses_rownum || s.uses_level || !s.rownum_conditions.empty()) refuse("ROWNUM");
  std::string sql = std::string("SELECT ") + (s.distinct ? "DISTINCT " : "");
  for (std::size_t i = 0; i < s.items.size(); ++i) {
    sql += (i ? ", " : "") + expr(*s.items[i].expr);
    if (s.items[i].name.size() <= kMaxIdentifier) sql += " AS " + pg_identifier(s.items[i].name);
  }
  sql += " FROM " + from(s);
  if (s.where) sql += " WHERE " + expr(*s.where);
  for (std::size_t i = 0; i < s.group_by.size(); ++i) {
    // GROUP BY 1 groups by the number in Oracle, by the first item here.
    const dialect::Expr& g = *s.group_by[i];
    sql += (i ? ", " : " GROUP BY ") + (g.kind == ExprKind::kNumber ? "(" + g.text + ")::numeric" : expr(g));
  }
  if (s.having) sql += " HAVING " + expr(*s.having);
  return sql;
}

// Oracle's set operators bind alike, left to right, where PostgreSQL's
// INTERSECT binds tighter: each step is parenthesised.
std::string Renderer::query(Query& q) {
  std::string sql = q.blocks.size() > 1 ? "(" + block(*q.blocks.front()) + ")" : block(*q.blocks.front());
  for (std::size_t b = 1; b < q.blocks.size(); ++b) {
    const char* op = "";
    switch (q.operators[b - 1]) {
      case dialect::SetOperator::kUnion: op = " UNION "; break;
      case dialect::SetOperator::kUnionAll: op = " UNION ALL "; break;
      case dialect::SetOperator::kIntersect: op = " INTERSECT "; break;
      case dialect::SetOperator::kMinus: op = " EXCEPT "; break;
    }
    sql = (b > 1 ? "(" + sql + ")" : sql) + op + "(" + block(*q.blocks[b]) + ")";
  }
  for (std::size_t i = 0; i < q.order_by.size(); ++i) {
    const dialect::OrderItem& item = q.order_by[i];
    if (!item.position && item.expr->kind == ExprKind::kRowid) refuse("ORDER BY ROWID");
    sql += (i ? ", " : " ORDER BY ") + (item.position ? std::to_string(item.position) : expr(*item.expr)) +
           (item.descending ? " DESC" : "");
  }
  return sql;
}

std::string Renderer::change() {
  const TableRef& ref = st_.table;
  if (ref.object.kind != dialect::ObjectKind::kTable) refuse("changes through this object");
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
    for (std::size_t i = 0; i < st_.values.size(); ++i) sql += (i ? ", " : "") + expr(*st_.values[i]);
    return sql + ")";
  }
  const bool update = st_.kind == dialect::StatementKind::kUpdate;
  std::string sql = (update ? "UPDATE " : "DELETE FROM ") + target + " AS " + pg_identifier(ref.correlation);
  for (std::size_t i = 0; update && i < st_.assignments.size(); ++i)
    sql += (i ? ", " : " SET ") + pg_identifier(st_.assignments[i].column) + " = " + expr(*st_.assignments[i].value);
  if (st_.where) sql += " WHERE " + expr(*st_.where);
  return sql;
}

Error Renderer::run(StatementText& out) {
  const bool select = st_.kind == dialect::StatementKind::kSelect;
  std::string sql = select ? query(*st_.query) : change();
  if (error_) return error_;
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
  for (std::size_t k = 0; k < st_.placeholders.size(); ++k) {
    const int number = st_.numbered_placeholders ? placeholder_number(st_.placeholders[k]) : static_cast<int>(k + 1);
    if (number < 0) return make_error(kBadBindName);
    out.positions.push_back(number);
  }
  return {};
}

}  // namespace

Error render_query(Session& s, const dialect::Tokens& tokens, StatementText& out) {
  if (!tokens.ok) return make_error(kInvalidCharacter);
  dialect::Statement statement;
  if (Error e = dialect::parse_statement(tokens.tokens, 0, tokens.tokens.size() - 1, statement)) return e;
  PgCatalog catalog(s);
  if (Error e = dialect::bind(statement, catalog)) return e;
  if (Error e = dialect::lower(statement)) return e;
  return Renderer(statement).run(out);
}

}  // namespace kepla::engine::postgres
