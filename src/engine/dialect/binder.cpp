/*
 * Resolves the names of a parsed statement against the catalog and the enclosing FROM clauses, and
 * writes the bindings and types into the tree itself. Statement-level code binds the tables first,
 * then hands queries to block(), which sends every expression through the recursive expr(). A
 * chain of Scope objects, one per enclosing block, tells which tables a name can see, and a set of
 * flags passed down by value tells which constructs are allowed at that spot. The first error ends
 * the walk and goes back to the caller, which leaves the tree partly bound. Grouping and DISTINCT
 * are checked after binding, since they compare bound columns.
 */
#include "engine/dialect/binder.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "engine/dialect/date_model.h"
#include "engine/dialect/functions.h"
#include "engine/dialect/number_model.h"
#include "engine/dialect/parser.h"
#include "engine/errors.h"
#include "engine/number_range.h"

namespace kepla::engine::dialect {

namespace {

bool is_comparison(const std::string& op) {
  return op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=";
}

// Decides by the node's kind and operator alone, so it needs no bound type. Conditions leave
// Expr::type at its default; value() and condition() use this test to keep truth values and
// ordinary values apart.
bool is_condition(const Expr& e) {
  switch (e.kind) {
    case ExprKind::kBinary: return is_comparison(e.text) || e.text == "AND" || e.text == "OR";
    case ExprKind::kUnary: return e.text == "NOT";
    case ExprKind::kIsNull:
    case ExprKind::kIn:
    case ExprKind::kQuantified:
    case ExprKind::kBetween:
    case ExprKind::kLike:
    case ExprKind::kExists: return true;
    default: return false;
  }
}

// Whether a value of type t may stand where a number is wanted: a number,
// a text (converted when the statement runs) or a value of unknown type.
bool numberish(const Type& t) { return !t.is(TypeKind::kDate) && !t.is(TypeKind::kLong) && !t.is(TypeKind::kRowid); }

// The class of types that compare and combine with each other.
int type_class(const Type& t) {
  // LONG shares the text class here although it cannot be compared, so compare() has to refuse it
  // before it looks at the class.
  switch (t.kind) {
    case TypeKind::kNumber: return 1;
    case TypeKind::kDate: return 2;
    case TypeKind::kChar:
    case TypeKind::kLong:
    case TypeKind::kRowid: return 3;
    default: return 0;  // NULL or not known: fits any
  }
}

// The longest text a literal model writes value with (a date model: what
// it can write; a number model: its width); otherwise (a model that spells,
// one that is no literal or no model, whose error comes when the call
// runs) `otherwise`.
std::int32_t model_size(const Expr& value, const Expr& model, std::int32_t otherwise) {
  // A model from a column or placeholder is not known until the call runs, so a literal is needed
  // to work out a width.
  if (model.kind != ExprKind::kString) return otherwise;
  if (value.type.is(TypeKind::kDate)) {
    DateModel m;
    // parse() returns an Error, which is true on failure: a model that does not parse takes the
    // fallback size and raises nothing here.
    if (DateModel::parse(model.text, m)) return otherwise;
    const std::optional<std::size_t> longest = m.longest();
    return longest && *longest > 0 ? static_cast<std::int32_t>(std::min<std::size_t>(*longest, kLongestChar))
                                   : otherwise;
  }
  // The lower bound of 1 matters because char_size() reads a size of 0 as "not known". A
  // scientific model of width 10 gives 11.
  if (value.type.is(TypeKind::kNumber)) {
    NumberModel m;
    if (NumberModel::parse(model.text, m)) return otherwise;
    // An exponent past 99 takes one place more than the model's E+nn.
    return std::clamp(m.width() + (m.scientific() ? 1 : 0), 1, kLongestChar);
  }
  return otherwise;
}

// The most characters a value takes once it is turned into text; concatenation, DECODE and
// functions that return their argument as text build their sizes from it. A CHAR of size 0 counts
// as unknown, while a NULL adds nothing: 'abc' || NULL is 3 + 0 = 3.
std::int32_t char_size(const Type& t) {
  switch (t.kind) {
    case TypeKind::kChar: return t.size ? t.size : kCharSizeUnknown;
    case TypeKind::kNumber: return 40;
    case TypeKind::kDate: return 9;
    case TypeKind::kRowid: return 18;
    case TypeKind::kNull: return 0;
    default: return kCharSizeUnknown;
  }
}

// A canonical text of an expression, to match a select-list item with a
// GROUP BY expression.
std::string canonical(const Expr& e) {
  // The kind goes first so that the number 1 and the text '1', which have the same text, stay
  // different.
  std::string out = std::to_string(static_cast<int>(e.kind)) + ":" + e.text;
  // A bound column is written as its table reference's address and column index, so SAL and
  // EMP.SAL come out equal when they mean the same column. Texts are therefore comparable only
  // after both expressions have been bound.
  if (e.binding.ref) out += "@" + std::to_string(reinterpret_cast<std::uintptr_t>(e.binding.ref)) + "." +
                            std::to_string(e.binding.column);
  else
    for (const std::string& p : e.parts) out += "." + p;
  if (e.distinct) out += " DISTINCT";
  if (e.star) out += "*";
  out += "(";
  for (const ExprPtr& a : e.args) out += canonical(*a) + ",";
  out += ")";
  // A sub-query is identified by its address, so two sub-queries written alike do not match each
  // other.
  if (e.query) out += "Q" + std::to_string(reinterpret_cast<std::uintptr_t>(e.query.get()));
  return out;
}

// One block's view of the tables it can name. The objects live on the stack of the calls that bind
// the enclosing blocks, and each step along parent is one level in ColumnBinding::levels.
struct Scope {
  Select* select = nullptr;  // null for INSERT's VALUES and UPDATE/DELETE
  std::span<TableRef> refs;
  Scope* parent = nullptr;
};

// What the surrounding clause permits. Each call gets its own copy, so a bit set for a function's
// arguments does not reach the expressions beside it. Sub-queries do not inherit the flags:
// block() chooses new ones.
enum Flags : unsigned {
  kAggregateAllowed = 1,
  kInAggregate = 2,
  kInConnectBy = 4,
  kOuterMarkAllowed = 8,
  kSequenceAllowed = 16,
  kNestingAllowed = 32,      // a group function may apply to group functions
  kInNestedAggregate = 64,
};

// Binds one statement. Each method returns an Error that tests true on failure, hence the pattern
// of returning it at once.
class Binder {
 public:
  Binder(Catalog& catalog, bool view) : catalog_(catalog), view_(view) {}

  Error statement(Statement& s);

 private:
  // top: the statement's own query (or INSERT's), whose select list may
  // use sequences.
  Error query(Query& q, Scope* parent, bool top = false);
  Error block(Select& s, Scope* parent, bool sequences, std::vector<ColumnDef>& result);
  Error table(TableRef& ref, Scope* parent, Access access, std::size_t index);
  Error expr(Expr& e, Scope& scope, unsigned flags);
  // For places that need a value: expr() accepts conditions as well, so a comparison in a select
  // list, for example, has to be turned away here.
  Error value(Expr& e, Scope& scope, unsigned flags) {
    if (Error err = expr(e, scope, flags)) return err;
    if (is_condition(e)) return make_error(kMissingRightParen);
    return {};
  }
  // The counterpart of value() for WHERE, HAVING, START WITH, CONNECT BY and the operands of AND,
  // OR and NOT: a bare column there gives kInvalidRelationalOperator.
  Error condition(Expr& e, Scope& scope, unsigned flags) {
    if (Error err = expr(e, scope, flags)) return err;
    if (!is_condition(e)) return make_error(kInvalidRelationalOperator);
    return {};
  }
  Error column(Expr& e, Scope& scope);
  Error rowid(Expr& e, Scope& scope);
  Error find_ref(const std::vector<std::string>& qualifier, Scope& scope, TableRef*& ref, int& levels);
  Error function(Expr& e, Scope& scope, unsigned flags);
  Error compare(const Expr& left, const Expr& right);
  Error subquery(Query& q, Scope& scope, bool one_column);
  Error group_check(const Expr& e, const std::vector<std::string>& groups, bool grouped);
  // values (a row's) against the columns of q, one each.
  Error row_against(std::vector<ExprPtr>& values, Query& q, Scope& scope, unsigned flags);

  Catalog& catalog_;
  bool view_;  // the query of a view, which may use no sequence
  // Set by statement() before anything is bound, because expr() looks placeholders up through it.
  const Statement* statement_ = nullptr;
};

Error Binder::statement(Statement& s) {
  statement_ = &s;
  s.placeholder_numbers.clear();
  // Named placeholders are numbered by first appearance: for :A and :B the numbers are 1 and 2.
  // Numbered ones keep the number in their name.
  for (std::size_t k = 0; k < s.placeholders.size(); ++k)
    s.placeholder_numbers.push_back(s.numbered_placeholders ? placeholder_number(s.placeholders[k])
                                                            : static_cast<int>(k + 1));
  switch (s.kind) {
    case StatementKind::kSelect: return query(*s.query, nullptr, true);
    case StatementKind::kInsert: {
      // The target table comes first because the checks below need its columns, which the catalog
      // fills in.
      if (Error e = table(s.table, nullptr, Access::kWrite, 0)) return e;
      std::size_t targets = s.table.columns.size();
      // Each name is searched for among those before it: in (A, B, A) the third finds the first.
      // The first name has an empty range to search and passes.
      for (std::size_t i = 0; i < s.columns.size(); ++i)
        if (std::find(s.columns.begin(), s.columns.begin() + static_cast<std::ptrdiff_t>(i), s.columns[i]) !=
            s.columns.begin() + static_cast<std::ptrdiff_t>(i))
          return make_error(kDuplicateColumn);
      for (const std::string& name : s.columns) {
        auto found = std::find_if(s.table.columns.begin(), s.table.columns.end(),
                                  [&](const ColumnDef& c) { return c.name == name; });
        if (found == s.table.columns.end()) return make_error(kInvalidColumnName);
      }
      // With a column list, the values must match the list; without one, they must match all the
      // table's columns.
      if (!s.columns.empty()) targets = s.columns.size();
      if (s.query) {
        if (Error e = query(*s.query, nullptr, true)) return e;
        if (s.query->columns.size() > targets) return make_error(kTooManyValues);
        if (s.query->columns.size() < targets) return make_error(kColumnCountMismatch);
        return {};
      }
      // An empty scope: a column name in VALUES finds no table and fails, and ROWNUM fails for
      // want of a select block. Sub-queries in VALUES get it as their parent.
      Scope none;
      for (ExprPtr& v : s.values)
        if (Error e = value(*v, none, kSequenceAllowed)) return e;
      if (s.values.size() > targets) return make_error(kTooManyValues);
      if (s.values.size() < targets) return make_error(kColumnCountMismatch);
      return {};
    }
    case StatementKind::kUpdate:
    // DELETE takes the same path, as it has no assignments to loop over.
    case StatementKind::kDelete: {
      if (Error e = table(s.table, nullptr, Access::kWrite, 0)) return e;
      Scope scope;
      // The bindings made through this scope point at the statement's own table member, so an
      // UPDATE or DELETE must not be moved to another Statement object while they are in use.
      scope.refs = std::span<TableRef>(&s.table, 1);
      for (Assignment& a : s.assignments) {
        const auto& columns = s.table.columns;
        // The sub-query is bound with the table in scope, so it may refer to the row being
        // updated. column_index stays -1 for this form; a reader of the tree must go by the names
        // in row.
        if (!a.row.empty()) {
          for (const std::string& name : a.row)
            if (std::none_of(columns.begin(), columns.end(), [&](const ColumnDef& c) { return c.name == name; }))
              return make_error(kInvalidColumnName);
          Query& q = *a.value->query;
          if (Error e = subquery(q, scope, false)) return e;
          if (q.columns.size() > a.row.size()) return make_error(kTooManyValues);
          if (q.columns.size() < a.row.size()) return make_error(kColumnCountMismatch);
          continue;
        }
        auto found = std::find_if(columns.begin(), columns.end(), [&](const ColumnDef& c) { return c.name == a.column; });
        if (found == columns.end()) return make_error(kInvalidColumnName);
        a.column_index = static_cast<int>(found - columns.begin());
        // The value is bound against the table being updated, so SET SAL = SAL * 2 finds SAL
        // there.
        if (Error e = value(*a.value, scope, kSequenceAllowed)) return e;
      }
      // No flags: group functions, sequences and (+) are all refused in this WHERE clause.
      if (s.where)
        if (Error e = condition(*s.where, scope, 0)) return e;
      return {};
    }
  }
  return {};
}

Error Binder::table(TableRef& ref, Scope* parent, Access access, std::size_t index) {
  if (ref.subquery) {
    // A sub-query in FROM sees no column of the block it stands in.
    if (Error e = query(*ref.subquery, parent)) return e;
    // The columns exist only once the sub-query has been bound, so the order of these steps
    // matters.
    ref.columns = ref.subquery->columns;
    // A sub-query without an alias still needs a name, because the expansion of * qualifies
    // columns by it. The first reference gets "kepla:sub1", the second "kepla:sub2", so they stay
    // apart within one FROM clause.
    ref.correlation = ref.alias.empty() ? "kepla:sub" + std::to_string(index + 1) : ref.alias;
    return {};
  }
  if (Error e = catalog_.find_object(ref.owner, ref.name, access, ref.object, ref.columns)) return e;
  // An alias replaces the table's name: after FROM EMP E, a one-part qualifier must be E.
  ref.correlation = ref.alias.empty() ? ref.name : ref.alias;
  return {};
}

// Binds the blocks from left to right, merges their columns into those of the first, and then
// settles the ORDER BY. The last step relies on block() having expanded every * and set the
// aggregate flag.
Error Binder::query(Query& q, Scope* parent, bool top) {
  for (std::size_t b = 0; b < q.blocks.size(); ++b) {
    std::vector<ColumnDef> result;
    // A sequence needs the statement's own query, a single block and no ORDER BY, and is refused
    // in a view. block() narrows this further for grouped and DISTINCT rows.
    const bool sequences = top && !view_ && q.blocks.size() == 1 && q.order_by.empty();
    if (Error e = block(*q.blocks[b], parent, sequences, result)) return e;
    if (b == 0) {
      q.columns = std::move(result);
      continue;
    }
    if (result.size() != q.columns.size()) return make_error(kResultColumnCount);
    for (std::size_t c = 0; c < result.size(); ++c) {
      // Set operators are stricter than comparisons: a DATE column over a text column is refused
      // here, though compare() would accept the pair. Class 0, a NULL or unknown type, goes with
      // anything.
      const int first = type_class(q.columns[c].type), other = type_class(result[c].type);
      if (first && other && first != other) return make_error(kSetDatatypes);
      // SELECT NULL ... UNION SELECT SAL ... takes the number type from the second block, and
      // later blocks are then held to it.
      if (!first) q.columns[c].type = result[c].type;
      if (q.columns[c].type.is(TypeKind::kChar) && result[c].type.is(TypeKind::kChar))
        q.columns[c].type.size = std::max(q.columns[c].type.size, result[c].type.size);
      // One block that can give NULL makes the whole result column nullable.
      q.columns[c].nullable = q.columns[c].nullable || result[c].nullable;
    }
  }
  const bool compound = q.blocks.size() > 1;
  // Refers to the sole block of a simple query. In a compound query it is merely the first one,
  // and the code below does not resolve names against it.
  Select& only = *q.blocks.front();
  for (OrderItem& item : q.order_by) {
    Expr& e = *item.expr;
    // A bare number is a position in the select list, not a constant. With three columns, 2 passes
    // while 0, 4 and 1.5 are refused; the range is tested before the cast to int.
    if (e.kind == ExprKind::kNumber) {
      char* end = nullptr;
      const double position = std::strtod(e.text.c_str(), &end);
      if (position < 1 || position > static_cast<double>(q.columns.size()) || position != static_cast<int>(position))
        return make_error(kOrderByPosition);
      item.position = static_cast<int>(position);
      continue;
    }
    if (e.kind == ExprKind::kColumn && e.parts.size() == 1) {
      // A name the select list gives an item (its alias, or in a compound
      // query its shown name) sorts by that item.
      for (std::size_t c = 0; c < q.columns.size() && !item.position; ++c) {
        // items and q.columns run in step because every * has been expanded by now. In a simple
        // query an item without an alias is not matched here; its name goes on to be bound as an
        // ordinary column.
        const bool named = compound ? q.columns[c].name == e.parts[0]
                                    : !only.items[c].alias.empty() && only.items[c].alias == e.parts[0];
        if (named) item.position = static_cast<int>(c + 1);
      }
      if (item.position) continue;
    }
    // Over several blocks there is no single FROM clause to resolve an expression in, so a
    // position or a result name is required.
    if (compound) return make_error(kOrderByPosition);
    // Rebuilt over the same FROM vector that block() used, so that equal columns get equal
    // bindings and canonical() can match them with the select list.
    Scope scope{&only, only.from, parent};
    if (Error err = value(e, scope, only.aggregate ? unsigned{kAggregateAllowed} : 0u)) return err;
    if (only.distinct) {
      // The rows of a DISTINCT query sort only by what they hold.
      const std::string wanted = canonical(e);
      const bool selected = std::any_of(only.items.begin(), only.items.end(),
                                        [&](const SelectItem& i) { return canonical(*i.expr) == wanted; });
      if (!selected) return make_error(kNotSelectedExpression);
    }
    if (e.type.is(TypeKind::kLong)) return make_error(kIllegalLong);
    // The rule of the select list applies here too: a row of groups can be sorted only by grouped
    // expressions and group functions.
    if (only.aggregate) {
      std::vector<std::string> groups;
      for (const ExprPtr& g : only.group_by) groups.push_back(canonical(*g));
      if (Error err = group_check(e, groups, !only.group_by.empty())) return err;
    }
  }
  return {};
}

// Whether e calls a group function outside its sub-queries.
bool calls_group_function(const Expr& e) {
  // Goes by the function's name alone, so it also works on an unbound tree. block() depends on
  // that to choose the flags before it binds the list.
  if (e.kind == ExprKind::kFunction) {
    const FunctionInfo* f = find_function(e.text);
    if (f && f->group) return true;
  }
  for (const ExprPtr& a : e.args)
    if (calls_group_function(*a)) return true;
  return false;
}

// Whether every group function of e applies to group functions, and no
// column stands outside one.
bool nests_groups(const Expr& e) {
  // MAX(AVG(SAL)) passes, since MAX holds AVG. AVG(SAL) beside it fails, and so does COUNT(*),
  // which has no argument that could hold a group function.
  if (e.kind == ExprKind::kFunction) {
    const FunctionInfo* f = find_function(e.text);
    if (f && f->group)
      return std::any_of(e.args.begin(), e.args.end(), [](const ExprPtr& a) { return calls_group_function(*a); });
  }
  if (e.kind == ExprKind::kColumn || e.kind == ExprKind::kRowid) return false;
  // A literal has no arguments and so passes, which allows MAX(AVG(SAL)) + 1.
  return std::all_of(e.args.begin(), e.args.end(), [](const ExprPtr& a) { return nests_groups(*a); });
}

// Order matters throughout: tables give the columns, * is expanded from them, the clauses are
// bound, and only then can grouping be checked and the result columns be read off the items.
Error Binder::block(Select& s, Scope* parent, bool sequences, std::vector<ColumnDef>& result) {
  for (std::size_t i = 0; i < s.from.size(); ++i)
    if (Error e = table(s.from[i], parent, Access::kRead, i)) return e;
  // Bindings hold pointers to the elements of s.from, so the vector must not grow or be reordered
  // from here on while they are in use.
  Scope scope{&s, s.from, parent};

  // * and t.* become the columns they stand for.
  std::vector<SelectItem> items;
  // This has to come before any item is bound, because a * item has a null expr and the loops
  // below follow that pointer.
  for (SelectItem& item : s.items) {
    if (!item.star) {
      items.push_back(std::move(item));
      continue;
    }
    bool any = false;
    for (TableRef& ref : s.from) {
      if (!item.star_qualifier.empty() && ref.correlation != item.star_qualifier) continue;
      any = true;
      for (std::size_t c = 0; c < ref.columns.size(); ++c) {
        SelectItem one;
        one.expr = std::make_unique<Expr>();
        one.expr->kind = ExprKind::kColumn;
        // The qualifier keeps shared names apart: * over EMP and DEPT yields EMP.DEPTNO and
        // DEPT.DEPTNO, where a plain DEPTNO would be ambiguous.
        one.expr->parts = {ref.correlation, ref.columns[c].name};
        one.name = ref.columns[c].name;
        items.push_back(std::move(one));
      }
    }
    // Reached when the t of t.* is not the name of a reference in this FROM clause.
    if (!any) return make_error(kInvalidColumnName);
  }
  s.items = std::move(items);

  // Sequences stand only in the list of a query of rows one by one.
  bool rows = s.group_by.empty() && !s.distinct && !s.having;
  for (const SelectItem& item : s.items) rows = rows && !calls_group_function(*item.expr);
  // Nested group functions need a GROUP BY, for without one there is a single group and nothing
  // for the outer function to range over.
  const unsigned item_flags = kAggregateAllowed | (sequences && rows ? unsigned{kSequenceAllowed} : 0u) |
                              (s.group_by.empty() ? 0u : unsigned{kNestingAllowed});
  for (SelectItem& item : s.items)
    if (Error e = value(*item.expr, scope, item_flags)) return e;
  // The only clause of a block where (+) may appear.
  if (s.where)
    if (Error e = condition(*s.where, scope, kOuterMarkAllowed)) return e;
  if (s.connect_by) {
    if (s.from.size() != 1) return make_error(kJoinWithConnectBy);
    if (s.start_with)
      if (Error e = condition(*s.start_with, scope, 0)) return e;
    // kInConnectBy is what lets PRIOR through; START WITH above is bound without it.
    if (Error e = condition(*s.connect_by, scope, kInConnectBy)) return e;
  }
  for (ExprPtr& g : s.group_by)
    if (Error e = value(*g, scope, 0)) return e;
  if (s.having)
    if (Error e = condition(*s.having, scope, kAggregateAllowed)) return e;

  // A group function anywhere in the list or HAVING makes the block one of
  // groups: then every column outside a group function must be grouped.
  s.aggregate = !s.group_by.empty() || (s.having != nullptr);
  for (const SelectItem& item : s.items) s.aggregate = s.aggregate || calls_group_function(*item.expr);
  if (s.aggregate) {
    // Taken after the GROUP BY expressions and the list were bound; before that, the texts would
    // hold written names instead of bindings.
    std::vector<std::string> groups;
    for (const ExprPtr& g : s.group_by) groups.push_back(canonical(*g));
    for (const SelectItem& item : s.items) {
      // Over nested groups the list is one row of outer group functions,
      // each of inner ones.
      if (s.nested_groups && !nests_groups(*item.expr)) return make_error(kNotSingleGroup);
      // The last argument only picks the error: kNotGroupBy with a GROUP BY clause,
      // kNotSingleGroup without.
      if (Error e = group_check(*item.expr, groups, !s.group_by.empty())) return e;
    }
    if (s.having)
      if (Error e = group_check(*s.having, groups, true)) return e;
  }

  for (const SelectItem& item : s.items) {
    ColumnDef c;
    c.name = item.name;
    c.type = item.expr->type;
    // Anything computed is reported as nullable; a plain column takes over the setting of the
    // column it is bound to.
    c.nullable = true;
    if (item.expr->kind == ExprKind::kColumn && item.expr->binding.ref && item.expr->binding.column >= 0)
      c.nullable = item.expr->binding.ref->columns[static_cast<std::size_t>(item.expr->binding.column)].nullable;
    result.push_back(std::move(c));
  }
  return {};
}

// Shared by IN and by = and <> with a row on the left. With (A, B), a sub-query of three columns
// gives kTooManyValues and one of a single column kColumnCountMismatch; equal counts are then
// compared pair by pair.
Error Binder::row_against(std::vector<ExprPtr>& values, Query& q, Scope& scope, unsigned flags) {
  for (ExprPtr& a : values)
    if (Error err = value(*a, scope, flags)) return err;
  if (Error err = subquery(q, scope, false)) return err;
  if (q.columns.size() > values.size()) return make_error(kTooManyValues);
  if (q.columns.size() < values.size()) return make_error(kColumnCountMismatch);
  for (std::size_t i = 0; i < q.columns.size(); ++i) {
    // compare() takes expressions, so an empty one is made to carry the column's type.
    Expr column_type;
    column_type.type = q.columns[i].type;
    if (Error err = compare(*values[i], column_type)) return err;
  }
  return {};
}

Error Binder::group_check(const Expr& e, const std::vector<std::string>& groups, bool grouped) {
  // The whole expression is tried before its parts. With GROUP BY TRUNC(HIREDATE), TRUNC(HIREDATE)
  // is found here and its column is not looked at, while HIREDATE by itself goes on and fails.
  if (std::find(groups.begin(), groups.end(), canonical(e)) != groups.end()) return {};
  if (e.kind == ExprKind::kFunction) {
    const FunctionInfo* f = find_function(e.text);
    // Columns inside a group function need no grouping, so the search stops at it.
    if (f && f->group) return {};
  }
  // A column of an enclosing block has one value for the whole run of this block, so it may stand
  // ungrouped.
  if ((e.kind == ExprKind::kColumn || e.kind == ExprKind::kRowid) && e.binding.levels == 0)
    return make_error(grouped ? kNotGroupBy : kNotSingleGroup);
  // These differ from row to row like a column, though they have no binding.
  if (e.kind == ExprKind::kPseudo && (e.text == "ROWNUM" || e.text == "LEVEL"))
    return make_error(grouped ? kNotGroupBy : kNotSingleGroup);
  for (const ExprPtr& a : e.args)
    if (Error err = group_check(*a, groups, grouped)) return err;
  return {};
}

// Searches from the innermost block outwards and takes the first match. The qualifier must hold
// one name, or an owner and a table; callers handle the empty case themselves.
Error Binder::find_ref(const std::vector<std::string>& qualifier, Scope& scope, TableRef*& ref, int& levels) {
  levels = 0;
  for (Scope* s = &scope; s; s = s->parent, ++levels) {
    for (TableRef& r : s->refs) {
      // The two-part form is for tables without an alias. The owner is compared with the one the
      // catalog reported, so SCOTT.EMP can match a plain FROM EMP.
      const bool match = qualifier.size() == 1
                             ? r.correlation == qualifier[0]
                             : r.alias.empty() && !r.subquery && r.object.owner == qualifier[0] && r.name == qualifier[1];
      if (!match) continue;
      ref = &r;
      return {};
    }
  }
  return make_error(kInvalidColumnName);
}

Error Binder::column(Expr& e, Scope& scope) {
  const std::string& name = e.parts.back();
  auto column_of = [&](TableRef& r) -> int {
    for (std::size_t c = 0; c < r.columns.size(); ++c)
      if (r.columns[c].name == name) return static_cast<int>(c);
    return -1;
  };
  if (e.parts.size() == 1) {
    int levels = 0;
    // The nearest block that has the column wins, and two tables count as ambiguous only within
    // one block. In a sub-query on EMP inside a query on DEPT, DEPTNO is EMP's, at level 0.
    for (Scope* s = &scope; s; s = s->parent, ++levels) {
      TableRef* found = nullptr;
      int found_column = -1;
      for (TableRef& r : s->refs) {
        const int c = column_of(r);
        if (c < 0) continue;
        if (found) return make_error(kColumnAmbiguous);
        found = &r;
        found_column = c;
      }
      if (found) {
        e.binding = {found, found_column, levels};
        e.type = found->columns[static_cast<std::size_t>(found_column)].type;
        return {};
      }
    }
    return make_error(kInvalidColumnName);
  }
  TableRef* ref = nullptr;
  int levels = 0;
  if (Error err = find_ref({e.parts.begin(), e.parts.end() - 1}, scope, ref, levels)) return err;
  const int c = column_of(*ref);
  // Once the qualifier has matched a table, a missing column is an error; the blocks further out
  // are not tried.
  if (c < 0) return make_error(kInvalidColumnName);
  e.binding = {ref, c, levels};
  e.type = ref->columns[static_cast<std::size_t>(c)].type;
  return {};
}

Error Binder::rowid(Expr& e, Scope& scope) {
  TableRef* ref = nullptr;
  int levels = 0;
  // A ROWID without a qualifier looks at its own block alone, which must have exactly one table.
  if (e.parts.empty()) {
    if (scope.refs.empty()) return make_error(kInvalidColumnName);
    if (scope.refs.size() > 1) return make_error(kColumnAmbiguous);
    ref = &scope.refs.front();
  } else if (Error err = find_ref(e.parts, scope, ref, levels)) {
    return err;
  }
  if (ref->subquery) return make_error(kNoRowidHere);
  // Column -1 marks the ROWID, so code that indexes columns by a binding has to test for it first.
  e.binding = {ref, -1, levels};
  e.type = Type::of(TypeKind::kRowid, 18);
  return {};
}

Error Binder::subquery(Query& q, Scope& scope, bool one_column) {
  // The current scope becomes the parent, so the sub-query can use this block's columns. table()
  // passes the outer scope instead.
  if (Error e = query(q, &scope)) return e;
  if (one_column && q.columns.size() > 1) return make_error(kTooManyValues);
  return {};
}

// Types that cannot be compared: a date with a number, a LONG with
// anything.
Error Binder::compare(const Expr& left, const Expr& right) {
  // Must come first: by class alone a LONG would pass as text.
  if (left.type.is(TypeKind::kLong) || right.type.is(TypeKind::kLong)) return make_error(kIllegalLong);
  const int a = type_class(left.type), b = type_class(right.type);
  // Text is accepted against either a date or a number, and so is a NULL or unknown type.
  if ((a == 2 && b == 1) || (a == 1 && b == 2)) return make_error(kInconsistentTypes);
  return {};
}

Error Binder::function(Expr& e, Scope& scope, unsigned flags) {
  const FunctionInfo* f = find_function(e.text);
  if (!f) {
    bool found = false;
    if (Error err = catalog_.find_server_function(e.text, found)) return err;
    // Plain arguments are all a server function may take here: neither * nor DISTINCT.
    if (!found || e.star || e.distinct) return make_error(kInvalidColumnName);
    e.server_function = true;
    for (ExprPtr& a : e.args)
      if (Error err = value(*a, scope, flags)) return err;
    // The result type is left unknown, which fits a number, date or text in the checks that
    // follow.
    e.type = Type::of(TypeKind::kUnknown);
    return {};
  }
  // The star counts as one argument, so COUNT(*) has a count of 1.
  const int count = static_cast<int>(e.args.size()) + (e.star ? 1 : 0);
  // No argument where some are needed is Oracle's "not enough arguments";
  // any other count that does not fit, "invalid number of arguments".
  if (count == 0 && f->min_arguments > 0) return make_error(kNotEnoughArguments);
  if (count < f->min_arguments || count > f->max_arguments) return make_error(kArgumentCount);
  if (e.star && e.text != "COUNT") return make_error(kMissingExpression);
  if (f->group) {
    if (!(flags & kAggregateAllowed)) return make_error(kGroupFunctionNotAllowed);
    // For MAX(AVG(SAL)), MAX sets kInAggregate; AVG then finds it, sets kInNestedAggregate and
    // marks the block. A third group function inside AVG would find both bits and be refused.
    if (flags & kInAggregate) {
      // One level of nesting, in the list of a block with GROUP BY.
      if (!(flags & kNestingAllowed) || (flags & kInNestedAggregate)) return make_error(kGroupFunctionNotAllowed);
      flags |= kInNestedAggregate;
      // select is not null here: kNestingAllowed comes from block(), whose scope has its block
      // set.
      scope.select->nested_groups = true;
    }
    flags |= kInAggregate;
  } else if (e.distinct) {
    return make_error(kMissingRightParen);
  }
  for (std::size_t i = 0; i < e.args.size(); ++i) {
    Expr& a = *e.args[i];
    if (Error err = value(a, scope, flags)) return err;
    if (a.type.is(TypeKind::kLong)) return make_error(kIllegalLong);
    // The last letter stands for all further arguments: with "ND" and four arguments the kinds are
    // N, D, D, D. Letters other than N and D are not checked.
    const char kind = f->arguments.empty() ? 'A' : f->arguments[std::min(i, f->arguments.size() - 1)];
    if (kind == 'N' && !numberish(a.type)) return make_error(kInconsistentTypes);
    // Text passes as a date, as it does as a number above.
    if (kind == 'D' && a.type.is(TypeKind::kNumber)) return make_error(kInconsistentTypes);
  }
  // f->argument counts from 1; 0 or less selects the first argument.
  const std::size_t argument = f->argument > 0 ? static_cast<std::size_t>(f->argument - 1) : 0;
  const Type* given = argument < e.args.size() ? &e.args[argument]->type : nullptr;
  switch (f->result) {
    case ResultRule::kNumber: e.type = Type::of(TypeKind::kNumber); break;
    case ResultRule::kDate: e.type = Type::of(TypeKind::kDate); break;
    case ResultRule::kRowid: e.type = Type::of(TypeKind::kRowid, 18); break;
    case ResultRule::kChar: e.type = Type::of(TypeKind::kChar, f->size ? f->size : kCharSizeUnknown); break;
    // A NUMBER argument gives 40 characters here, the size of its text form.
    case ResultRule::kCharOfArgument:
      e.type = Type::of(TypeKind::kChar, given ? char_size(*given) : kCharSizeUnknown);
      break;
    case ResultRule::kArgument:
      e.type = given ? *given : Type::of(TypeKind::kUnknown);
      // A number is reset to a plain NUMBER, so other details of the argument's type are not
      // carried into the result.
      if (e.type.is(TypeKind::kNumber)) e.type = Type::of(TypeKind::kNumber);
      for (const ExprPtr& a : e.args)
        if (Error err = compare(*e.args[0], *a)) return err;
      break;
    // Reads args[0] without a test, so functions with this rule must require at least one
    // argument.
    case ResultRule::kCharOfModel: {
      // A DATE without a model is written in the default model.
      const std::int32_t size = e.args.size() == 2 ? model_size(*e.args[0], *e.args[1], f->size)
                                : e.args[0]->type.is(TypeKind::kDate)
                                    ? static_cast<std::int32_t>(kDefaultDateModel.size())
                                    : f->size;
      e.type = Type::of(TypeKind::kChar, size);
      break;
    }
    // The first argument decides: a DATE gives a DATE, anything else, unknown types included, a
    // NUMBER.
    case ResultRule::kDateOrNumber:
      e.type = Type::of(!e.args.empty() && e.args[0]->type.is(TypeKind::kDate) ? TypeKind::kDate : TypeKind::kNumber);
      break;
  }
  return {};
}

Error Binder::expr(Expr& e, Scope& scope, unsigned flags) {
  // Passed to operands under which (+) is not allowed, such as those of OR, NOT and IN, and those
  // of DECODE.
  const unsigned inner = flags & ~kOuterMarkAllowed;
  switch (e.kind) {
    case ExprKind::kNumber:
      // A literal beyond NUMBER's range overflows; one below its smallest
      // magnitude is zero.
      switch (literal_range(e.text)) {
        case LiteralRange::kOverflow: return make_error(kNumericOverflow);
        // The literal is rewritten in the tree, so later steps see 0 as well.
        case LiteralRange::kZero: e.text = "0"; break;
        case LiteralRange::kInRange: break;
      }
      e.type = Type::of(TypeKind::kNumber);
      return {};
    case ExprKind::kString:
      e.type = Type::of(TypeKind::kChar, static_cast<std::int32_t>(e.text.size()));
      return {};
    case ExprKind::kNull: e.type = Type::of(TypeKind::kNull); return {};
    case ExprKind::kPlaceholder: {
      e.type = Type::of(TypeKind::kUnknown);
      // Numbered placeholders are named by their number (":01" is ":1");
      // the name's place is looked up, so that thousands of them (a pasted
      // IN list) bind in linear time.
      e.parameter = static_cast<int>(placeholder_place(*statement_, e.text)) + 1;
      return {};
    }
    case ExprKind::kColumn: return column(e, scope);
    case ExprKind::kRowid: return rowid(e, scope);
    case ExprKind::kPseudo:
      if (e.text == "USER") e.type = Type::of(TypeKind::kChar, 30);
      else if (e.text == "SYSDATE") e.type = Type::of(TypeKind::kDate);
      else e.type = Type::of(TypeKind::kNumber);
      // Marks the block that directly contains the name, even if that is a sub-query. UPDATE,
      // DELETE and INSERT's VALUES have no block and refuse both names.
      if (e.text == "ROWNUM" || e.text == "LEVEL") {
        if (!scope.select) return make_error(kInvalidColumnName);
        if (e.text == "LEVEL" && !scope.select->connect_by) return make_error(kConnectByRequired);
        (e.text == "LEVEL" ? scope.select->uses_level : scope.select->uses_rownum) = true;
      }
      return {};
    case ExprKind::kSequence: {
      if (!(flags & kSequenceAllowed)) return make_error(kSequenceNumberNotHere);
      const std::string owner = e.parts.size() == 2 ? e.parts[0] : "";
      if (Error err = catalog_.find_sequence(owner, e.parts.back(), e.sequence)) return err;
      e.type = Type::of(TypeKind::kNumber);
      return {};
    }
    case ExprKind::kUnary:
      if (e.text == "NOT") {
        if (Error err = condition(*e.args[0], scope, inner)) return err;
        return {};
      }
      if (Error err = value(*e.args[0], scope, inner)) return err;
      if (!numberish(e.args[0]->type)) return make_error(kInconsistentTypes);
      e.type = Type::of(TypeKind::kNumber);
      return {};
    case ExprKind::kBinary: {
      const std::string& op = e.text;
      // Tested before the operands are bound, since expr() rejects a row wherever a single value
      // is expected.
      if (e.args[0]->kind == ExprKind::kRow) {
        // (a, b) = (SELECT x, y ...), and <>: a row against one row.
        if ((op != "=" && op != "<>") || e.args[1]->kind != ExprKind::kSubquery)
          return make_error(kInvalidRelationalOperator);
        return row_against(e.args[0]->args, *e.args[1]->query, scope, inner);
      }
      if (op == "AND" || op == "OR") {
        // AND keeps the permission for (+) on both sides; OR withdraws it.
        const unsigned side = op == "OR" ? inner : flags;
        if (Error err = condition(*e.args[0], scope, side)) return err;
        if (Error err = condition(*e.args[1], scope, side)) return err;
        return {};
      }
      if (Error err = value(*e.args[0], scope, flags)) return err;
      if (Error err = value(*e.args[1], scope, flags)) return err;
      const Type& a = e.args[0]->type;
      const Type& b = e.args[1]->type;
      if (is_comparison(op)) return compare(*e.args[0], *e.args[1]);
      if (a.is(TypeKind::kLong) || b.is(TypeKind::kLong)) return make_error(kIllegalLong);
      if (op == "||") {
        // A NUMBER and a DATE give 40 + 9 = 49. The cap keeps the sum from going past the unknown
        // size when one side is already unknown.
        e.type = Type::of(TypeKind::kChar, std::min(char_size(a) + char_size(b), kCharSizeUnknown));
        return {};
      }
      const bool date_a = a.is(TypeKind::kDate), date_b = b.is(TypeKind::kDate);
      if (op == "+" && date_a && date_b) return make_error(kDatePlusDate);
      if ((op == "*" || op == "/") && (date_a || date_b)) return make_error(kInconsistentTypes);
      if (op == "-" && date_b && !date_a) return make_error(kInconsistentTypes);
      // A date may be combined with a number, a text or an unknown type, or with another date in a
      // subtraction.
      if ((date_a && !numberish(b) && !date_b) || (date_b && !numberish(a) && !date_a))
        return make_error(kInconsistentTypes);
      if (!date_a && !numberish(a)) return make_error(kInconsistentTypes);
      if (!date_b && !numberish(b)) return make_error(kInconsistentTypes);
      // By now the bad mixes are gone: HIREDATE + 30 has one date and gives a DATE, while HIREDATE
      // - HIREDATE has two and gives a NUMBER.
      e.type = Type::of((date_a != date_b) ? TypeKind::kDate : TypeKind::kNumber);
      return {};
    }
    case ExprKind::kFunction: return function(e, scope, flags);
    case ExprKind::kDecode:
    case ExprKind::kCase: {
      if (e.args.size() < 3) return make_error(kNotEnoughArguments);
      for (ExprPtr& a : e.args)
        if (Error err = value(*a, scope, inner)) return err;
      // Search values stand at the odd places. The bound i + 1 < size leaves out a default at the
      // end: of four arguments, place 1 is a search and place 3 the default.
      for (std::size_t i = 1; i + 1 < e.args.size(); i += 2)
        if (Error err = compare(*e.args[0], *e.args[i])) return err;
      // The result has the type of the first result (converted as Oracle
      // converts the others to it).
      e.type = e.args[2]->type;
      if (e.type.is(TypeKind::kNull)) e.type = Type::of(TypeKind::kChar, 0);
      if (e.type.is(TypeKind::kChar)) {
        std::int32_t size = 0;
        // An even count means there is a default. DECODE(X, 1, 'NO', 2, 'YES', 'MAYBE') has six
        // arguments: places 2 and 4 give 2 and 3, the default at place 5 gives 5, so the size is
        // 5.
        const std::size_t n = e.args.size();
        for (std::size_t i = 2; i < n; i += 2) size = std::max(size, char_size(e.args[i]->type));
        if (n % 2 == 0) size = std::max(size, char_size(e.args[n - 1]->type));
        // If every result is NULL the size is still 0, which would read as unknown, so 1 is used.
        e.type.size = size ? size : 1;
      }
      return {};
    }
    case ExprKind::kSubquery:
      if (Error err = subquery(*e.query, scope, true)) return err;
      e.type = e.query->columns.empty() ? Type{} : e.query->columns.front().type;
      return {};
    case ExprKind::kExists: return subquery(*e.query, scope, false);
    case ExprKind::kIn:
      if (e.args[0]->kind == ExprKind::kRow) {
        // (a, b) IN (SELECT x, y ...): each value against its column.
        if (!e.query) return make_error(kInvalidRelationalOperator);
        return row_against(e.args[0]->args, *e.query, scope, inner);
      }
      [[fallthrough]];
    case ExprKind::kQuantified:
      if (Error err = value(*e.args[0], scope, inner)) return err;
      // With a sub-query the value is compared with its single column; otherwise with each item of
      // the list.
      if (e.query) {
        if (Error err = subquery(*e.query, scope, true)) return err;
        Expr column_type;
        column_type.type = e.query->columns.empty() ? Type{} : e.query->columns.front().type;
        return compare(*e.args[0], column_type);
      }
      for (std::size_t i = 1; i < e.args.size(); ++i) {
        if (Error err = value(*e.args[i], scope, inner)) return err;
        if (Error err = compare(*e.args[0], *e.args[i])) return err;
      }
      return {};
    case ExprKind::kBetween:
    // These pass flags on unchanged, so unlike IN they accept a column marked (+).
    case ExprKind::kLike:
      for (ExprPtr& a : e.args)
        if (Error err = value(*a, scope, flags)) return err;
      for (std::size_t i = 1; i < e.args.size(); ++i)
        if (Error err = compare(*e.args[0], *e.args[i])) return err;
      return {};
    case ExprKind::kIsNull: return value(*e.args[0], scope, flags);
    case ExprKind::kRow: return make_error(kMissingRightParen);  // several values where one is wanted
    case ExprKind::kPrior:
      if (!(flags & kInConnectBy)) return make_error(kInvalidColumnName);
      // The bit is cleared for the operand, so a PRIOR inside a PRIOR is refused.
      if (Error err = value(*e.args[0], scope, flags & ~kInConnectBy)) return err;
      e.type = e.args[0]->type;
      return {};
    case ExprKind::kOuterMark:
      if (!(flags & kOuterMarkAllowed)) return make_error(kOuterJoinInOr);
      if (Error err = column(*e.args[0], scope)) return err;
      // The mark must belong to a table of this block's own FROM clause, as that is the join it
      // changes.
      if (e.args[0]->binding.levels != 0) return make_error(kInvalidColumnName);
      e.type = e.args[0]->type;
      return {};
    // Made by the lowering, which runs after the binder, so there are no names to resolve.
    case ExprKind::kDateAdd:
    case ExprKind::kDateDiff:
    case ExprKind::kToDate:
      return {};
  }
  return {};
}

}  // namespace

Error bind(Statement& statement, Catalog& catalog) { return Binder(catalog, statement.view).statement(statement); }

}  // namespace kepla::engine::dialect
