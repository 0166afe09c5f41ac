#include "engine/dialect/lower.h"

#include <algorithm>
#include <functional>

#include "engine/dialect/functions.h"
#include "engine/errors.h"

namespace kepla::engine::dialect {

namespace {

bool is_comparison(const std::string& op) {
  return op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=";
}

ExprPtr make(ExprKind kind, Type type) {
  auto e = std::make_unique<Expr>();
  e->kind = kind;
  e->type = type;
  return e;
}

// A text literal or a placeholder that stands where a DATE is compared
// becomes kToDate.
void date_literal(const Expr& other, ExprPtr& operand) {
  if (!other.type.is(TypeKind::kDate)) return;
  if (operand->kind != ExprKind::kString && operand->kind != ExprKind::kPlaceholder) return;
  ExprPtr wrapped = make(ExprKind::kToDate, Type::of(TypeKind::kDate));
  wrapped->token_begin = operand->token_begin;
  wrapped->token_end = operand->token_end;
  wrapped->args.push_back(std::move(operand));
  operand = std::move(wrapped);
}

Error lower_query(Query& q);

// Lowers e's own form after its operands.
Error lower_expr(ExprPtr& e) {
  for (ExprPtr& a : e->args)
    if (Error err = lower_expr(a)) return err;
  if (e->query)
    if (Error err = lower_query(*e->query)) return err;
  Expr& x = *e;
  switch (x.kind) {
    case ExprKind::kDecode:
      x.kind = ExprKind::kCase;
      for (std::size_t i = 1; i + 1 < x.args.size(); i += 2) date_literal(*x.args[0], x.args[i]);
      break;
    case ExprKind::kBinary: {
      if (is_comparison(x.text)) {
        date_literal(*x.args[0], x.args[1]);
        date_literal(*x.args[1], x.args[0]);
        break;
      }
      if (x.text != "+" && x.text != "-") break;
      const bool date_a = x.args[0]->type.is(TypeKind::kDate), date_b = x.args[1]->type.is(TypeKind::kDate);
      if (!date_a && !date_b) break;
      if (date_a && date_b) {
        x.kind = ExprKind::kDateDiff;
        break;
      }
      if (date_b) std::swap(x.args[0], x.args[1]);
      if (x.text == "-") {
        ExprPtr negated = make(ExprKind::kUnary, Type::of(TypeKind::kNumber));
        negated->text = "-";
        negated->args.push_back(std::move(x.args[1]));
        x.args[1] = std::move(negated);
      }
      x.kind = ExprKind::kDateAdd;
      break;
    }
    case ExprKind::kBetween:
    case ExprKind::kIn:
      for (std::size_t i = 1; i < x.args.size(); ++i) date_literal(*x.args[0], x.args[i]);
      break;
    case ExprKind::kFunction:
      // NVL, GREATEST and LEAST take the others in the first one's type.
      if (const FunctionInfo* f = find_function(x.text); f && f->result == ResultRule::kArgument && !f->group)
        for (std::size_t i = 1; i < x.args.size(); ++i) date_literal(*x.args[0], x.args[i]);
      break;
    default: break;
  }
  return {};
}

// Splits a condition into its top-level AND operands.
void conjuncts(ExprPtr e, std::vector<ExprPtr>& out) {
  if (e->kind == ExprKind::kBinary && e->text == "AND") {
    conjuncts(std::move(e->args[0]), out);
    conjuncts(std::move(e->args[1]), out);
    return;
  }
  out.push_back(std::move(e));
}

ExprPtr join_conjuncts(std::vector<ExprPtr>& parts) {
  ExprPtr out;
  for (ExprPtr& p : parts) {
    if (!out) {
      out = std::move(p);
      continue;
    }
    ExprPtr both = make(ExprKind::kBinary, Type{});
    both->text = "AND";
    both->args.push_back(std::move(out));
    both->args.push_back(std::move(p));
    out = std::move(both);
  }
  parts.clear();
  return out;
}

// Visits every node of e outside its sub-queries.
void visit(Expr& e, const std::function<void(Expr&)>& f) {
  f(e);
  for (ExprPtr& a : e.args) visit(*a, f);
}

// Removes the (+) marks of e, returning the references they named.
void unmark(ExprPtr& e, std::vector<TableRef*>& marked) {
  for (ExprPtr& a : e->args) unmark(a, marked);
  if (e->kind == ExprKind::kOuterMark) {
    marked.push_back(e->args[0]->binding.ref);
    ExprPtr column = std::move(e->args[0]);
    e = std::move(column);
  }
}

Error outer_joins(Select& s) {
  s.join_order.clear();
  std::vector<int> depends(s.from.size(), -1);
  if (s.where) {
    std::vector<ExprPtr> parts, kept;
    conjuncts(std::move(s.where), parts);
    for (ExprPtr& part : parts) {
      std::vector<TableRef*> marked;
      unmark(part, marked);
      if (marked.empty()) {
        kept.push_back(std::move(part));
        continue;
      }
      TableRef* outer = marked.front();
      for (TableRef* m : marked)
        if (m != outer) return make_error(kOuterJoinOnePredicate);
      const int outer_index = static_cast<int>(outer - s.from.data());
      Error failure;
      visit(*part, [&](Expr& x) {
        if ((x.kind != ExprKind::kColumn && x.kind != ExprKind::kRowid) || x.binding.levels != 0 ||
            x.binding.ref == outer)
          return;
        const int other = static_cast<int>(x.binding.ref - s.from.data());
        int& d = depends[static_cast<std::size_t>(outer_index)];
        if (d >= 0 && d != other) failure = make_error(kOuterJoinedToOne);
        d = other;
      });
      if (failure) return failure;
      outer->outer = true;
      outer->on.push_back(std::move(part));
    }
    s.where = join_conjuncts(kept);
  }
  // Inner references first, in FROM order; then each outer-joined one once
  // the one it depends on is placed.
  std::vector<bool> placed(s.from.size(), false);
  for (std::size_t i = 0; i < s.from.size(); ++i)
    if (!s.from[i].outer) {
      s.join_order.push_back(static_cast<int>(i));
      placed[i] = true;
    }
  while (s.join_order.size() < s.from.size()) {
    bool progress = false;
    for (std::size_t i = 0; i < s.from.size(); ++i) {
      if (placed[i] || (depends[i] >= 0 && !placed[static_cast<std::size_t>(depends[i])])) continue;
      s.join_order.push_back(static_cast<int>(i));
      placed[i] = true;
      progress = true;
    }
    if (!progress) return make_error(kOuterJoinedToEachOther);
  }
  if (!s.from.empty() && s.from[static_cast<std::size_t>(s.join_order.front())].outer)
    return make_error(kOuterJoinedToEachOther);
  return {};
}

bool mentions_rownum(const Expr& e) {
  if (e.kind == ExprKind::kPseudo && e.text == "ROWNUM") return true;
  for (const ExprPtr& a : e.args)
    if (mentions_rownum(*a)) return true;
  return false;
}

bool is_rownum(const Expr& e) { return e.kind == ExprKind::kPseudo && e.text == "ROWNUM"; }

// A value a condition on ROWNUM may compare with: one that does not change
// from row to row (a literal or a placeholder, with a sign).
bool fixed_value(const Expr& e) {
  if (e.kind == ExprKind::kUnary && e.text != "NOT") return fixed_value(*e.args[0]);
  return e.kind == ExprKind::kNumber || e.kind == ExprKind::kPlaceholder;
}

ExprPtr copy_fixed(const Expr& e) {
  ExprPtr out = make(e.kind, e.type);
  out->text = e.text;
  out->parameter = e.parameter;
  out->token_begin = e.token_begin;
  out->token_end = e.token_end;
  for (const ExprPtr& a : e.args) out->args.push_back(copy_fixed(*a));
  return out;
}

ExprPtr compare(const char* op, ExprPtr left, ExprPtr right) {
  ExprPtr e = make(ExprKind::kBinary, Type{});
  e->text = op;
  e->args.push_back(std::move(left));
  e->args.push_back(std::move(right));
  return e;
}

ExprPtr number(const char* text) {
  ExprPtr e = make(ExprKind::kNumber, Type::of(TypeKind::kNumber));
  e->text = text;
  return e;
}

ExprPtr rownum() {
  ExprPtr e = make(ExprKind::kPseudo, Type::of(TypeKind::kNumber));
  e->text = "ROWNUM";
  return e;
}

// ROWNUM counts the rows that passed so far, the row being tested
// included: a condition that fails for row k fails for every later row,
// as the count stays at k. So the rows that pass are the first k - 1 of
// those that pass the other conditions, k the first number for which the
// condition fails. Each form below says which numbers pass, in terms of
// the row's number among all rows.
Error rownum_condition(ExprPtr condition, std::vector<ExprPtr>& out) {
  Expr& c = *condition;
  if (c.kind == ExprKind::kBetween && !c.negated && is_rownum(*c.args[0]) && fixed_value(*c.args[1]) &&
      fixed_value(*c.args[2])) {
    out.push_back(compare(">=", number("1"), copy_fixed(*c.args[1])));
    out.push_back(compare("<=", rownum(), copy_fixed(*c.args[2])));
    return {};
  }
  if (c.kind != ExprKind::kBinary || !is_comparison(c.text)) return make_error(kFeatureNotEnabled, "this condition on ROWNUM");
  std::string op = c.text;
  ExprPtr value;
  if (is_rownum(*c.args[0]) && fixed_value(*c.args[1])) {
    value = std::move(c.args[1]);
  } else if (is_rownum(*c.args[1]) && fixed_value(*c.args[0])) {
    value = std::move(c.args[0]);
    op = op == "<" ? ">" : op == ">" ? "<" : op == "<=" ? ">=" : op == ">=" ? "<=" : op;
  } else {
    return make_error(kFeatureNotEnabled, "this condition on ROWNUM");
  }
  if (op == "<" || op == "<=") {
    out.push_back(compare(op == "<" ? "<" : "<=", rownum(), std::move(value)));
  } else if (op == ">" || op == ">=") {
    // Passes the first row only if it passes all: 1 > n (1 >= n).
    out.push_back(compare(op == ">" ? ">" : ">=", number("1"), std::move(value)));
  } else if (op == "=") {
    // Only the first row, and only when n is 1.
    out.push_back(compare("=", rownum(), number("1")));
    out.push_back(compare("=", std::move(value), number("1")));
  } else {
    // <> n: the rows before the n-th, or all when no row number is n.
    ExprPtr before = compare("<", rownum(), copy_fixed(*value));
    ExprPtr never = compare("<", copy_fixed(*value), number("1"));
    ExprPtr either = compare("OR", std::move(before), std::move(never));
    ExprPtr fraction = make(ExprKind::kFunction, Type::of(TypeKind::kNumber));
    fraction->text = "TRUNC";
    fraction->args.push_back(copy_fixed(*value));
    out.push_back(compare("OR", std::move(either), compare("<>", std::move(value), std::move(fraction))));
  }
  return {};
}

Error rownum_conditions(Select& s) {
  if (!s.uses_rownum || !s.where) return {};
  std::vector<ExprPtr> parts, kept;
  conjuncts(std::move(s.where), parts);
  for (ExprPtr& part : parts) {
    if (!mentions_rownum(*part)) {
      kept.push_back(std::move(part));
      continue;
    }
    if (Error e = rownum_condition(std::move(part), s.rownum_conditions)) return e;
  }
  s.where = join_conjuncts(kept);
  return {};
}

Error lower_select(Select& s) {
  for (TableRef& ref : s.from)
    if (ref.subquery)
      if (Error e = lower_query(*ref.subquery)) return e;
  for (SelectItem& item : s.items)
    if (Error e = lower_expr(item.expr)) return e;
  for (ExprPtr* e : {&s.where, &s.start_with, &s.connect_by, &s.having})
    if (*e)
      if (Error err = lower_expr(*e)) return err;
  for (ExprPtr& g : s.group_by)
    if (Error e = lower_expr(g)) return e;
  if (Error e = outer_joins(s)) return e;
  return rownum_conditions(s);
}

Error lower_query(Query& q) {
  for (auto& block : q.blocks)
    if (Error e = lower_select(*block)) return e;
  for (OrderItem& item : q.order_by)
    if (!item.position)
      if (Error e = lower_expr(item.expr)) return e;
  return {};
}

}  // namespace

Error lower(Statement& s) {
  if (s.query)
    if (Error e = lower_query(*s.query)) return e;
  for (ExprPtr& v : s.values)
    if (Error e = lower_expr(v)) return e;
  for (Assignment& a : s.assignments)
    if (Error e = lower_expr(a.value)) return e;
  if (s.where)
    if (Error e = lower_expr(s.where)) return e;
  return {};
}

}  // namespace kepla::engine::dialect
