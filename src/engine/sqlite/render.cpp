#include "engine/sqlite/render.h"

#include <algorithm>
#include <cstdint>
#include <cctype>
#include <cstdlib>
#include <set>

#include "engine/errors.h"
#include "engine/sqlite/database.h"
#include "engine/sqlite/date_text.h"
#include "engine/dialect/functions.h"
#include "engine/dialect/sequence_rows.h"
#include "engine/dialect/sql_writer.h"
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

const StoredObject& stored_object(const TableRef& ref) { return static_cast<const StoredObject&>(*ref.object.driver); }

// The index of sequence in out's sequences, added when new.
std::size_t sequence_index(const dialect::SequenceInfo& sequence, Translation& out) {
  std::vector<SequenceRef>& refs = out.sequences;
  auto it = std::find_if(refs.begin(), refs.end(),
                         [&](const SequenceRef& r) { return r.owner == sequence.owner && r.name == sequence.name; });
  if (it == refs.end()) it = refs.insert(refs.end(), SequenceRef{sequence.owner, sequence.name});
  return static_cast<std::size_t>(it - refs.begin());
}

// SQLite looks up the name of each numbered parameter ("?7") in a list as
// it codes the statement, which costs time in the square of their count
// (a pasted list of thousands); a bare "?" takes the number after the
// highest one so far without a look-up. So each "?N" that stands where
// SQLite gives N anyway (reading the text in order, quotes skipped) is
// written bare; the numbers stay those of the placeholders.
std::string bare_parameters(const std::string& sql) {
  std::string out;
  out.reserve(sql.size());
  std::int64_t highest = 0;
  for (std::size_t i = 0; i < sql.size();) {
    const char c = sql[i];
    if (c == '\'' || c == '"') {
      std::size_t end = i + 1;  // at the closing quote; a doubled one stays inside
      while (end < sql.size() && (sql[end] != c || (end + 1 < sql.size() && sql[end + 1] == c)))
        end += sql[end] == c ? 2 : 1;
      end = std::min(end + 1, sql.size());
      out.append(sql, i, end - i);
      i = end;
      continue;
    }
    if (c != '?') {
      out += c;
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    std::int64_t number = 0;
    constexpr std::int64_t kBeyondAny = 1'000'000'000;
    for (; end < sql.size() && sql[end] >= '0' && sql[end] <= '9'; ++end)
      number = std::min(number * 10 + (sql[end] - '0'), kBeyondAny);
    if (end == i + 1) number = highest + 1;
    if (number == highest + 1) out += '?';
    else out.append(sql, i, end - i);
    highest = std::max(highest, number);
    i = end;
  }
  return out;
}

// The sequences statement advances, into out (dialect/sequence_rows.h);
// the value each row computes first, where they advance, or null.
const Expr* plan_sequences(const dialect::Statement& st, Translation& out) {
  const dialect::RowStart start = dialect::row_start(st);
  for (const Expr* r : start.advancing) out.sequences[sequence_index(r->sequence, out)].next = true;
  return start.value;
}

class Renderer final : public dialect::SqlHooks {
 public:
  Renderer(const dialect::Statement& st, TranslateMode mode, int user_id, Translation& out)
      : st_(st), mode_(mode), user_id_(user_id), out_(out), w_(*this, plan_sequences(st, out)) {}

  Error run();

 private:
  using Context = dialect::WriteContext;

  // sorted: set when the block wrote whole's ORDER BY itself.
  std::string query(const Query& q, bool top, const Context& c);
  std::string block(const Select& s, bool top, bool compound, const Query* whole, const Context& c, bool& sorted);
  std::string order_by(const Query& q, const std::vector<std::string>* wrapped_names, const Context& c);
  std::string ref_sql(const TableRef& ref, const Context& c);
  std::string connect_by_from(const Select& s, const Context& c);
  // The key (rowid or position) of a reference's rows, and its ROWID file.
  bool rowid_key(const TableRef& ref, std::string& key, int& file);
  std::string expr(const Expr& e, const Context& c) { return w_.expr(e, c); }
  std::string rowid_compare(const Expr& rowid, const std::string& op, const Expr& operand);
  void flatten_concatenation(const Expr& e, std::vector<const Expr*>& parts);
  void fail(Error e) {
    if (!error_) error_ = std::move(e);
  }

  // The writer's hooks: SQLite's SQL where it differs.
  std::string name(const std::string& name) override { return quote_name(name); }
  std::string literal(const std::string& text) override { return quote_text(text); }
  std::string parameter(const Expr& e) override { return "?" + std::to_string(e.parameter); }
  std::string column(const Expr& e, const Context& c) override;
  std::string rowid(const Expr& e, const Context& c) override;
  std::string pseudo(const Expr& e) override;
  std::string sequence(const Expr& e) override;
  std::string function(const Expr& e, const Context& c) override;
  std::string as_number(const Expr& e, std::string sql) override;
  std::string as_text(const Expr& e, std::string sql) override;
  std::string concatenation(const Expr& e, const Context& c) override;
  std::string division(const Expr& e, const Context& c) override;
  bool operation(const Expr& e, const Context& c, std::string& sql) override;
  std::string rowid_operand(const Expr& e, const Context& c) override { return expr(e, c); }
  std::string rowid_query(const Query& q, const Context& c) override { return query(q, false, c); }
  std::string null_safe_equal(const std::string& subject, const std::string& value) override {
    return subject + " IS " + value;
  }
  std::string quantified(const Expr& e, const std::string& x, const Context& c) override;
  std::string date_add(const Expr& e, const Context& c) override {
    return "kepla_add_days(" + expr(*e.args[0], c) + ", " + w_.number(*e.args[1], c) + ")";
  }
  std::string date_diff(const Expr& e, const Context& c) override {
    return "kepla_days_between(" + expr(*e.args[0], c) + ", " + expr(*e.args[1], c) + ")";
  }
  std::string to_date(const Expr& e, const Context& c) override;
  std::string query(const Query& q, const Context& c) override { return query(q, false, c); }
  std::string single_row(const Query& q, const Context& c) override;
  std::string table(const TableRef& ref, const Context& c) override { return ref_sql(ref, c); }
  std::string cross_join() override { return ", "; }
  std::string target(const TableRef& ref) override { return quote_name(stored_object(ref).info.storage); }
  std::string stored(const std::string&, const Expr& value, const Context& c) override { return expr(value, c); }
  std::string advance_sequences(std::string sql) override {
    return "(CASE WHEN kepla_sequence_row() IS NULL THEN NULL ELSE " + sql + " END)";
  }

  const dialect::Statement& st_;
  TranslateMode mode_;
  int user_id_;
  Translation& out_;
  dialect::SqlWriter w_;
  Error error_;
  std::set<const TableRef*> positional_;
  // While a CONNECT BY is rendered: its table, whose columns stand for the
  // parent row inside PRIOR, and what LEVEL renders as.
  const TableRef* tree_ref_ = nullptr;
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
  const StoredObject& o = stored_object(ref);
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

std::string Renderer::ref_sql(const TableRef& ref, const Context& c) {
  const std::string alias = quote_name(ref.correlation);
  if (ref.subquery) return "(" + query(*ref.subquery, false, c) + ") AS " + alias;
  const StoredObject& o = stored_object(ref);
  if (o.dual) return "(SELECT 1 AS " + quote_name(kPositionColumn) + ", 'X' AS \"DUMMY\") AS " + alias;
  const std::string storage = quote_name(o.info.storage);
  if (positional_.count(&ref))
    return "(SELECT row_number() OVER () AS " + quote_name(kPositionColumn) + ", * FROM " + storage + ") AS " +
           alias;
  return storage + " AS " + alias;
}

std::string Renderer::column(const Expr& e, const Context& c) {
  const TableRef& ref = *e.binding.ref;
  const std::string& name = ref.columns[static_cast<std::size_t>(e.binding.column)].name;
  if (c.in_prior && &ref == tree_ref_) return quote_name(kPrior) + "." + quote_name(name);
  return quote_name(ref.correlation) + "." + quote_name(name);
}

std::string Renderer::rowid(const Expr& e, const Context&) {
  std::string key;
  int file = 0;
  rowid_key(*e.binding.ref, key, file);
  return "kepla_rowid(" + std::to_string(file) + ", " + key + ")";
}

std::string Renderer::pseudo(const Expr& e) {
  if (e.text == "USER") return "kepla_user()";
  if (e.text == "UID") return std::to_string(user_id_);
  if (e.text == "SYSDATE") return "datetime('now', 'localtime')";
  if (e.text == "LEVEL") return level_sql_.empty() ? "1" : level_sql_;
  return rownum_column_ ? quote_name(kRownumColumn) : rownum_window_;
}

// The sequence's current value, which the row's start has advanced when
// the statement names it with NEXTVAL (sequence_use.h).
std::string Renderer::sequence(const Expr& e) {
  return "kepla_sequence(" + std::to_string(sequence_index(e.sequence, out_)) + ")";
}

std::string Renderer::as_number(const Expr& e, std::string sql) {
  if (e.type.is(TypeKind::kNumber) || e.type.is(TypeKind::kNull)) return sql;
  return "kepla_number(" + sql + ")";
}

std::string Renderer::as_text(const Expr& e, std::string sql) {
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
std::string Renderer::concatenation(const Expr& e, const Context& c) {
  std::vector<const Expr*> parts;
  flatten_concatenation(e, parts);
  std::string joined;
  for (const Expr* p : parts) {
    if (p->kind == ExprKind::kNull) continue;
    const std::string sql = expr(*p, c);
    joined += (joined.empty() ? "" : ", ") + (p->type.is(TypeKind::kDate) ? "kepla_date_char(" + sql + ")" : sql);
  }
  if (joined.empty()) return "NULL";
  return "kepla_concat(" + joined + ")";
}

// Oracle divides exactly and fails on a zero divisor, where SQLite divides
// integers as integers and gives NULL.
std::string Renderer::division(const Expr& e, const Context& c) {
  const Expr& a = *e.args[0];
  const Expr& b = *e.args[1];
  const bool safe = b.kind == ExprKind::kNumber && std::strtod(b.text.c_str(), nullptr) != 0;
  return "kepla_in_range(" + w_.number(a, c) + " * 1.0 / " +
         (safe ? b.text : "kepla_divisor(" + w_.number(b, c) + ")") + ")";
}

std::string Renderer::rowid_compare(const Expr& rowid, const std::string& op, const Expr& operand) {
  std::string key;
  int file = 0;
  rowid_key(*rowid.binding.ref, key, file);
  const std::string value =
      operand.kind == ExprKind::kPlaceholder ? "?" + std::to_string(operand.parameter) : quote_text(operand.text);
  return "(" + key + " " + op + " kepla_rowid_key(" + std::to_string(file) + ", " + value + "))";
}

// ROWID compared with a given address compares the row keys, so that
// SQLite looks the row up, or reads the range, by its key: the texts order
// as the keys do.
bool Renderer::operation(const Expr& e, const Context& c, std::string& sql) {
  const std::string& op = e.text;
  const Expr& a = *e.args[0];
  const Expr& b = *e.args[1];
  // SQLite's doubles reach far beyond NUMBER: each result is brought back
  // into its range (ORA-01426 beyond it) before it is used.
  if (op == "+" || op == "-" || op == "*") {
    sql = "kepla_in_range(" + w_.number(a, c) + " " + op + " " + w_.number(b, c) + ")";
    return true;
  }
  if (op != "=" && op != "<" && op != "<=" && op != ">" && op != ">=") return false;
  auto literal = [](const Expr& x) { return x.kind == ExprKind::kPlaceholder || x.kind == ExprKind::kString; };
  if (a.kind == ExprKind::kRowid && literal(b)) {
    sql = rowid_compare(a, op, b);
    return true;
  }
  if (b.kind == ExprKind::kRowid && literal(a)) {
    const std::string flipped = op == "<" ? ">" : op == ">" ? "<" : op == "<=" ? ">=" : op == ">=" ? "<=" : op;
    sql = rowid_compare(b, flipped, a);
    return true;
  }
  return false;
}

std::string Renderer::function(const Expr& e, const Context& c) {
  const dialect::FunctionInfo* f = dialect::find_function(e.text);
  if (!f) {
    fail(make_error(kInvalidColumnName));
    return "NULL";
  }
  const std::string name = sqlite_function_name(f->name);
  if (e.star) return name + "(*)";
  // NVL's second argument is converted to the first one's type.
  if (f->name == "NVL" && e.args.size() == 2) {
    const Expr& first = *e.args[0];
    const Expr& second = *e.args[1];
    const std::string value = expr(first, c);
    return name + "(" + value + ", " +
           (first.type.is(TypeKind::kNumber) ? w_.number(second, c)
            : first.type.is(TypeKind::kChar) ? w_.text(second, c)
                                             : expr(second, c)) +
           ")";
  }
  std::string sql = name + "(" + (e.distinct ? "DISTINCT " : "");
  for (std::size_t i = 0; i < e.args.size(); ++i) {
    if (i) sql += ", ";
    // What each argument is converted to: a text as Oracle writes a date
    // or a computed number; a number for SQLite's own group functions,
    // which would read a text as the number it begins with.
    const char kind = f->arguments.empty() ? 'A' : f->arguments[std::min(i, f->arguments.size() - 1)];
    if (kind == 'C') sql += w_.text(*e.args[i], c);
    else if (kind == 'N' && f->group) sql += w_.number(*e.args[i], c);
    else sql += expr(*e.args[i], c);
  }
  // SQLite's own average may leave NUMBER's range.
  if (f->name == "AVG") return "kepla_in_range(" + sql + "))";
  return sql + ")";
}

// SQLite has no ANY or ALL: the comparison with each row of the sub-query
// is a column c of its rows (1, 0 or NULL), and the rows' verdict its
// largest (ANY) or smallest (ALL) value, NULL when that does not decide
// and some comparison is NULL. No row: ANY is false, ALL true.
std::string Renderer::quantified(const Expr& e, const std::string& x, const Context& c) {
  const bool all = e.parts.front() == "ALL";
  const std::string column = quote_name(e.query->blocks.front()->items.front().name);
  const std::string decided = all ? "min(c) = 0 THEN 0" : "max(c) = 1 THEN 1";
  return "(SELECT CASE WHEN " + decided + " WHEN count(*) > count(c) THEN NULL ELSE " + (all ? "1" : "0") +
         " END FROM (SELECT (" + x + " " + e.text + " " + column + ") AS c FROM (" + query(*e.query, false, c) + ")))";
}

// SQLite takes a sub-query's first row as its value: the rows go through
// kepla_single_row, which refuses a second one. A block of group functions
// without GROUP BY gives one row and needs none.
std::string Renderer::single_row(const Query& q, const Context& c) {
  const Select& first = *q.blocks.front();
  if (q.blocks.size() == 1 && first.aggregate && first.group_by.empty()) return query(q, false, c);
  if (first.items.size() == 1)
    return "SELECT kepla_single_row(" + quote_name(first.items.front().name) + ") FROM (" + query(q, false, c) + ")";
  // A row of several values: the rows counted beside them, and
  // kepla_one_row refuses a count above one.
  std::string names;
  for (const dialect::SelectItem& item : first.items) names += (names.empty() ? "" : ", ") + quote_name(item.name);
  const std::string rows = quote_name("kepla:rows");
  return "SELECT " + names + " FROM (SELECT *, count(*) OVER () AS " + rows + " FROM (" + query(q, false, c) +
         ")) WHERE kepla_one_row(" + rows + ")";
}

std::string Renderer::to_date(const Expr& e, const Context& c) {
  if (e.args[0]->kind != ExprKind::kString) return "kepla_to_date(" + expr(*e.args[0], c) + ")";
  const std::string& literal = e.args[0]->text;
  if (auto date = read_date_text(literal)) return quote_text(stored_date_text(*date));
  // As Oracle reads the default format DD-MON-YY: a text that does not
  // start with the day's digits fails on its first character.
  const std::size_t first = literal.find_first_not_of(' ');
  const bool digit = first != std::string::npos && std::isdigit(static_cast<unsigned char>(literal[first]));
  fail(make_error(digit ? kDateFormat : kNonNumeric));
  return "NULL";
}

// CONNECT BY over the block's one table, as a recursive common table
// expression of the rows' keys, levels and paths (the keys from the root,
// which sort the rows as Oracle returns them: each row before its
// children, siblings in the table's order).
std::string Renderer::connect_by_from(const Select& s, const Context& c) {
  const TableRef& ref = s.from.front();
  const StoredObject& o = stored_object(ref);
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
  const std::string roots = s.start_with ? " WHERE " + expr(*s.start_with, c) : "";
  level_sql_ = "(" + tree + ".lvl + 1)";
  const std::string connect = expr(*s.connect_by, c);
  tree_ref_ = nullptr;
  level_sql_ = tree + ".lvl";
  const std::string storage = quote_name(o.info.storage);
  return "(WITH RECURSIVE " + tree + "(rid, lvl, path) AS (SELECT " + key + ", 1, '/' || " + step + " || '/' FROM " +
         ref_sql(ref, c) + roots + " UNION ALL SELECT " + key + ", " + tree + ".lvl + 1, " + tree + ".path || " + step +
         " || '/' FROM " + tree + " JOIN " + storage + " AS " + quote_name(kPrior) + " ON " + prior_key + " = " +
         tree + ".rid, " + ref_sql(ref, c) + " WHERE " + connect + " AND (CASE WHEN " + connect +
         " THEN kepla_connect_loop(instr(" + tree + ".path, '/' || " + step + " || '/')) ELSE 0 END) = 0) SELECT rid, lvl, path FROM " +
         tree + ") AS " + tree + " JOIN " + ref_sql(ref, c) + " ON " + key + " = " + tree + ".rid";
}

std::string Renderer::order_by(const Query& q, const std::vector<std::string>* wrapped_names, const Context& c) {
  std::string sql;
  for (std::size_t i = 0; i < q.order_by.size(); ++i) {
    const dialect::OrderItem& item = q.order_by[i];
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
      one = expr(*item.expr, c);
    }
    // NULL sorts above every value, as in Oracle: last ascending, first
    // descending (SQLite puts it first).
    sql += (sql.empty() ? " ORDER BY " : ", ") + one + (item.descending ? " DESC NULLS FIRST" : " NULLS LAST");
  }
  return sql;
}

std::string Renderer::block(const Select& s, bool top, bool compound, const Query* whole, const Context& c,
                            bool& sorted) {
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
  const std::string where = s.where ? " WHERE " + expr(*s.where, c) : "";
  rownum_column_ = numbered_rows;
  std::vector<std::string> items;
  for (std::size_t i = 0; i < s.items.size(); ++i) items.push_back(expr(*s.items[i].expr, c));
  std::string groups;
  // GROUP BY 1 groups by the number 1 in Oracle, where SQLite takes it as
  // the first select-list item.
  for (const dialect::ExprPtr& g : s.group_by)
    groups += (groups.empty() ? " GROUP BY " : ", ") +
              (g->kind == ExprKind::kNumber ? "kepla_number(" + g->text + ")" : expr(*g, c));
  const std::string having = s.having ? " HAVING " + expr(*s.having, c) : "";
  rownum_column_ = false;
  // The sort of a wrapped block is by the inner query's columns.
  std::vector<std::string> order_sql, order_names;
  if (wrapped && whole) {
    for (std::size_t i = 0; i < whole->order_by.size(); ++i) {
      if (!whole->order_by[i].position) {
        order_sql.push_back(expr(*whole->order_by[i].expr, c));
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
      if (!stored_object(ref).dual) out_.object = stored_object(ref).info;
    } else {
      const StoredObject& o = stored_object(ref);
      if (!o.dual && (o.info.type == ObjectType::kTable || o.info.hidden_rowid)) {
        rowid_key(ref, key, file);
        address = key;
        out_.single_table = true;
        out_.rowid_file = file;
      }
    }
  }
  const std::string from_sql = s.connect_by ? connect_by_from(s, c) : w_.from(s, c);
  if (s.nested_groups) {
    level_sql_.clear();
    return w_.nested_groups(s, " FROM " + from_sql + where + groups + having, c);
  }
  level_sql_.clear();
  const std::string head = std::string("SELECT ") + (s.distinct ? "DISTINCT " : "");
  auto named = [&](std::size_t i) { return quote_name(s.items[i].name); };
  if (numbered_rows) {
    // Groups of the numbered rows of the block's one table: the numbered
    // rows stand in for the table under its name.
    rownum_column_ = true;
    std::string conditions;
    for (const dialect::ExprPtr& condition : s.rownum_conditions)
      conditions += (conditions.empty() ? "" : " AND ") + expr(*condition, c);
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
  for (const dialect::ExprPtr& condition : s.rownum_conditions) conditions += (conditions.empty() ? "" : " AND ") + expr(*condition, c);
  rownum_column_ = false;
  std::string list;
  for (std::size_t i = 0; i < items.size(); ++i)
    list += (i ? ", " : "") + quote_name("kepla:c" + std::to_string(i + 1)) + " AS " + named(i);
  if (!address.empty())
    list += ", " + quote_name("kepla:key") + (mode_ == TranslateMode::kView ? " AS " + quote_name(kHiddenRowid) : "");
  std::string sql = head + list + " FROM (" + inner + ") WHERE " + conditions;
  if (s.connect_by && whole && whole->order_by.empty()) sql += " ORDER BY " + quote_name(kRownumColumn);
  if (whole) {
    sql += order_by(*whole, &order_names, c);
    sorted = true;
  }
  return sql;
}

std::string Renderer::query(const Query& q, bool top, const Context& c) {
  const bool compound = q.blocks.size() > 1;
  std::string sql;
  bool sorted = false;
  for (std::size_t b = 0; b < q.blocks.size(); ++b) {
    if (b) {
      switch (q.operators[b - 1]) {
        case dialect::SetOperator::kUnion: sql += " UNION "; break;
        case dialect::SetOperator::kUnionAll: sql += " UNION ALL "; break;
        case dialect::SetOperator::kIntersect: sql += " INTERSECT "; break;
        case dialect::SetOperator::kMinus: sql += " EXCEPT "; break;
      }
    }
    sql += block(*q.blocks[b], top && b == 0, compound, compound ? nullptr : &q, c, sorted);
  }
  if (!q.order_by.empty() && !sorted) {
    const Select& only = *q.blocks.front();
    if (!compound && only.connect_by) level_sql_ = quote_name(kTree) + ".lvl";
    sql += order_by(q, nullptr, c);
    level_sql_.clear();
  }
  return sql;
}

Error Renderer::run() {
  const Context top;
  std::string sql;
  if (st_.kind == dialect::StatementKind::kSelect) {
    sql = query(*st_.query, true, top);
    for (const dialect::ColumnDef& c : st_.query->columns) out_.types.push_back(c.type);
  } else {
    sql = w_.change(st_, top);
    if (st_.kind != dialect::StatementKind::kInsert && !positional_.empty()) fail(make_error(kViewNotUpdatable));
  }
  if (error_) return error_;
  out_.sql = st_.placeholders.empty() ? std::move(sql) : bare_parameters(sql);
  out_.placeholder_count = static_cast<int>(st_.placeholders.size());
  return dialect::placeholder_positions(st_, out_.positions);
}

}  // namespace

Error render(const dialect::Statement& statement, TranslateMode mode, int user_id, Translation& out) {
  return Renderer(statement, mode, user_id, out).run();
}

}  // namespace kepla::engine::sqlite
