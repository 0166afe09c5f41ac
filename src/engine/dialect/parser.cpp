/*
 * Reads one statement, or one view query, from a range of tokens into the syntax tree by recursive
 * descent. The two entry points first check the parentheses and characters of the range, then run
 * the parser over it, and last number the placeholders. All the reading functions share one
 * position in the tokens and hand back an Error that is empty on success; the first failure goes
 * straight up to the caller. Expressions go down one function for each level of precedence, from
 * OR to single operands, and return to the top inside parentheses. Two limits keep the depth
 * bounded: one on the parser's own recursion, one on the height of the tree it builds.
 */
#include "engine/dialect/parser.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <string_view>

#include "engine/errors.h"
#include "engine/dialect/names.h"
#include "engine/dialect/token_cursor.h"

namespace kepla::engine::dialect {

namespace {

// The text Oracle shows as the name of a select-list item that is not a
// plain column: its tokens in capitals, a blank only between two words.
std::string item_text(const std::vector<Token>& t, std::size_t b, std::size_t e) {
  // Spacing in the source is lost: "nvl( comm , 0 )" becomes "NVL(COMM,0)", while "COUNT(DISTINCT
  // JOB)" keeps the blank between its two words.
  std::string out;
  auto wordish = [](const Token& k) {
    return k.kind == TokenKind::kWord || k.kind == TokenKind::kNumber || k.kind == TokenKind::kQuotedName ||
           k.kind == TokenKind::kPlaceholder;
  };
  for (std::size_t i = b; i < e; ++i) {
    if (i > b && wordish(t[i]) && wordish(t[i - 1])) out += ' ';
    switch (t[i].kind) {
      case TokenKind::kString: {
        out += '\'';
        // The literal is written as source again, so a quote inside it is doubled.
        for (char ch : t[i].text) out += ch == '\'' ? std::string("''") : std::string(1, ch);
        out += '\'';
        break;
      }
      case TokenKind::kQuotedName: out += t[i].text; break;
      case TokenKind::kPlaceholder: out += ":" + t[i].upper; break;
      default: out += t[i].upper;
    }
  }
  return out;
}

// Each reading function starts at the first token of its part and leaves i_ on the first token
// after it. After an error i_ and the output may be halfway, so the parse can't go on from there.
class Parser : private TokenCursor {
 public:
  Parser(const std::vector<Token>& tokens, std::size_t begin, std::size_t end) : TokenCursor(tokens, begin, end) {}

  Error statement(Statement& out);
  Error view_query(Statement& out);

 private:
  // A name that may stand as an alias here (not a reserved word).
  bool alias_next() const {
    // Refusing reserved words is what ends a select item or a table name: the keyword of the next
    // clause stays unread instead of becoming an alias.
    const Token& k = peek();
    return k.kind == TokenKind::kQuotedName || (k.kind == TokenKind::kWord && !reserved_word(k.upper));
  }

  Error query(std::unique_ptr<Query>& out);
  Error select_block(std::unique_ptr<Select>& out);
  Error select_item(SelectItem& out);
  Error table_ref(TableRef& out, bool allow_alias);
  Error order_by(std::vector<OrderItem>& out);
  // Conditions are read through here. Places that take a plain value, such as select items, list
  // elements and sort keys, call sum() instead, which stops before a comparison, AND or OR.
  Error expression(ExprPtr& out) { return disjunction(out); }
  Error disjunction(ExprPtr& out);
  Error conjunction(ExprPtr& out);
  Error negation(ExprPtr& out);
  Error comparison(ExprPtr& out);
  Error quantified(ExprPtr& out, const std::string& op, std::size_t left);
  Error sum(ExprPtr& out);
  Error product(ExprPtr& out);
  Error signed_operand(ExprPtr& out);
  Error primary(ExprPtr& out);
  Error name_expression(ExprPtr& out);
  Error arguments(Expr& call);
  Error subquery_in_parentheses(std::unique_ptr<Query>& out);
  Error expression_list(std::vector<ExprPtr>& out);

  // The token range is half-open and starts out empty; whoever completes the node must set
  // token_end.
  ExprPtr node(ExprKind kind, std::size_t begin) {
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    e->token_begin = begin;
    e->token_end = begin;
    return e;
  }
  // Takes over both operands, so a caller that passes std::move(out) has a null out until it
  // assigns the result. The range runs from the left operand's first token to the right one's end.
  ExprPtr binary(std::string op, ExprPtr left, ExprPtr right) {
    auto e = node(ExprKind::kBinary, left->token_begin);
    e->text = std::move(op);
    e->token_end = right->token_end;
    e->args.push_back(std::move(left));
    e->args.push_back(std::move(right));
    return e;
  }
  // Sets e's height from its operands; ORA-00439 past kMaxNesting.
  static Error grown(Expr& e) {
    // Needed beside Nesting because chains such as a + b + c are read by a loop: the tree gets one
    // level higher with each operator while depth_ stays the same. A sub-query is not among args
    // and adds nothing here; query() limits it through depth_.
    for (const ExprPtr& a : e.args) e.height = std::max(e.height, a->height + 1);
    if (e.height > kMaxNesting) return make_error(kFeatureNotEnabled, "expressions nested this deep");
    return {};
  }
  // Counts one level of the parser's own recursion while it lives.
  struct Nesting {
    // Bound to a local variable, it gives the level back on every return, errors included. Each
    // way the parser can call itself again passes through query(), negation() or signed_operand(),
    // which hold one; a new recursive path needs one too.
    explicit Nesting(int& depth) : depth_(depth) { ++depth_; }
    ~Nesting() { --depth_; }
    bool too_deep() const { return depth_ > kMaxNesting; }
    int& depth_;
  };
  Error insert(Statement& out);
  Error update_or_delete(Statement& out, bool update);

  int depth_ = 0;
};

Error Parser::statement(Statement& out) {
  // Only looks at SELECT, because query() expects to find the word itself. The other verbs are
  // consumed here.
  if (peek().is_word("SELECT")) {
    out.kind = StatementKind::kSelect;
    if (Error e = query(out.query)) return e;
  } else if (word("INSERT")) {
    out.kind = StatementKind::kInsert;
    if (Error e = insert(out)) return e;
  } else if (word("UPDATE")) {
    out.kind = StatementKind::kUpdate;
    if (Error e = update_or_delete(out, true)) return e;
  } else if (word("DELETE")) {
    out.kind = StatementKind::kDelete;
    if (Error e = update_or_delete(out, false)) return e;
  } else {
    return make_error(kInvalidSql);
  }
  // Whatever the grammar did not take is an error. This also catches a second comparison as in "a
  // = b = c", where "= c" is left over.
  if (!at_end()) return make_error(kNotProperlyEnded);
  return {};
}

Error Parser::view_query(Statement& out) {
  if (!peek().is_word("SELECT")) return make_error(kMissingSelect);
  out.kind = StatementKind::kSelect;
  if (Error e = query(out.query)) return e;
  if (!at_end()) return make_error(kNotProperlyEnded);
  return {};
}

Error Parser::query(std::unique_ptr<Query>& out) {
  const Nesting nesting(depth_);
  if (nesting.too_deep()) return make_error(kFeatureNotEnabled, "expressions nested this deep");
  out = std::make_unique<Query>();
  // The blocks are kept as a flat list without precedence: operators[n] stands between blocks[n]
  // and blocks[n + 1], so there is one block more than operators.
  while (true) {
    if (!peek().is_word("SELECT")) return make_error(kMissingSelect);
    std::unique_ptr<Select> block;
    if (Error e = select_block(block)) return e;
    out->blocks.push_back(std::move(block));
    if (word("UNION")) {
      out->operators.push_back(word("ALL") ? SetOperator::kUnionAll : SetOperator::kUnion);
    } else if (word("INTERSECT")) {
      out->operators.push_back(SetOperator::kIntersect);
    } else if (word("MINUS")) {
      out->operators.push_back(SetOperator::kMinus);
    } else {
      break;
    }
  }
  // Read after the last block, so ORDER BY belongs to the whole query and not to that block.
  if (peek().is_word("ORDER")) {
    ++i_;
    if (!word("BY")) return make_error(kMissingKeyword);
    if (Error e = order_by(out->order_by)) return e;
  }
  return {};
}

Error Parser::select_block(std::unique_ptr<Select>& out) {
  out = std::make_unique<Select>();
  Select& s = *out;
  // The caller has already seen the word, so the result needs no check.
  word("SELECT");
  if (word("DISTINCT") || word("UNIQUE")) s.distinct = true;
  else word("ALL");
  do {
    SelectItem item;
    if (Error e = select_item(item)) return e;
    s.items.push_back(std::move(item));
  } while (punct(","));
  // A * without a qualifier stands alone in the list.
  if (s.items.size() > 1)
    for (const SelectItem& item : s.items)
      if (item.star && item.star_qualifier.empty()) return make_error(kFromNotFound);
  if (!word("FROM")) return make_error(kFromNotFound);
  do {
    TableRef ref;
    if (Error e = table_ref(ref, true)) return e;
    s.from.push_back(std::move(ref));
  } while (punct(","));
  if (word("WHERE"))
    if (Error e = expression(s.where)) return e;
  // START WITH and CONNECT BY, in either order.
  for (int clause = 0; clause < 2; ++clause) {
    // Two passes allow each clause once in either order: with CONNECT BY first, pass 0 reads it
    // and pass 1 reads START WITH. A repeated clause stays unread and makes the caller fail.
    if (!s.start_with && peek().is_word("START")) {
      ++i_;
      if (!word("WITH")) return make_error(kMissingKeyword);
      if (Error e = expression(s.start_with)) return e;
    } else if (!s.connect_by && peek().is_word("CONNECT")) {
      ++i_;
      if (!word("BY")) return make_error(kMissingKeyword);
      if (Error e = expression(s.connect_by)) return e;
    }
  }
  // START WITH has no meaning without CONNECT BY, while CONNECT BY may stand alone.
  if (s.start_with && !s.connect_by) return make_error(kMissingKeyword);
  if (peek().is_word("GROUP")) {
    ++i_;
    if (!word("BY")) return make_error(kMissingKeyword);
    if (Error e = expression_list(s.group_by)) return e;
  }
  if (word("HAVING"))
    if (Error e = expression(s.having)) return e;
  return {};
}

Error Parser::select_item(SelectItem& out) {
  // Kept for the name: both the check for an opening parenthesis and item_text() need the item's
  // first token.
  const std::size_t begin = i_;
  if (punct("*")) {
    out.star = true;
    return {};
  }
  // t.* and owner.t.*
  if ((peek().kind == TokenKind::kWord || peek().kind == TokenKind::kQuotedName) && peek(1).is_punct(".")) {
    std::size_t ahead = 2;
    if ((peek(2).kind == TokenKind::kWord || peek(2).kind == TokenKind::kQuotedName) && peek(3).is_punct("."))
      ahead = 4;
    // For "t.*" the star is at 2 and the qualifier at 0; for "owner.t.*" they are at 4 and 2, and
    // the owner is dropped. Without a star i_ has not moved, and the item is read as an
    // expression.
    if (peek(ahead).is_punct("*")) {
      if (Error e = read_name(peek(ahead - 2), kInvalidColumnName, out.star_qualifier)) return e;
      out.star = true;
      i_ += ahead + 1;
      return {};
    }
  }
  if (Error e = sum(out.expr)) return e;
  // Taken before the alias is read, so that the alias does not become part of the item's text.
  const std::size_t expr_end = i_;
  if (word("AS")) {
    if (Error e = read_name(peek(), kMissingExpression, out.alias)) return e;
    ++i_;
  } else if (alias_next()) {
    if (Error e = read_name(peek(), kInvalidColumnName, out.alias)) return e;
    ++i_;
  }
  const Expr& x = *out.expr;
  // "E.ENAME" is named ENAME, by its last part. A group keeps the kind of the node inside it, so
  // only the token tells "(ENAME)" apart; it falls through to the text and is named "(ENAME)".
  if (!out.alias.empty()) out.name = out.alias;
  else if (x.kind == ExprKind::kColumn && !t_[begin].is_punct("(")) out.name = x.parts.back();
  else if (x.kind == ExprKind::kRowid && !t_[begin].is_punct("(")) out.name = "ROWID";
  else if (x.kind == ExprKind::kSequence && !t_[begin].is_punct("(")) out.name = x.text;
  else out.name = item_text(t_, begin, expr_end);
  return {};
}

Error Parser::table_ref(TableRef& out, bool allow_alias) {
  if (peek().is_punct("(")) {
    ++i_;
    if (!peek().is_word("SELECT")) return make_error(kInvalidTableName);
    // A sub-query leaves name and owner empty; callers tell the two forms apart by out.subquery.
    if (Error e = query(out.subquery)) return e;
    if (!punct(")")) return make_error(kMissingRightParen);
  } else {
    const Token& first = peek();
    if (first.kind == TokenKind::kWord && reserved_word(first.upper)) return make_error(kInvalidTableName);
    if (Error e = read_name(first, kInvalidTableName, out.name)) return e;
    ++i_;
    if (peek().is_punct(".")) {
      ++i_;
      // The first name turns out to be the owner only when a point follows, so it moves over and
      // name is read again.
      out.owner = out.name;
      if (Error e = read_name(peek(), kInvalidTableName, out.name)) return e;
      ++i_;
    }
  }
  // INSERT passes false, so the word after its table is left for the clauses that follow.
  if (allow_alias && alias_next()) {
    if (Error e = read_name(peek(), kInvalidTableName, out.alias)) return e;
    ++i_;
  }
  return {};
}

Error Parser::order_by(std::vector<OrderItem>& out) {
  do {
    OrderItem item;
    if (Error e = sum(item.expr)) return e;
    // Ascending is the default, so ASC is read and leaves no trace.
    if (word("DESC")) item.descending = true;
    else word("ASC");
    out.push_back(std::move(item));
  } while (punct(","));
  return {};
}

Error Parser::expression_list(std::vector<ExprPtr>& out) {
  do {
    // Appends to out without clearing it, which IN relies on to keep its tested value in front. At
    // least one element is needed: for "()" the operand reader reports a missing expression.
    ExprPtr e;
    if (Error err = sum(e)) return err;
    out.push_back(std::move(e));
  } while (punct(","));
  return {};
}

Error Parser::disjunction(ExprPtr& out) {
  if (Error e = conjunction(out)) return e;
  // Groups from the left: a OR b OR c is (a OR b) OR c. Since the operands are whole conjunctions,
  // AND binds tighter.
  while (word("OR")) {
    ExprPtr right;
    if (Error e = conjunction(right)) return e;
    out = binary("OR", std::move(out), std::move(right));
    if (Error e = grown(*out)) return e;
  }
  return {};
}

Error Parser::conjunction(ExprPtr& out) {
  if (Error e = negation(out)) return e;
  while (word("AND")) {
    ExprPtr right;
    if (Error e = negation(right)) return e;
    out = binary("AND", std::move(out), std::move(right));
    if (Error e = grown(*out)) return e;
  }
  return {};
}

Error Parser::negation(ExprPtr& out) {
  const std::size_t begin = i_;
  // NOT takes a whole comparison, so NOT a = b is NOT (a = b). The recursion allows NOT NOT a, and
  // Nesting limits its length.
  if (word("NOT")) {
    const Nesting nesting(depth_);
    if (nesting.too_deep()) return make_error(kFeatureNotEnabled, "expressions nested this deep");
    ExprPtr operand;
    if (Error e = negation(operand)) return e;
    out = node(ExprKind::kUnary, begin);
    out->text = "NOT";
    out->token_end = operand->token_end;
    out->args.push_back(std::move(operand));
    return grown(*out);
  }
  return comparison(out);
}

Error Parser::comparison(ExprPtr& out) {
  // Remembered so that quantified() can go back and read the left side again for each value of its
  // list.
  const std::size_t left = i_;
  if (Error e = sum(out)) return e;
  const std::size_t begin = out->token_begin;
  static constexpr std::string_view kComparisons[] = {"=", "<>", "!=", "^=", "<", ">", "<=", ">="};
  for (std::string_view op : kComparisons) {
    if (peek().is_punct(op)) {
      ++i_;
      // The three spellings of "not equal" become one, so later code has only "<>" to handle.
      const std::string written = op == "!=" || op == "^=" ? "<>" : std::string(op);
      if ((peek().is_word("ANY") || peek().is_word("SOME") || peek().is_word("ALL")) && peek(1).is_punct("("))
        return quantified(out, written, left);
      ExprPtr right;
      if (Error e = sum(right)) return e;
      out = binary(written, std::move(out), std::move(right));
      return grown(*out);
    }
  }
  if (word("IS")) {
    bool negated = word("NOT");
    if (!word("NULL")) return make_error(kInvalidRelationalOperator);
    auto e = node(ExprKind::kIsNull, begin);
    e->negated = negated;
    e->token_end = i_;
    e->args.push_back(std::move(out));
    out = std::move(e);
    return grown(*out);
  }
  bool negated = false;
  // NOT is consumed only when LIKE, BETWEEN or IN follows; a NOT before anything else is left to
  // the caller.
  if (peek().is_word("NOT") && (peek(1).is_word("LIKE") || peek(1).is_word("BETWEEN") || peek(1).is_word("IN"))) {
    ++i_;
    negated = true;
  }
  if (word("LIKE")) {
    // args holds the value, the pattern and, only with ESCAPE, the escape character, so its size
    // tells whether one was given.
    auto e = node(ExprKind::kLike, begin);
    e->negated = negated;
    e->args.push_back(std::move(out));
    ExprPtr pattern;
    if (Error err = sum(pattern)) return err;
    e->args.push_back(std::move(pattern));
    if (word("ESCAPE")) {
      ExprPtr escape;
      if (Error err = sum(escape)) return err;
      e->args.push_back(std::move(escape));
    }
    e->token_end = i_;
    out = std::move(e);
    return grown(*out);
  }
  if (word("BETWEEN")) {
    auto e = node(ExprKind::kBetween, begin);
    e->negated = negated;
    e->args.push_back(std::move(out));
    ExprPtr low, high;
    // The bounds are read by sum(), which stops at AND. Reading them as conditions would swallow
    // it: in "SAL BETWEEN 1 AND 2 AND X = 3" the first AND belongs here and the second goes to
    // conjunction().
    if (Error err = sum(low)) return err;
    if (!word("AND")) return make_error(kMissingKeyword);
    if (Error err = sum(high)) return err;
    e->args.push_back(std::move(low));
    e->args.push_back(std::move(high));
    e->token_end = i_;
    out = std::move(e);
    return grown(*out);
  }
  if (word("IN")) {
    // args[0] is the tested value. The set is either query or args from 1 on, not both.
    auto e = node(ExprKind::kIn, begin);
    e->negated = negated;
    e->args.push_back(std::move(out));
    if (!punct("(")) return make_error(kMissingLeftParen);
    if (peek().is_word("SELECT")) {
      if (Error err = query(e->query)) return err;
    } else if (Error err = expression_list(e->args)) {
      return err;
    }
    if (!punct(")")) return make_error(kMissingRightParen);
    e->token_end = i_;
    out = std::move(e);
    return grown(*out);
  }
  if (negated) return make_error(kInvalidRelationalOperator);
  return {};
}

// x op ANY (a, b, ...) is (x op a) OR (x op b) ..., and ALL the same with
// AND, each comparison with its own reading of x (tokens [left, i_) before
// op), so that each is bound and converted as a comparison is. Over a
// sub-query, = ANY is IN and <> ALL is NOT IN, the others kQuantified.
Error Parser::quantified(ExprPtr& out, const std::string& op, std::size_t left) {
  // The operator has been consumed and stands at i_ - 1, so x covers [left, left_end).
  [[maybe_unused]] const std::size_t left_end = i_ - 1;  // checked by an assert
  const bool all = word("ALL");
  // word() has stepped past ALL; ANY and SOME are skipped here and mean the same from now on.
  if (!all) ++i_;
  const std::size_t begin = out->token_begin;
  punct("(");
  if (peek().is_word("SELECT")) {
    // "= ANY" gives kIn, and "<> ALL" gives kIn with negated set. The other forms keep their
    // operator in text and ALL or ANY in parts.
    const bool in = (op == "=" && !all) || (op == "<>" && all);
    auto e = node(in ? ExprKind::kIn : ExprKind::kQuantified, begin);
    e->negated = in && all;
    if (!in) {
      e->text = op;
      e->parts.push_back(all ? "ALL" : "ANY");
    }
    e->args.push_back(std::move(out));
    if (Error err = query(e->query)) return err;
    if (!punct(")")) return make_error(kMissingRightParen);
    e->token_end = i_;
    out = std::move(e);
    return grown(*out);
  }
  std::vector<ExprPtr> items;
  if (Error e = expression_list(items)) return e;
  if (!punct(")")) return make_error(kMissingRightParen);
  // Rereading x moves i_ back to left, so the end of the list must be saved before the loop and
  // restored after it.
  const std::size_t end = i_;
  ExprPtr chain;
  for (ExprPtr& item : items) {
    ExprPtr subject;
    // The first comparison takes the x already read, which leaves out null; each later one parses
    // x anew, since a node has a single owner. "SAL > ALL (10, 20)" thus becomes SAL > 10 AND SAL
    // > 20 with two separate SAL nodes.
    if (!out) {
      i_ = left;
      if (Error e = sum(subject)) return e;
      assert(i_ == left_end);  // the same tokens read the same way
    }
    ExprPtr test = binary(op, out ? std::move(out) : std::move(subject), std::move(item));
    if (Error e = grown(*test)) return e;
    chain = chain ? binary(all ? "AND" : "OR", std::move(chain), std::move(test)) : std::move(test);
    if (Error e = grown(*chain)) return e;
  }
  i_ = end;
  out = std::move(chain);
  return {};
}

Error Parser::sum(ExprPtr& out) {
  if (Error e = product(out)) return e;
  // The three operators share one level and group from the left: 1 - 2 - 3 is (1 - 2) - 3, and a
  // || b + c is (a || b) + c.
  while (peek().is_punct("+") || peek().is_punct("-") || peek().is_punct("||")) {
    std::string op = peek().text;
    ++i_;
    ExprPtr right;
    if (Error e = product(right)) return e;
    out = binary(op, std::move(out), std::move(right));
    if (Error e = grown(*out)) return e;
  }
  return {};
}

Error Parser::product(ExprPtr& out) {
  if (Error e = signed_operand(out)) return e;
  // The operands are signed ones, so a sign binds tighter than the operator: -a * b is (-a) * b.
  while (peek().is_punct("*") || peek().is_punct("/")) {
    std::string op = peek().text;
    ++i_;
    ExprPtr right;
    if (Error e = signed_operand(right)) return e;
    out = binary(op, std::move(out), std::move(right));
    if (Error e = grown(*out)) return e;
  }
  return {};
}

Error Parser::signed_operand(ExprPtr& out) {
  const std::size_t begin = i_;
  // Held while the operand is read, so each open parenthesis or nested function call counts as a
  // level.
  const Nesting nesting(depth_);
  if (nesting.too_deep()) return make_error(kFeatureNotEnabled, "expressions nested this deep");
  if (peek().is_punct("-") || peek().is_punct("+")) {
    std::string op = peek().text;
    ++i_;
    ExprPtr operand;
    if (Error e = signed_operand(operand)) return e;
    out = node(ExprKind::kUnary, begin);
    out->text = op;
    out->token_end = operand->token_end;
    out->args.push_back(std::move(operand));
    return grown(*out);
  }
  // PRIOR covers one operand only: "PRIOR EMPNO = MGR" compares PRIOR EMPNO with MGR, and "PRIOR A
  // + 1" is (PRIOR A) + 1.
  if (word("PRIOR")) {
    ExprPtr operand;
    if (Error e = signed_operand(operand)) return e;
    out = node(ExprKind::kPrior, begin);
    out->token_end = operand->token_end;
    out->args.push_back(std::move(operand));
    return grown(*out);
  }
  return primary(out);
}

Error Parser::subquery_in_parentheses(std::unique_ptr<Query>& out) {
  if (!punct("(")) return make_error(kMissingLeftParen);
  if (Error e = query(out)) return e;
  if (!punct(")")) return make_error(kMissingRightParen);
  return {};
}

Error Parser::primary(ExprPtr& out) {
  const std::size_t begin = i_;
  const Token& k = peek();
  switch (k.kind) {
    case TokenKind::kNumber:
      out = node(ExprKind::kNumber, begin);
      out->text = k.text;
      ++i_;
      break;
    case TokenKind::kString:
      // Oracle treats a text literal without characters as NULL, so it gets the same kind as the
      // word NULL.
      out = node(k.text.empty() ? ExprKind::kNull : ExprKind::kString, begin);
      out->text = k.text;
      ++i_;
      break;
    case TokenKind::kPlaceholder:
      out = node(ExprKind::kPlaceholder, begin);
      // The name keeps its leading zeros here; placeholder_place() drops them when it looks the
      // name up.
      out->text = k.upper;
      ++i_;
      break;
    case TokenKind::kPunct:
      if (!k.is_punct("(")) return make_error(kMissingExpression);
      // The word after the parenthesis decides between a scalar sub-query and a group. A group may
      // hold a whole condition, so expression() reads it.
      if (peek(1).is_word("SELECT")) {
        out = node(ExprKind::kSubquery, begin);
        if (Error e = subquery_in_parentheses(out->query)) return e;
      } else {
        ++i_;
        if (Error e = expression(out)) return e;
        if (peek().is_punct(",")) {
          // (a, b, ...): several values, which only IN takes.
          ExprPtr row = node(ExprKind::kRow, begin);
          row->args.push_back(std::move(out));
          while (punct(",")) {
            ExprPtr item;
            if (Error e = expression(item)) return e;
            row->args.push_back(std::move(item));
          }
          if (!punct(")")) return make_error(kMissingRightParen);
          row->token_end = i_;
          out = std::move(row);
          return grown(*out);
        }
        if (!punct(")")) return make_error(kMissingRightParen);
        // The group keeps its operand's node: (HIREDATE) + 1 types as
        // HIREDATE + 1 does.
        out->token_begin = begin;
      }
      break;
    case TokenKind::kWord:
    case TokenKind::kQuotedName:
      if (Error e = name_expression(out)) return e;
      break;
    default:
      return make_error(kMissingExpression);
  }
  // Sets the end for every kind above, including those that name_expression() returns with an
  // empty range. For a group this takes in the closing parenthesis.
  out->token_end = i_;
  return grown(*out);
}

Error Parser::arguments(Expr& call) {
  ++i_;  // (
  // Empty parentheses are accepted; whether the function exists or can do without arguments is not
  // decided here.
  if (punct(")")) return {};
  // Only COUNT takes a lone star; in another function it is reported as a missing expression.
  if (call.text == "COUNT" && peek().is_punct("*") && peek(1).is_punct(")")) {
    call.star = true;
    i_ += 2;
    return {};
  }
  if (word("DISTINCT") || word("UNIQUE")) call.distinct = true;
  else word("ALL");
  if (Error e = expression_list(call.args)) return e;
  if (!punct(")")) return make_error(kMissingRightParen);
  return {};
}

Error Parser::name_expression(ExprPtr& out) {
  const std::size_t begin = i_;
  const Token& k = peek();
  // The keyword tests apply to unquoted words only; a quoted name goes straight to the reading of
  // columns below.
  if (k.kind == TokenKind::kWord) {
    if (k.is_word("NULL")) {
      ++i_;
      out = node(ExprKind::kNull, begin);
      return {};
    }
    if (k.is_word("EXISTS")) {
      ++i_;
      out = node(ExprKind::kExists, begin);
      return subquery_in_parentheses(out->query);
    }
    // Any unreserved word before a parenthesis is taken as a function's name. DECODE gets a kind
    // of its own but reads its arguments the same way.
    if (peek(1).is_punct("(") && !reserved_word(k.upper)) {
      out = node(k.is_word("DECODE") ? ExprKind::kDecode : ExprKind::kFunction, begin);
      out->text = k.upper;
      ++i_;
      return arguments(*out);
    }
    for (std::string_view pseudo : {"USER", "UID", "SYSDATE", "ROWNUM", "LEVEL"}) {
      if (k.is_word(pseudo)) {
        ++i_;
        out = node(ExprKind::kPseudo, begin);
        out->text = std::string(pseudo);
        return {};
      }
    }
    if (k.is_word("ROWID")) {
      ++i_;
      out = node(ExprKind::kRowid, begin);
      return {};
    }
    // A reserved word here means that the operand is absent, so the error says so instead of
    // calling it a bad name.
    if (reserved_word(k.upper)) return make_error(kMissingExpression);
  }
  // [owner.][table.]column, [owner.]table.ROWID, [owner.]sequence.NEXTVAL
  std::vector<std::string> parts;
  while (true) {
    const Token& part = peek();
    // Checked before the part is read as a name, and only after a qualifier: ROWID on its own was
    // handled above, and NEXTVAL or CURRVAL without a sequence before it is read like any other
    // name.
    if (part.is_word("ROWID") && !parts.empty()) {
      ++i_;
      if (parts.size() > 2) return make_error(kInvalidColumnName);
      out = node(ExprKind::kRowid, begin);
      out->parts = std::move(parts);
      return {};
    }
    if ((part.is_word("NEXTVAL") || part.is_word("CURRVAL")) && !parts.empty()) {
      ++i_;
      out = node(ExprKind::kSequence, begin);
      out->text = part.upper;
      if (parts.size() > 2) return make_error(kInvalidColumnName);
      out->parts = std::move(parts);
      return {};
    }
    std::string name;
    if (Error e = read_name(part, kInvalidColumnName, name)) return e;
    parts.push_back(std::move(name));
    ++i_;
    // At most three parts are taken. A further point stays unread and makes the caller fail.
    if (parts.size() < 3 && peek().is_punct(".")) {
      ++i_;
      continue;
    }
    break;
  }
  out = node(ExprKind::kColumn, begin);
  out->parts = std::move(parts);
  // "E.DEPTNO (+)" gives a kOuterMark whose one argument is the column E.DEPTNO. All three tokens
  // must match before one is consumed.
  if (peek().is_punct("(") && peek(1).is_punct("+") && peek(2).is_punct(")")) {
    i_ += 3;
    auto mark = node(ExprKind::kOuterMark, begin);
    mark->token_end = i_;
    mark->args.push_back(std::move(out));
    out = std::move(mark);
  }
  return {};
}

Error Parser::insert(Statement& out) {
  if (!word("INTO")) return make_error(kMissingInto);
  if (Error e = table_ref(out.table, false)) return e;
  // Refused only after the sub-query has been read, so a syntax error inside it is reported first.
  if (out.table.subquery) return make_error(kInsufficientPrivileges);
  // A parenthesis before SELECT opens the query and not a column list. Without a list columns
  // stays empty.
  if (peek().is_punct("(") && !peek(1).is_word("SELECT")) {
    ++i_;
    do {
      std::string name;
      if (Error e = read_name(peek(), kInvalidColumnName, name)) return e;
      ++i_;
      out.columns.push_back(std::move(name));
    } while (punct(","));
    if (!punct(")")) return make_error(peek().kind == TokenKind::kEnd ? kMissingRightParen : kMissingComma);
  }
  if (word("VALUES")) {
    if (!punct("(")) return make_error(kMissingLeftParen);
    if (Error e = expression_list(out.values)) return e;
    if (!punct(")")) return make_error(kMissingRightParen);
    return {};
  }
  if (peek().is_word("SELECT")) return query(out.query);
  // The query may stand in parentheses, which leave no trace in the tree.
  if (peek().is_punct("(") && peek(1).is_word("SELECT")) {
    ++i_;
    if (Error e = query(out.query)) return e;
    if (!punct(")")) return make_error(kMissingRightParen);
    return {};
  }
  return make_error(kMissingValues);
}

Error Parser::update_or_delete(Statement& out, bool update) {
  // FROM may be left out after DELETE, so its absence is no error.
  if (!update) word("FROM");
  if (Error e = table_ref(out.table, true)) return e;
  if (out.table.subquery) return make_error(kInsufficientPrivileges);
  if (update) {
    if (!word("SET")) return make_error(kMissingSet);
    do {
      Assignment a;
      // "(A, B) = (SELECT ...)" is a single assignment: row holds the names, column stays empty,
      // and value is the sub-query.
      if (punct("(")) {
        do {
          std::string name;
          if (Error e = read_name(peek(), kInvalidColumnName, name)) return e;
          ++i_;
          a.row.push_back(std::move(name));
        } while (punct(","));
        if (!punct(")")) return make_error(kMissingRightParen);
        if (!punct("=")) return make_error(kInvalidRelationalOperator);
        // Only looks ahead: sum() below has to find the parenthesis itself to build the sub-query
        // node.
        if (!peek().is_punct("(") || !peek(1).is_word("SELECT")) return make_error(kMissingLeftParen);
      } else {
        if (Error e = read_name(peek(), kInvalidColumnName, a.column)) return e;
        ++i_;
        if (!punct("=")) return make_error(kInvalidRelationalOperator);
      }
      if (Error e = sum(a.value)) return e;
      out.assignments.push_back(std::move(a));
    } while (punct(","));
  }
  // Without the clause out.where stays null.
  if (word("WHERE"))
    if (Error e = expression(out.where)) return e;
  return {};
}

// The checks every statement gets before it is read: balanced parentheses
// and no character the dialect has no use for.
Error check_tokens(const std::vector<Token>& tokens, std::size_t begin, std::size_t end) {
  // Runs over the whole range before any parsing, so an unbalanced parenthesis is reported ahead
  // of other mistakes. A parenthesis or semicolon inside a text literal does not count, since the
  // literal is a single token of another kind.
  int depth = 0;
  for (std::size_t i = begin; i < end; ++i) {
    const Token& k = tokens[i];
    if (k.is_punct(";") || k.is_punct("%") || k.is_punct("@")) return make_error(kInvalidCharacter);
    if (k.is_punct("(")) ++depth;
    // Fails at the first closing parenthesis without an opening one, so "A)(" is refused although
    // the counts match.
    if (k.is_punct(")") && --depth < 0) return make_error(kNotProperlyEnded);
  }
  if (depth > 0) return make_error(kMissingRightParen);
  return {};
}

// A placeholder's name as the statement's list holds it.
std::string normalised_placeholder(std::string name, bool numbered) {
  // "007" becomes "7"; a name of zeros only has no other digit to start from and becomes "0".
  if (!numbered) return name;
  const std::size_t digit = name.find_first_not_of('0');
  return digit == std::string::npos ? "0" : name.substr(digit);
}

// The statement's placeholders in order of first appearance: numbers
// without their leading zeros (":01" is ":1") when all are numbers, else
// the names as written.
Error collect_placeholders(const std::vector<Token>& tokens, std::size_t begin, std::size_t end, Statement& out) {
  out.placeholders.clear();
  out.placeholder_index.clear();
  out.numbered_placeholders = true;
  // Needs a pass of its own, since one name with a letter anywhere changes how all the others are
  // stored: ":01" and ":1" are one placeholder, but with ":A" in the same statement they are two.
  for (std::size_t i = begin; i < end; ++i)
    if (tokens[i].kind == TokenKind::kPlaceholder &&
        tokens[i].upper.find_first_not_of("0123456789") != std::string::npos)
      out.numbered_placeholders = false;
  for (std::size_t i = begin; i < end; ++i) {
    if (tokens[i].kind != TokenKind::kPlaceholder) continue;
    std::string name = normalised_placeholder(tokens[i].upper, out.numbered_placeholders);
    // The index is the list's size before the name is added. For a repeated name emplace() changes
    // nothing, so the first place stands.
    if (out.placeholder_index.emplace(name, out.placeholders.size()).second)
      out.placeholders.push_back(std::move(name));
  }
  return {};
}

}  // namespace

// Reads the tokens [begin, end). out should be a fresh Statement: the parser appends to its lists,
// and only the placeholder data is cleared first. After an error its content is incomplete.
Error parse_statement(const std::vector<Token>& tokens, std::size_t begin, std::size_t end, Statement& out) {
  if (begin >= end) return make_error(kInvalidSql);
  if (Error e = check_tokens(tokens, begin, end)) return e;
  if (Error e = Parser(tokens, begin, end).statement(out)) return e;
  return collect_placeholders(tokens, begin, end, out);
}

Error parse_query(const std::vector<Token>& tokens, std::size_t begin, std::size_t end, Statement& out) {
  // An empty range gets the error that a text without SELECT would get, as only a query is
  // accepted here.
  if (begin >= end) return make_error(kMissingSelect);
  if (Error e = check_tokens(tokens, begin, end)) return e;
  out.view = true;
  if (Error e = Parser(tokens, begin, end).view_query(out)) return e;
  return collect_placeholders(tokens, begin, end, out);
}

std::size_t placeholder_place(const Statement& st, const std::string& name) {
  // The name must be in capitals, as the tokens gave it, and may have leading zeros. An unknown
  // name gives placeholders.size(), one past the last place, which the caller must test before
  // using it as an index.
  const auto at = st.placeholder_index.find(normalised_placeholder(name, st.numbered_placeholders));
  return at == st.placeholder_index.end() ? st.placeholders.size() : at->second;
}

}  // namespace kepla::engine::dialect
