#include "engine/sqlite/render.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "engine/errors.h"
#include "engine/sqlite/database.h"
#include "engine/sqlite/date_text.h"
#include "engine/dialect/functions.h"
#include "engine/dialect/sequence_rows.h"
#include "engine/sqlite/dialect_catalog.h"
#include "engine/sqlite/oracle_functions.h"

namespace kepla::engine::sqlite {

namespace {

using dialect::Expr;
using dialect::ExprKind;
using dialect::Query;
using dialect::Select;
using dialect::TableRef;
using dialect::TypeKind;

const StoredObject& stored(const TableRef& ref) { return static_cast<const StoredObject&>(*ref.object.driver); }

// The index of sequence in out's sequences, added when new.
std::size_t sequence_index(const dialect::SequenceInfo& sequence, Translation& out) {
  std::vector<SequenceRef>& refs = out.sequences;
  auto it = std::find_if(refs.begin(), refs.end(),
                         [&](const SequenceRef& r) { return r.owner == sequence.owner && r.name == sequence.name; });
  if (it == refs.end()) it = refs.insert(refs.end(), SequenceRef{sequence.owner, sequence.name});
  return static_cast<std::size_t>(it - refs.begin());
}

// The sequences statement advances, into out (dialect/sequence_rows.h);
// the value each row computes first, where they advance, or null.
const Expr* plan_sequences(const dialect::Statement& st, Translation& out) {
  const dialect::RowStart start = dialect::row_start(st);
  for (const Expr* r : start.advancing) out.sequences[sequence_index(r->sequence, out)].next = true;
  return start.value;
}

class Renderer {
 public:
  Renderer(dialect::Statement& st, TranslateMode mode, int user_id, Translation& out)
      : st_(st), mode_(mode), user_id_(user_id), out_(out), row_start_(plan_sequences(st, out)) {}

  Error run();

 private:
  std::string query(Query& q, bool top);
  std::string block(Select& s, bool top, bool compound, Query* whole);
  std::string order_by(Query& q, const std::vector<std::string>* wrapped_names);
  std::string from(Select& s);
  std::string ref_sql(const TableRef& ref);
  std::string connect_by_from(Select& s);
  // The key (rowid or position) of a reference's rows, and its ROWID file.
  bool rowid_key(const TableRef& ref, std::string& key, int& file);
  std::string expr(const Expr& e);
  std::string number(const Expr& e);  // e as an operand of arithmetic
  std::string text(const Expr& e);    // e where a text is wanted
  std::string column(const Expr& e);
  std::string rowid_compare(const Expr& rowid, const std::string& op, const Expr& operand);
  std::string concatenation(const Expr& e);
  void flatten_concatenation(const Expr& e, std::vector<const Expr*>& parts);
  void fail(Error e) {
    if (!error_) error_ = std::move(e);
  }

  dialect::Statement& st_;
  TranslateMode mode_;
  int user_id_;
  Translation& out_;
  const Expr* row_start_;  // the row's first value, until it is rendered
  Error error_;
  std::set<const TableRef*> positional_;
  // While a CONNECT BY is rendered: its table, and whether columns of it
  // stand for the parent row (inside PRIOR) and what LEVEL renders as.
  const TableRef* tree_ref_ = nullptr;
  bool in_prior_ = false;
  std::string level_sql_;
  // While the outer query of a block with ROWNUM conditions is rendered,
  // ROWNUM is the inner query's numbering column.
  bool rownum_column_ = false;
  // How the block being rendered numbers its rows: in the order of its one
  // table's rows when it reads one, else in the order the join gives.
  std::string rownum_window_ = "row_number() OVER ()";
};

constexpr const char* kRownumColumn = "kepla:rownum";
constexpr const char* kTree = "kepla:tree";
constexpr const char* kPrior = "kepla:prior";

bool Renderer::rowid_key(const TableRef& ref, std::string& key, int& file) {
  const StoredObject& o = stored(ref);
  const std::string alias = quote_name(ref.correlation);
  if (o.dual) {
    key = alias + "." + quote_name(kPositionColumn);
    file = kDualId;
  } else if (o.info.type == ObjectType::kTable) {
    key = alias + ".rowid";
    file = o.info.id;
  } else if (o.info.hidden_rowid) {
    key = alias + "." + quote_name(kHiddenRowid);
    file = o.info.rowid_file;
  } else {
    positional_.insert(&ref);
    key = alias + "." + quote_name(kPositionColumn);
    file = o.info.id;
  }
  return true;
}

std::string Renderer::ref_sql(const TableRef& ref) {
  const std::string alias = quote_name(ref.correlation);
  if (ref.subquery) return "(" + query(*ref.subquery, false) + ") AS " + alias;
  const StoredObject& o = stored(ref);
  if (o.dual) return "(SELECT 1 AS " + quote_name(kPositionColumn) + ", 'X' AS \"DUMMY\") AS " + alias;
  const std::string storage = quote_name(o.info.storage);
  if (positional_.count(&ref))
    return "(SELECT row_number() OVER () AS " + quote_name(kPositionColumn) + ", * FROM " + storage + ") AS " +
           alias;
  return storage + " AS " + alias;
}

std::string Renderer::column(const Expr& e) {
  const TableRef& ref = *e.binding.ref;
  const std::string& name = ref.columns[static_cast<std::size_t>(e.binding.column)].name;
  if (in_prior_ && &ref == tree_ref_) return quote_name(kPrior) + "." + quote_name(name);
  return quote_name(ref.correlation) + "." + quote_name(name);
}

std::string Renderer::number(const Expr& e) {
  const std::string sql = expr(e);
  if (e.type.is(TypeKind::kNumber) || e.type.is(TypeKind::kNull)) return sql;
  return "kepla_number(" + sql + ")";
}

std::string Renderer::text(const Expr& e) {
  const std::string sql = expr(e);
  if (e.type.is(TypeKind::kDate)) return "kepla_date_char(" + sql + ")";
  if (e.type.is(TypeKind::kNumber) && e.kind != ExprKind::kColumn && e.kind != ExprKind::kNumber)
    return "kepla_number_char(" + sql + ")";
  return sql;
}

void Renderer::flatten_concatenation(const Expr& e, std::vector<const Expr*>& parts) {
  if (e.kind == ExprKind::kBinary && e.text == "||") {
    flatten_concatenation(*e.args[0], parts);
    flatten_concatenation(*e.args[1], parts);
    return;
  }
  parts.push_back(&e);
}

// Oracle concatenates NULL as the empty text (and the empty text is NULL),
// where SQLite's "||" gives NULL.
std::string Renderer::concatenation(const Expr& e) {
  std::vector<const Expr*> parts;
  flatten_concatenation(e, parts);
  std::string joined;
  for (const Expr* p : parts) {
    if (p->kind == ExprKind::kNull) continue;
    const std::string sql = expr(*p);
    joined += (joined.empty() ? "" : ", ") + (p->type.is(TypeKind::kDate) ? "kepla_date_char(" + sql + ")" : sql);
  }
  if (joined.empty()) return "NULL";
  return "kepla_concat(" + joined + ")";
}

std::string Renderer::rowid_compare(const Expr& rowid, const std::string& op, const Expr& operand) {
  std::string key;
  int file = 0;
  rowid_key(*rowid.binding.ref, key, file);
  const std::string value =
      operand.kind == ExprKind::kPlaceholder ? "?" + std::to_string(operand.parameter) : quote_text(operand.text);
  return "(" + key + " " + op + " kepla_rowid_key(" + std::to_string(file) + ", " + value + "))";
}

std::string Renderer::expr(const Expr& e) {
  // The row's first value advances its sequences first.
  if (&e == row_start_) {
    row_start_ = nullptr;
    return "(CASE WHEN kepla_sequence_row() IS NULL THEN NULL ELSE " + expr(e) + " END)";
  }
  switch (e.kind) {
    case ExprKind::kNumber: return e.text;
    case ExprKind::kString: return quote_text(e.text);
    case ExprKind::kNull: return "NULL";
    case ExprKind::kPlaceholder: return "?" + std::to_string(e.parameter);
    case ExprKind::kColumn: return column(e);
    case ExprKind::kRowid: {
      std::string key;
      int file = 0;
      rowid_key(*e.binding.ref, key, file);
      return "kepla_rowid(" + std::to_string(file) + ", " + key + ")";
    }
    case ExprKind::kPseudo:
      if (e.text == "USER") return "kepla_user()";
      if (e.text == "UID") return std::to_string(user_id_);
      if (e.text == "SYSDATE") return "datetime('now', 'localtime')";
      if (e.text == "LEVEL") return level_sql_.empty() ? "1" : level_sql_;
      return rownum_column_ ? quote_name(kRownumColumn) : rownum_window_;
    case ExprKind::kSequence:
      // The sequence's current value, which the row's start has advanced
      // when the statement names it with NEXTVAL (sequence_use.h).
      return "kepla_sequence(" + std::to_string(sequence_index(e.sequence, out_)) + ")";
    case ExprKind::kUnary:
      if (e.text == "NOT") return "(NOT " + expr(*e.args[0]) + ")";
      return "(" + e.text + number(*e.args[0]) + ")";
    case ExprKind::kBinary: {
      const std::string& op = e.text;
      const Expr& a = *e.args[0];
      const Expr& b = *e.args[1];
      if (op == "AND" || op == "OR") return "(" + expr(a) + " " + op + " " + expr(b) + ")";
      if (op == "||") return concatenation(e);
      // ROWID compared with a given address compares the row keys, so that
      // SQLite looks the row up, or reads the range, by its key: the texts
      // order as the keys do.
      if (op == "=" || op == "<" || op == "<=" || op == ">" || op == ">=") {
        auto literal = [](const Expr& x) { return x.kind == ExprKind::kPlaceholder || x.kind == ExprKind::kString; };
        if (a.kind == ExprKind::kRowid && literal(b)) return rowid_compare(a, op, b);
        if (b.kind == ExprKind::kRowid && literal(a)) {
          const std::string flipped = op == "<" ? ">" : op == ">" ? "<" : op == "<=" ? ">=" : op == ">=" ? "<=" : op;
          return rowid_compare(b, flipped, a);
        }
      }
      if (op == "/") {
        // Oracle divides exactly and fails on a zero divisor, where SQLite
        // divides integers as integers and gives NULL.
        const bool safe = b.kind == ExprKind::kNumber && std::strtod(b.text.c_str(), nullptr) != 0;
        return "(" + number(a) + " * 1.0 / " + (safe ? b.text : "kepla_divisor(" + number(b) + ")") + ")";
      }
      if (op == "+" || op == "-" || op == "*") return "(" + number(a) + " " + op + " " + number(b) + ")";
      return "(" + expr(a) + " " + op + " " + expr(b) + ")";
    }
    case ExprKind::kFunction: {
      const dialect::FunctionInfo* f = dialect::find_function(e.text);
      if (!f) {
        fail(make_error(kInvalidColumnName));
        return "NULL";
      }
      const std::string name = sqlite_function_name(f->name);
      if (e.star) return name + "(*)";
      std::string sql = name + "(" + (e.distinct ? "DISTINCT " : "");
      for (std::size_t i = 0; i < e.args.size(); ++i) {
        if (i) sql += ", ";
        // What each argument is converted to: a text as Oracle writes a
        // date or a computed number; a number for SQLite's own group
        // functions, which would read a text as the number it begins with.
        const char kind = f->arguments.empty() ? 'A' : f->arguments[std::min(i, f->arguments.size() - 1)];
        if (kind == 'C') sql += text(*e.args[i]);
        else if (kind == 'N' && f->group) sql += number(*e.args[i]);
        else sql += expr(*e.args[i]);
      }
      return sql + ")";
    }
    case ExprKind::kDecode:
    case ExprKind::kCase: {
      // NULL matches NULL: the search values are compared with IS.
      const std::string subject = expr(*e.args[0]);
      std::string sql = "CASE";
      std::size_t i = 1;
      for (; i + 1 < e.args.size(); i += 2)
        sql += " WHEN " + subject + " IS " + expr(*e.args[i]) + " THEN " + expr(*e.args[i + 1]);
      if (i < e.args.size()) sql += " ELSE " + expr(*e.args[i]);
      return sql + " END";
    }
    case ExprKind::kSubquery: return "(" + query(*e.query, false) + ")";
    case ExprKind::kExists: return "(EXISTS (" + query(*e.query, false) + "))";
    case ExprKind::kIn: {
      std::string sql = "(" + expr(*e.args[0]) + (e.negated ? " NOT IN (" : " IN (");
      if (e.query) {
        sql += query(*e.query, false);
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
    case ExprKind::kPrior: {
      const bool was = in_prior_;
      in_prior_ = true;
      std::string sql = expr(*e.args[0]);
      in_prior_ = was;
      return sql;
    }
    case ExprKind::kOuterMark: return expr(*e.args[0]);
    case ExprKind::kDateAdd: return "kepla_add_days(" + expr(*e.args[0]) + ", " + number(*e.args[1]) + ")";
    case ExprKind::kDateDiff: return "kepla_days_between(" + expr(*e.args[0]) + ", " + expr(*e.args[1]) + ")";
    case ExprKind::kToDate: {
      if (e.args[0]->kind != ExprKind::kString) return "kepla_to_date(" + expr(*e.args[0]) + ")";
      const std::string& literal = e.args[0]->text;
      if (auto date = read_date_text(literal)) return quote_text(stored_date_text(*date));
      // As Oracle reads the default format DD-MON-YY: a text that does not
      // start with the day's digits fails on its first character.
      const std::size_t first = literal.find_first_not_of(' ');
      const bool digit = first != std::string::npos && std::isdigit(static_cast<unsigned char>(literal[first]));
      fail(make_error(digit ? kDateFormat : kNonNumeric));
      return "NULL";
    }
  }
  return "NULL";
}

// CONNECT BY over the block's one table, as a recursive common table
// expression of the rows' keys, levels and paths (the keys from the root,
// which sort the rows as Oracle returns them: each row before its
// children, siblings in the table's order).
std::string Renderer::connect_by_from(Select& s) {
  const TableRef& ref = s.from.front();
  const StoredObject& o = stored(ref);
  if (ref.subquery || o.dual || (o.info.type != ObjectType::kTable && !o.info.hidden_rowid)) {
    fail(make_error(kFeatureNotEnabled, "CONNECT BY over this object"));
    return "";
  }
  std::string key;
  int file = 0;
  rowid_key(ref, key, file);
  const std::string prior_key =
      quote_name(kPrior) + (o.info.type == ObjectType::kTable ? ".rowid" : "." + quote_name(kHiddenRowid));
  const std::string tree = quote_name(kTree);
  const std::string step = "printf('%020d', " + key + ")";
  tree_ref_ = &ref;
  level_sql_ = "1";
  const std::string roots = s.start_with ? " WHERE " + expr(*s.start_with) : "";
  level_sql_ = "(" + tree + ".lvl + 1)";
  const std::string connect = expr(*s.connect_by);
  tree_ref_ = nullptr;
  level_sql_ = tree + ".lvl";
  const std::string storage = quote_name(o.info.storage);
  return "(WITH RECURSIVE " + tree + "(rid, lvl, path) AS (SELECT " + key + ", 1, '/' || " + step + " || '/' FROM " +
         ref_sql(ref) + roots + " UNION ALL SELECT " + key + ", " + tree + ".lvl + 1, " + tree + ".path || " + step +
         " || '/' FROM " + tree + " JOIN " + storage + " AS " + quote_name(kPrior) + " ON " + prior_key + " = " +
         tree + ".rid, " + ref_sql(ref) + " WHERE " + connect + " AND (CASE WHEN " + connect +
         " THEN kepla_connect_loop(instr(" + tree + ".path, '/' || " + step + " || '/')) ELSE 0 END) = 0) SELECT rid, lvl, path FROM " +
         tree + ") AS " + tree + " JOIN " + ref_sql(ref) + " ON " + key + " = " + tree + ".rid";
}

std::string Renderer::from(Select& s) {
  if (s.connect_by) return connect_by_from(s);
  std::string sql;
  for (std::size_t k = 0; k < s.join_order.size(); ++k) {
    const TableRef& ref = s.from[static_cast<std::size_t>(s.join_order[k])];
    if (!ref.outer) {
      sql += (k ? ", " : "") + ref_sql(ref);
      continue;
    }
    std::string on;
    for (const dialect::ExprPtr& c : ref.on) on += (on.empty() ? "" : " AND ") + expr(*c);
    sql += " LEFT JOIN " + ref_sql(ref) + " ON " + (on.empty() ? "1" : on);
  }
  return sql;
}

std::string Renderer::order_by(Query& q, const std::vector<std::string>* wrapped_names) {
  std::string sql;
  for (std::size_t i = 0; i < q.order_by.size(); ++i) {
    dialect::OrderItem& item = q.order_by[i];
    std::string one;
    if (item.position) {
      one = std::to_string(item.position);
    } else if (wrapped_names) {
      one = (*wrapped_names)[i];
    } else if (item.expr->kind == ExprKind::kRowid) {
      // ROWID sorts by the row key, in the order of the ROWID texts, which
      // lets SQLite read in key order rather than sort.
      int file = 0;
      rowid_key(*item.expr->binding.ref, one, file);
    } else {
      one = expr(*item.expr);
    }
    // NULL sorts above every value, as in Oracle: last ascending, first
    // descending (SQLite puts it first).
    sql += (sql.empty() ? " ORDER BY " : ", ") + one + (item.descending ? " DESC NULLS FIRST" : " NULLS LAST");
  }
  return sql;
}

std::string Renderer::block(Select& s, bool top, bool compound, Query* whole) {
  const bool wrapped = !s.rownum_conditions.empty();
  // A sub-query renders its own numbering: this block's comes back after.
  struct Restore {
    std::string& window;
    std::string saved;
    ~Restore() { window = std::move(saved); }
  } restore{rownum_window_, rownum_window_};
  rownum_window_ = "row_number() OVER ()";
  if (s.connect_by) {
    // A hierarchical query numbers its rows in the order it returns them.
    rownum_window_ = "row_number() OVER (ORDER BY " + quote_name(kTree) + ".path)";
  } else if (s.uses_rownum && s.from.size() == 1 && !s.from.front().subquery) {
    std::string key;
    int file = 0;
    rowid_key(s.from.front(), key, file);
    rownum_window_ = "row_number() OVER (ORDER BY " + key + ")";
  }
  if (s.connect_by) level_sql_ = quote_name(kTree) + ".lvl";
  // A block of groups numbers the rows of its one table before grouping
  // them: ROWNUM is then a column of the numbered rows.
  const bool numbered_rows = s.aggregate && s.uses_rownum;
  if (numbered_rows && (s.from.size() != 1 || s.connect_by))
    fail(make_error(kFeatureNotEnabled, "ROWNUM with group functions over a join"));
  const std::string where = s.where ? " WHERE " + expr(*s.where) : "";
  rownum_column_ = numbered_rows;
  std::vector<std::string> items;
  for (std::size_t i = 0; i < s.items.size(); ++i) items.push_back(expr(*s.items[i].expr));
  std::string groups;
  // GROUP BY 1 groups by the number 1 in Oracle, where SQLite takes it as
  // the first select-list item.
  for (const dialect::ExprPtr& g : s.group_by)
    groups += (groups.empty() ? " GROUP BY " : ", ") +
              (g->kind == ExprKind::kNumber ? "kepla_number(" + g->text + ")" : expr(*g));
  const std::string having = s.having ? " HAVING " + expr(*s.having) : "";
  rownum_column_ = false;
  // The sort of a wrapped block is by the inner query's columns.
  std::vector<std::string> order_sql, order_names;
  if (wrapped && whole) {
    for (std::size_t i = 0; i < whole->order_by.size(); ++i) {
      if (!whole->order_by[i].position) {
        order_sql.push_back(expr(*whole->order_by[i].expr));
        order_names.push_back(quote_name("kepla:o" + std::to_string(i + 1)));
      } else {
        order_sql.emplace_back();
        order_names.push_back(std::to_string(whole->order_by[i].position));
      }
    }
  }

  const bool plain = !compound && !s.distinct && !s.aggregate && s.from.size() == 1 && !s.from.front().subquery;
  std::string address;
  if (top && plain) {
    std::string key;
    int file = 0;
    const TableRef& ref = s.from.front();
    if (mode_ == TranslateMode::kStatement) {
      rowid_key(ref, key, file);
      address = key;
      out_.has_address = true;
      out_.address_file = file;
      if (!stored(ref).dual) out_.object = stored(ref).info;
    } else {
      const StoredObject& o = stored(ref);
      if (!o.dual && (o.info.type == ObjectType::kTable || o.info.hidden_rowid)) {
        rowid_key(ref, key, file);
        address = key;
        out_.single_table = true;
        out_.rowid_file = file;
      }
    }
  }
  const std::string from_sql = from(s);
  level_sql_.clear();
  const std::string head = std::string("SELECT ") + (s.distinct ? "DISTINCT " : "");
  auto named = [&](std::size_t i) { return quote_name(s.items[i].name); };
  if (numbered_rows) {
    // Groups of the numbered rows of the block's one table: the numbered
    // rows stand in for the table under its name.
    rownum_column_ = true;
    std::string conditions;
    for (const dialect::ExprPtr& c : s.rownum_conditions)
      conditions += (conditions.empty() ? "" : " AND ") + expr(*c);
    rownum_column_ = false;
    std::string list;
    for (std::size_t i = 0; i < items.size(); ++i) list += (i ? ", " : "") + items[i] + " AS " + named(i);
    return head + list + " FROM (SELECT *, " + rownum_window_ + " AS " + quote_name(kRownumColumn) + " FROM " +
           from_sql + where + ") AS " + quote_name(s.from.front().correlation) +
           (conditions.empty() ? "" : " WHERE " + conditions) + groups + having;
  }
  if (!wrapped) {
    std::string list;
    for (std::size_t i = 0; i < items.size(); ++i) list += (i ? ", " : "") + items[i] + " AS " + named(i);
    if (!address.empty()) list += ", " + address + (mode_ == TranslateMode::kView ? " AS " + quote_name(kHiddenRowid) : "");
    std::string sql = head + list + " FROM " + from_sql + where + groups + having;
    if (s.connect_by && whole && whole->order_by.empty()) sql += " ORDER BY " + quote_name(kTree) + ".path";
    return sql;
  }
  // ROWNUM numbers the rows that pass WHERE before they are sorted: the
  // numbered rows come from an inner query, whose number the conditions on
  // ROWNUM test.
  std::string inner = "SELECT ";
  for (std::size_t i = 0; i < items.size(); ++i)
    inner += items[i] + " AS " + quote_name("kepla:c" + std::to_string(i + 1)) + ", ";
  for (std::size_t i = 0; i < order_sql.size(); ++i)
    if (!order_sql[i].empty()) inner += order_sql[i] + " AS " + order_names[i] + ", ";
  if (!address.empty()) inner += address + " AS " + quote_name("kepla:key") + ", ";
  inner += rownum_window_ + " AS " + quote_name(kRownumColumn) + " FROM " + from_sql + where;
  rownum_column_ = true;
  std::string conditions;
  for (const dialect::ExprPtr& c : s.rownum_conditions) conditions += (conditions.empty() ? "" : " AND ") + expr(*c);
  rownum_column_ = false;
  std::string list;
  for (std::size_t i = 0; i < items.size(); ++i)
    list += (i ? ", " : "") + quote_name("kepla:c" + std::to_string(i + 1)) + " AS " + named(i);
  if (!address.empty())
    list += ", " + quote_name("kepla:key") + (mode_ == TranslateMode::kView ? " AS " + quote_name(kHiddenRowid) : "");
  std::string sql = head + list + " FROM (" + inner + ") WHERE " + conditions;
  if (s.connect_by && whole && whole->order_by.empty()) sql += " ORDER BY " + quote_name(kRownumColumn);
  if (whole) {
    sql += order_by(*whole, &order_names);
    whole->order_by.clear();
  }
  return sql;
}

std::string Renderer::query(Query& q, bool top) {
  const bool compound = q.blocks.size() > 1;
  std::string sql;
  for (std::size_t b = 0; b < q.blocks.size(); ++b) {
    if (b) {
      switch (q.operators[b - 1]) {
        case dialect::SetOperator::kUnion: sql += " UNION "; break;
        case dialect::SetOperator::kUnionAll: sql += " UNION ALL "; break;
        case dialect::SetOperator::kIntersect: sql += " INTERSECT "; break;
        case dialect::SetOperator::kMinus: sql += " EXCEPT "; break;
      }
    }
    sql += block(*q.blocks[b], top && b == 0, compound, compound ? nullptr : &q);
  }
  if (!q.order_by.empty()) {
    Select& only = *q.blocks.front();
    if (!compound && only.connect_by) level_sql_ = quote_name(kTree) + ".lvl";
    sql += order_by(q, nullptr);
    level_sql_.clear();
  }
  return sql;
}

Error Renderer::run() {
  std::string sql;
  switch (st_.kind) {
    case dialect::StatementKind::kSelect: {
      sql = query(*st_.query, true);
      for (const dialect::ColumnDef& c : st_.query->columns) out_.types.push_back(c.type);
      break;
    }
    case dialect::StatementKind::kInsert: {
      const StoredObject& o = stored(st_.table);
      sql = "INSERT INTO " + quote_name(o.info.storage);
      if (!st_.columns.empty()) {
        sql += " (";
        for (std::size_t i = 0; i < st_.columns.size(); ++i) sql += (i ? ", " : "") + quote_name(st_.columns[i]);
        sql += ")";
      }
      if (st_.query) {
        sql += " " + query(*st_.query, false);
      } else {
        sql += " VALUES (";
        for (std::size_t i = 0; i < st_.values.size(); ++i) sql += (i ? ", " : "") + expr(*st_.values[i]);
        sql += ")";
      }
      break;
    }
    case dialect::StatementKind::kUpdate:
    case dialect::StatementKind::kDelete: {
      const StoredObject& o = stored(st_.table);
      const bool update = st_.kind == dialect::StatementKind::kUpdate;
      sql = (update ? "UPDATE " : "DELETE FROM ") + quote_name(o.info.storage) + " AS " +
            quote_name(st_.table.correlation);
      if (update) {
        sql += " SET ";
        for (std::size_t i = 0; i < st_.assignments.size(); ++i)
          sql += (i ? ", " : "") + quote_name(st_.assignments[i].column) + " = " + expr(*st_.assignments[i].value);
      }
      if (st_.where) sql += " WHERE " + expr(*st_.where);
      if (!positional_.empty()) fail(make_error(kViewNotUpdatable));
      break;
    }
  }
  if (error_) return error_;
  out_.sql = std::move(sql);
  out_.placeholder_count = static_cast<int>(st_.placeholders.size());
  out_.positions.clear();
  for (const int number : st_.placeholder_numbers) {
    if (number < 0) return make_error(kBadBindName);
    out_.positions.push_back(number);
  }
  return {};
}

}  // namespace

Error render(dialect::Statement& statement, TranslateMode mode, int user_id, Translation& out) {
  return Renderer(statement, mode, user_id, out).run();
}

}  // namespace kepla::engine::sqlite
