// The one writer of SQL from a bound and lowered tree (ast.h), for every
// driver. It walks a const tree once: each expression kind, sub-queries,
// the FROM list and its joins, and INSERT, UPDATE and DELETE; it asks the
// driver's hooks (SqlHooks) only where the drivers' SQL really differ:
// literals and names, columns and ROWID, pseudo-columns and sequences,
// functions, conversions to number and text, concatenation and division,
// operations on ROWID, NULL-safe equality, date arithmetic, and the select
// blocks themselves (where ROWNUM, CONNECT BY and the sort live).
//
// It never changes the tree: what differs from one part of a statement to
// another (inside PRIOR, say) travels in the WriteContext argument. It
// keeps the first error a hook reports through fail(); the SQL written
// after one is not to be used.
#pragma once

#include <string>
#include <vector>

#include "engine/dialect/ast.h"
#include "engine/driver.h"

namespace kepla::engine::dialect {

// What changes with the part of the statement being written.
struct WriteContext {
  // Inside PRIOR: a column of the hierarchical query's table is the parent
  // row's. It reaches into sub-queries.
  bool in_prior = false;
  // Over nested groups: the inner group functions, written as the columns
  // of the groups' sub-query ("kepla:g1", ...).
  const std::vector<const Expr*>* groups = nullptr;
};

class SqlWriter;

// A driver's SQL where it differs. Each hook returns the SQL of its node;
// the writer w writes the node's operands (w.expr, w.number, w.text).
class SqlHooks {
 public:
  virtual ~SqlHooks() = default;

  virtual std::string name(const std::string& name) = 0;       // a quoted name
  virtual std::string literal(const std::string& text) = 0;    // a text literal
  virtual std::string parameter(const Expr& placeholder) = 0;  // its Expr::parameter
  virtual std::string column(const Expr& e, const WriteContext& c) = 0;
  virtual std::string rowid(const Expr& e, const WriteContext& c) = 0;
  virtual std::string pseudo(const Expr& e) = 0;  // USER, UID, SYSDATE, ROWNUM, LEVEL
  virtual std::string sequence(const Expr& e) = 0;
  virtual std::string function(const Expr& e, const WriteContext& c) = 0;
  // e's SQL where a number or a text is wanted (sql: e as written).
  virtual std::string as_number(const Expr& e, std::string sql) = 0;
  virtual std::string as_text(const Expr& e, std::string sql) = 0;
  virtual std::string concatenation(const Expr& e, const WriteContext& c) = 0;  // a || b
  virtual std::string division(const Expr& e, const WriteContext& c) = 0;       // a / b
  // A binary operation the driver writes itself (a ROWID compared with an
  // address, say): true with sql set, false to leave it to the writer.
  virtual bool operation(const Expr& e, const WriteContext& c, std::string& sql) = 0;
  // An operand of IN or BETWEEN whose left side is a ROWID, and a sub-query
  // of ROWIDs that IN reads.
  virtual std::string rowid_operand(const Expr& e, const WriteContext& c) = 0;
  virtual std::string rowid_query(const Query& q, const WriteContext& c) = 0;
  // subject = value, where NULL equals NULL (DECODE's matching).
  virtual std::string null_safe_equal(const std::string& subject, const std::string& value) = 0;
  // x op ANY|ALL (sub-query): TRUE, FALSE or NULL as a comparison with
  // each of its rows combined by OR (ANY) or AND (ALL); x is written as sql.
  virtual std::string quantified(const Expr& e, const std::string& x, const WriteContext& c) = 0;
  virtual std::string date_add(const Expr& e, const WriteContext& c) = 0;
  virtual std::string date_diff(const Expr& e, const WriteContext& c) = 0;
  virtual std::string to_date(const Expr& e, const WriteContext& c) = 0;
  // A query as a sub-query (without its parentheses); the same as a value
  // (or a row of values), which fails with ORA-01427 when it gives more
  // than one row; a
  // reference of a FROM list; the words that cross two references of one.
  virtual std::string query(const Query& q, const WriteContext& c) = 0;
  virtual std::string single_row(const Query& q, const WriteContext& c) = 0;
  virtual std::string table(const TableRef& ref, const WriteContext& c) = 0;
  virtual std::string cross_join() = 0;
  // The object a row change writes, and a value stored into its column
  // named column (empty when the statement names none).
  virtual std::string target(const TableRef& ref) = 0;
  virtual std::string stored(const std::string& column, const Expr& value,
                             const WriteContext& c) = 0;
  // sql, the row's first value, once its sequences have advanced.
  virtual std::string advance_sequences(std::string sql) = 0;
};

class SqlWriter {
 public:
  // row_start: the value each row computes first, where the statement's
  // sequences advance (sequence_rows.h), or null.
  SqlWriter(SqlHooks& hooks, const Expr* row_start) : hooks_(hooks), row_start_(row_start) {}

  std::string expr(const Expr& e, const WriteContext& c);
  std::string number(const Expr& e, const WriteContext& c) {
    return hooks_.as_number(e, expr(e, c));
  }
  std::string text(const Expr& e, const WriteContext& c) { return hooks_.as_text(e, expr(e, c)); }
  // The references of s joined in the lowering's order: an outer-joined
  // one as LEFT JOIN on its conditions, the others crossed.
  std::string from(const Select& s, const WriteContext& c);
  // INSERT, UPDATE or DELETE of the statement's table.
  std::string change(const Statement& st, const WriteContext& c);
  // The block s of nested groups (Select::nested_groups): its inner group
  // functions over groups_sql (the block's FROM, WHERE, GROUP BY and
  // HAVING as the driver writes them) in a sub-query, its list over that.
  std::string nested_groups(const Select& s, const std::string& groups_sql, const WriteContext& c);

 private:
  std::string binary(const Expr& e, const WriteContext& c);

  SqlHooks& hooks_;
  const Expr* row_start_;  // until it is written
};

// The bind number of each of st's placeholders, in their parameters'
// order; ORA-01745 for a number above the largest one.
Error placeholder_positions(const Statement& st, std::vector<int>& positions);

}  // namespace kepla::engine::dialect
