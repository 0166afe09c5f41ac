// The parse tree of an Oracle-version-6 statement: queries (with joins,
// sub-queries, set operators, CONNECT BY), INSERT, UPDATE and DELETE. The
// parser builds it, the binder fills in what each name stands for and each
// expression's type, the lowering rewrites Oracle's own forms into plain
// ones, and each driver renders the result in its own SQL.
//
// Nodes own their children (unique_ptr); a tree is moved, never copied. The
// fields under "bound" are empty until the binder has run.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/dialect/catalog.h"
#include "engine/dialect/types.h"

namespace kepla::engine::dialect {

struct Query;

enum class ExprKind {
  kNumber,       // text: the literal as written
  kString,       // text: the value ('' is NULL in Oracle: kNull)
  kNull,
  kPlaceholder,  // text: the name after the colon, upper case (":01" kept as "01")
  kColumn,       // parts: [owner.][table.]column
  kRowid,        // parts: [owner.][table.] before ROWID
  kPseudo,       // text: USER, UID, SYSDATE, ROWNUM or LEVEL
  kSequence,     // parts: [owner.]sequence; text: NEXTVAL or CURRVAL
  kUnary,        // text: "-", "+" or "NOT"; args: the operand
  kBinary,       // text: + - * / || = <> < <= > >= AND OR; args: two operands
  kFunction,     // text: the name (upper case); args; distinct; star (COUNT(*))
  kDecode,       // args: expr, search1, result1, ... [, default]
  kCase,         // lowered DECODE: args as DECODE's; each search value is
                 // compared with the first argument as NULL-safe equality
  kSubquery,     // a sub-query as a value; query
  kExists,       // query
  kIn,           // args[0] IN (args[1..]) or IN (query); negated; args[0]
                 // is a kRow only before a query of as many columns
  kRow,          // (args[0], args[1], ...): several values, left of IN or
                 // of = and <> with a sub-query
  kQuantified,   // args[0] op ANY|ALL (query): text: the comparison;
                 // parts: {"ANY"} (ANY or SOME) or {"ALL"}
  kBetween,      // args: value, low, high; negated
  kLike,         // args: value, pattern [, escape]; negated
  kIsNull,       // args: value; negated (IS NOT NULL)
  kPrior,        // PRIOR args[0], in CONNECT BY
  kOuterMark,    // args[0] (+): a column of an outer-joined table
  // Typed forms made by the lowering:
  kDateAdd,      // args: date, days (a number; fractions are the time of day)
  kDateDiff,     // args: date, date; the days between them as a number
  kToDate,       // args: a text literal or placeholder that must be a date
                 // (in the default format)
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

// Where a bound column (or ROWID) comes from.
struct TableRef;
struct ColumnBinding {
  TableRef* ref = nullptr;  // in the FROM clause of this or an enclosing block
  int column = -1;          // its column; -1 for its ROWID
  int levels = 0;           // how many blocks out that FROM clause is
};

struct Expr {
  ExprKind kind = ExprKind::kNull;
  std::string text;
  std::vector<std::string> parts;
  std::vector<ExprPtr> args;
  std::unique_ptr<Query> query;
  bool distinct = false;
  bool star = false;
  bool negated = false;
  std::size_t token_begin = 0, token_end = 0;  // the tokens it was read from
  int height = 1;  // the longest path down to a leaf, this node counted

  // bound
  Type type;
  ColumnBinding binding;  // kColumn, kRowid
  SequenceInfo sequence;  // kSequence
  int parameter = 0;      // kPlaceholder: its place in Statement::placeholders, from 1
  bool server_function = false;  // kFunction: the server's own (Catalog::find_server_function)
};

struct TableRef {
  std::string owner, name;         // a named object (owner empty: not given)
  std::unique_ptr<Query> subquery; // or a sub-query in FROM
  std::string alias;               // as written, upper case; empty when none

  // bound
  ObjectInfo object;               // the object the name stands for
  std::vector<ColumnDef> columns;  // what the reference offers
  std::string correlation;         // the name columns are qualified with
  // lowered: a table written with (+) becomes the right side of a left
  // join on these conditions.
  bool outer = false;
  std::vector<ExprPtr> on;
};

struct SelectItem {
  ExprPtr expr;                 // null for * and t.*
  bool star = false;
  std::string star_qualifier;   // t of t.*, upper case
  std::string alias;            // as written, upper case (quoted: as is)
  std::string name;             // bound: the name Oracle shows
};

struct OrderItem {
  ExprPtr expr;
  bool descending = false;
  int position = 0;  // bound: the select-list position it sorts by, or 0
};

struct Select {
  bool distinct = false;
  std::vector<SelectItem> items;
  std::vector<TableRef> from;
  ExprPtr where;
  ExprPtr start_with, connect_by;
  std::vector<ExprPtr> group_by;
  ExprPtr having;

  // bound
  bool aggregate = false;       // group functions or GROUP BY
  // Group functions of group functions (MAX(AVG(SAL)) ... GROUP BY): the
  // inner ones over the groups, the outer ones over the inner ones' rows.
  bool nested_groups = false;
  bool uses_rownum = false;
  bool uses_level = false;
  // lowered: the conditions on ROWNUM, split from the WHERE clause, each
  // already a condition on the row's number among the rows that pass
  std::vector<ExprPtr> rownum_conditions;
  // lowered: the order in which the FROM clause's references are joined
  // (the outer-joined ones after those they depend on)
  std::vector<int> join_order;
};

enum class SetOperator { kUnion, kUnionAll, kIntersect, kMinus };

// A query: select blocks joined left to right by set operators (all of one
// precedence, as in Oracle), then the ORDER BY of the whole.
struct Query {
  std::vector<std::unique_ptr<Select>> blocks;
  std::vector<SetOperator> operators;  // blocks.size() - 1 of them
  std::vector<OrderItem> order_by;

  // bound: the result columns (names and types from the first block)
  std::vector<ColumnDef> columns;
};

enum class StatementKind { kSelect, kInsert, kUpdate, kDelete };

struct Assignment {
  std::string column;
  ExprPtr value;
  // SET (a, b) = (sub-query): the columns (column is then empty), and
  // value the sub-query
  std::vector<std::string> row;
  int column_index = -1;  // bound
};

struct Statement {
  StatementKind kind = StatementKind::kSelect;
  std::unique_ptr<Query> query;  // kSelect; INSERT ... SELECT
  TableRef table;                // INSERT, UPDATE, DELETE
  std::vector<std::string> columns;  // INSERT's column list
  std::vector<ExprPtr> values;       // INSERT ... VALUES
  std::vector<Assignment> assignments;  // UPDATE
  ExprPtr where;                        // UPDATE, DELETE

  // read: the placeholders in order of first appearance (normalised
  // names: numbers without leading zeros), and whether all are numbers
  std::vector<std::string> placeholders;
  bool numbered_placeholders = true;
  // The place of each of those names in placeholders.
  std::unordered_map<std::string, std::size_t> placeholder_index;
  // bound: the number each of them is bound by (driver.h's rule), in the
  // same order; -1 for a number above the largest a statement may use
  std::vector<int> placeholder_numbers;
  bool view = false;  // read by parse_query: the query of a view
};

}  // namespace kepla::engine::dialect
