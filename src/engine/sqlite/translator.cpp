/*
 * Turns the tokens of one Oracle-style statement into a single SQLite statement and fills a
 * Translation with what the caller needs to run it: placeholder positions, sequences used, column
 * hints and the row address. translate() makes a Translator for one call; its run() pairs the
 * parentheses first, because the later steps jump over groups through those pairs, and then hands
 * over to the SELECT, INSERT or UPDATE/DELETE path. These paths share expr(), which rewrites token
 * by token and calls back into select() for sub-queries, with a chain of Scopes carrying the
 * references in reach. Within a query block FROM is parsed first but rendered last, since any
 * ROWID met in between can change how a reference must be written. An error ends the whole
 * translation.
 */
#include "engine/sqlite/translator.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "engine/errors.h"
#include "engine/dialect/functions.h"
#include "engine/sqlite/database.h"
#include "engine/sqlite/oracle_functions.h"

namespace kepla::engine::sqlite {

namespace {

// Words that keep their meaning when handed to SQLite.
constexpr std::array<std::string_view, 37> kPassThrough = {
    "SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "NULL", "IS", "IN", "LIKE", "BETWEEN", "EXISTS",
    "ESCAPE", "DISTINCT", "ALL", "ORDER", "BY", "GROUP", "HAVING", "ASC", "DESC", "AS", "SET",
    "VALUES", "INTO", "CASE", "WHEN", "THEN", "ELSE", "END", "ON", "JOIN", "INNER", "LEFT", "OUTER",
    "CROSS", "UNION"};

// Reserved words the dialect does not offer; they end translation with an
// error instead of reaching SQLite as names.
constexpr std::array<std::string_view, 23> kReservedOther = {
    "ROWID", "ROWNUM", "LEVEL", "PRIOR", "CONNECT", "START", "WITH", "INTERSECT", "MINUS", "UPDATE",
    "DELETE", "INSERT", "CREATE", "DROP", "TABLE", "VIEW", "INDEX", "GRANT", "REVOKE", "USER",
    "SYSDATE", "FOR", "UNIQUE"};

// The dialect's functions (dialect/functions.h), called in SQLite by the
// names oracle_functions gives them.
const dialect::FunctionInfo* find_function(const std::string& upper) { return dialect::find_function(upper); }

// The comparison is exact, so the word must already be in capitals. A quoted name must not be
// asked about here: "FROM" in quotes is a name, which is why callers test the token kind as well.
bool pass_through(const std::string& upper) {
  return std::find(kPassThrough.begin(), kPassThrough.end(), upper) != kPassThrough.end();
}

// The comparisons of ROWID with an address that compare row keys instead
// (equality, and the order of the ROWID texts).
bool rowid_comparison(const dialect::Token& t) {
  // An inequality is left out on purpose: no key range answers it, so ROWID != 'x' goes on to
  // compare the text that kepla_rowid makes.
  return t.is_punct("=") || t.is_punct("<") || t.is_punct("<=") || t.is_punct(">") || t.is_punct(">=");
}

// One entry of a FROM clause, or the target of a change. Either object is filled (a named table or
// view) or subquery_sql is, as subquery tells. The alias is kept unquoted, so that qualifiers can
// be compared with it, and is quoted only when written out.
struct Ref {
  std::string alias;
  ObjectInfo object;
  bool subquery = false;
  std::string subquery_sql;
  // Set by rowid_of_ref() when the object has no row key of its own, and read by render_ref(),
  // which then numbers the rows. Rendering before all expressions are translated would miss it.
  bool positional = false;
};

// The references of one query block, linked to the block around it so that a correlated sub-query
// can reach outer ROWIDs. Scopes live on the stack of the method that translates the block, so
// parent holds only while that method runs. A parent that is set also marks a nested query, in
// which sequences are refused.
struct Scope {
  std::vector<Ref> refs;
  Scope* parent = nullptr;
};

// The state of one translation. All ranges are half-open [b, e) indexes into the token vector, and
// every method expects that run() has already filled match_ and open_of_ for the range.
class Translator {
 public:
  // Both tables are as long as the whole token vector, not just the translated range, so that
  // token indexes serve directly. Entries of tokens that are not parentheses stay 0 and mean
  // nothing.
  Translator(const std::vector<dialect::Token>& tokens, const TranslateContext& context)
      : t_(tokens), c_(context), match_(tokens.size(), 0), open_of_(tokens.size(), 0) {}

  Error run(std::size_t b, std::size_t e, TranslateMode mode, Translation& out);

 private:
  // top is true only for the statement's own query, and there only for its first block: that block
  // alone may write hints and the row address into the Translation.
  Error select(std::size_t b, std::size_t e, Scope* parent, bool top, std::string& out);
  Error block(std::size_t b, std::size_t e, Scope* parent, bool top, bool compound, std::string& out);
  Error expr(std::size_t b, std::size_t e, Scope& scope, std::string& out);
  Error order_items(std::size_t b, std::size_t e, Scope& scope, std::string& out);
  // i is moved past the reference that was read, so the caller goes on from there; the reference
  // itself is added to scope.refs.
  Error parse_ref(std::size_t& i, std::size_t e, Scope& scope, bool allow_alias);
  Error resolve(const std::string& owner, const std::string& name, bool write, ObjectInfo& object);
  Error sequence_call(const std::string& owner, const std::string& name, bool next,
                      const Scope& scope, std::string& call);
  Error rowid_of_ref(const std::string& qualifier, Scope& scope, std::string& key, int& file);
  Error rowid_order_item(std::size_t b, std::size_t e, Scope& scope, std::string& out);
  Error name_part(const dialect::Token& token, std::string& name);
  std::string render_ref(const Ref& ref);
  std::string placeholder(const dialect::Token& token);
  Error insert(std::size_t b, std::size_t e, std::string& out);
  Error update_or_delete(std::size_t b, std::size_t e, bool update, std::string& out);

  // One past the operand that starts at i (before e): signs, then a
  // parenthesised expression, a function call, a dotted name or one token.
  std::size_t operand_end(std::size_t i, std::size_t e) const {
    while (i < e && (t_[i].is_punct("-") || t_[i].is_punct("+"))) ++i;
    if (i >= e) return e;
    // For "-(a + b) * c" the sign is skipped and the result is the index of "*". The bound e keeps
    // the operand inside the range the caller is working on.
    if (t_[i].is_punct("(")) return std::min(match_[i] + 1, e);
    if (t_[i].kind != dialect::TokenKind::kWord && t_[i].kind != dialect::TokenKind::kQuotedName) return i + 1;
    if (i + 1 < e && t_[i + 1].is_punct("(")) return std::min(match_[i + 1] + 1, e);
    // Each step takes a dot and the part after it, so "s.t.c" ends one past c.
    std::size_t j = i + 1;
    while (j + 1 < e && t_[j].is_punct(".")) j += 2;
    return j;
  }

  // Where the operand that ends just before p (after b) starts: a
  // parenthesised expression, a function call, a dotted name or one token.
  std::size_t operand_start(std::size_t b, std::size_t p) const {
    if (p <= b) return b;
    std::size_t i = p - 1;
    // For "UPPER(x) || y" the token before "||" is ")": the step goes back to its "(" and then to
    // the function name, so the operand starts at UPPER.
    if (t_[i].is_punct(")")) {
      i = std::max(open_of_[i], b);
      if (i > b && (t_[i - 1].kind == dialect::TokenKind::kWord || t_[i - 1].kind == dialect::TokenKind::kQuotedName)) --i;
      return i;
    }
    // The mirror of the dotted-name loop in operand_end(): from c in "s.t.c" back to s. Asking for
    // two tokens after b keeps the index from running below the range.
    while (i >= b + 2 && t_[i - 1].is_punct(".") &&
           (t_[i - 2].kind == dialect::TokenKind::kWord || t_[i - 2].kind == dialect::TokenKind::kQuotedName))
      i -= 2;
    return i;
  }

  // Whether the name in [from, to) stands next to an arithmetic operator
  // (within [b, e)). Its value must then be a number: SQLite would read a
  // text (a name, or a date in its stored form) as the number it begins
  // with, where Oracle fails.
  bool arithmetic_operand(std::size_t b, std::size_t from, std::size_t to, std::size_t e) const {
    auto arithmetic = [&](std::size_t at) {
      const dialect::Token& k = t_[at];
      return k.is_punct("+") || k.is_punct("-") || k.is_punct("*") || k.is_punct("/");
    };
    return (from > b && arithmetic(from - 1)) || (to < e && arithmetic(to));
  }

  // The first "||" in [b, e) outside parentheses, or e.
  std::size_t first_concatenation(std::size_t b, std::size_t e) const {
    // A group is jumped over whole, so "(a || b) + c" gives e here. Its concatenation is found
    // later, when expr() translates the inside of the parentheses on its own.
    for (std::size_t i = b; i < e; ++i) {
      if (t_[i].is_punct("(")) i = match_[i];
      else if (t_[i].is_punct("||")) return i;
    }
    return e;
  }

  // Whether a condition may end at i. expr() asks this after "ROWID = address" to make sure that
  // the address stands alone and does not begin a longer operand; the end of the range counts as
  // an end too.
  bool boundary(std::size_t i, std::size_t e) const {
    if (i >= e) return true;
    const dialect::Token& k = t_[i];
    return k.is_punct(")") || k.is_punct(",") || k.is_word("AND") || k.is_word("OR") ||
           k.is_word("ORDER") || k.is_word("GROUP") || k.is_word("HAVING") || k.is_word("UNION");
  }

  // The tokens and the context belong to the caller of translate() and must outlive the
  // translator.
  const std::vector<dialect::Token>& t_;
  const TranslateContext& c_;
  std::vector<std::size_t> match_;    // "(" to its ")"
  std::vector<std::size_t> open_of_;  // ")" to its "("
  // Stays true only if every placeholder name consists of digits. A single named one switches all
  // to numbering by first use, so ":1" next to ":x" is then just a name like any other.
  bool numbered_ = true;
  // Whether seq.NEXTVAL and seq.CURRVAL may stand where translation is:
  // Oracle allows them only in the select list of a query that is no
  // sub-query, view, DISTINCT, GROUP BY, ORDER BY or set operation, and in
  // VALUES and SET.
  bool sequences_allowed_ = true;
  // The order is that of translation, not of the text: sub-queries in FROM come before the select
  // list. "SELECT :1 ... FROM (SELECT :2 ...)" gives names_ {2, 1}, so ?1 stands for :2 and ?2 for
  // :1, which the positions then tell the caller.
  std::vector<std::string> names_;  // distinct placeholders in order
  TranslateMode mode_ = TranslateMode::kStatement;
  // The caller's Translation, written to while translation goes on (hints, address, sequences).
  // After an error it may therefore be half filled.
  Translation* out_ = nullptr;
};

// Makes the column heading of an expression without an alias. Text is in capitals, and a space is
// kept only between two word-like tokens, where leaving it out would join them: "a  is  null"
// becomes "A IS NULL", while punctuation gets no spaces around it.
std::string item_text(const std::vector<dialect::Token>& t, std::size_t b, std::size_t e) {
  std::string out;
  auto wordish = [](const dialect::Token& k) {
    return k.kind == dialect::TokenKind::kWord || k.kind == dialect::TokenKind::kNumber || k.kind == dialect::TokenKind::kQuotedName ||
           k.kind == dialect::TokenKind::kPlaceholder;
  };
  for (std::size_t i = b; i < e; ++i) {
    if (i > b && wordish(t[i]) && wordish(t[i - 1])) out += ' ';
    switch (t[i].kind) {
      case dialect::TokenKind::kString: out += quote_text(t[i].text); break;
      case dialect::TokenKind::kQuotedName: out += t[i].text; break;
      case dialect::TokenKind::kPlaceholder: out += ":" + t[i].upper; break;
      default: out += t[i].upper;
    }
  }
  return out;
}

// Needs a range that is not empty, which translate() checks. The checks come first and cover all
// tokens; only then does the first word choose the path. The SQL text, the placeholder count and
// the positions are set only when translation succeeds.
Error Translator::run(std::size_t b, std::size_t e, TranslateMode mode, Translation& out) {
  mode_ = mode;
  out_ = &out;
  std::vector<std::size_t> open;
  for (std::size_t i = b; i < e; ++i) {
    const dialect::Token& k = t_[i];
    if (k.is_punct("(")) open.push_back(i);
    if (k.is_punct(")")) {
      // A ")" without a "(" fails here and a "(" left over fails after the loop. From then on each
      // parenthesis in the range has its partner inside the range, so "i = match_[i]" always moves
      // a scan forward.
      if (open.empty()) return make_error(kNotProperlyEnded);
      match_[open.back()] = i;
      open_of_[i] = open.back();
      open.pop_back();
    }
    if (k.is_punct(";") || k.is_punct("%") || k.is_punct("@")) return make_error(kInvalidCharacter);
    if (k.kind == dialect::TokenKind::kPlaceholder &&
        !std::all_of(k.upper.begin(), k.upper.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); }))
      numbered_ = false;
  }
  // This needs a second pass because numbered_ is final only once all tokens have been seen. A
  // negative result means that the digits give no usable number.
  if (numbered_)
    for (std::size_t i = b; i < e; ++i)
      if (t_[i].kind == dialect::TokenKind::kPlaceholder && placeholder_number(t_[i].upper) < 0)
        return make_error(kBadBindName);
  if (!open.empty()) return make_error(kMissingRightParen);
  std::string sql;
  Error error;
  const dialect::Token& first = t_[b];
  // A view is defined by a query alone, so in view mode the data changes below are not even
  // considered.
  if (first.is_word("SELECT")) error = select(b, e, nullptr, true, sql);
  else if (mode == TranslateMode::kView) error = make_error(kMissingSelect);
  else if (first.is_word("INSERT")) error = insert(b, e, sql);
  else if (first.is_word("UPDATE")) error = update_or_delete(b, e, true, sql);
  else if (first.is_word("DELETE")) error = update_or_delete(b, e, false, sql);
  else error = make_error(kInvalidSql);
  if (error) return error;
  out.sql = std::move(sql);
  out.placeholder_count = static_cast<int>(names_.size());
  out.positions.clear();
  // Entry k is the caller's position for SQLite's parameter k + 1. ":2 ... :1 ... :02" gives
  // names_ {2, 1}, a count of 2 and positions {2, 1}; with names, ":a ... :b ... :a" gives a count
  // of 2 and positions {1, 2}.
  for (std::size_t k = 0; k < names_.size(); ++k)
    out.positions.push_back(numbered_ ? placeholder_number(names_[k]) : static_cast<int>(k + 1));
  return {};
}

// Returns SQLite's numbered parameter for the placeholder. A name that comes again gets its first
// number again, so ":a + :b + :a" becomes "?1 + ?2 + ?1" and each value is bound once.
std::string Translator::placeholder(const dialect::Token& token) {
  std::string name = token.upper;
  if (numbered_) {
    // Leading zeros name the same placeholder (":01" is ":1").
    std::size_t nz = name.find_first_not_of('0');
    // A name made only of zeros has no other digit to start from, so ":0" and ":00" both become
    // "0" rather than an empty name.
    name = nz == std::string::npos ? "0" : name.substr(nz);
  }
  auto it = std::find(names_.begin(), names_.end(), name);
  // Taken before the push_back, which may move the vector's storage and make the iterator invalid.
  // For a new name the distance to the end is exactly the index it is about to get.
  std::size_t index = static_cast<std::size_t>(it - names_.begin());
  if (it == names_.end()) names_.push_back(name);
  return "?" + std::to_string(index + 1);
}

// Turns one token into a name as the catalog stores it: a plain word in capitals, a quoted name as
// written. Callers that expect a table replace the column error by a table error.
Error Translator::name_part(const dialect::Token& token, std::string& name) {
  if (token.kind == dialect::TokenKind::kQuotedName) {
    name = token.text;
  } else if (token.kind == dialect::TokenKind::kWord) {
    name = token.upper;
  } else {
    return make_error(kInvalidColumnName);
  }
  // The limit of 30 bytes holds for quoted names too. The check of the characters below applies to
  // plain words only, since quotes exist to allow other characters.
  if (name.size() > 30) return make_error(kIdentifierTooLong);
  if (!valid_identifier(name) && token.kind == dialect::TokenKind::kWord) return make_error(kInvalidColumnName);
  return {};
}

// Looks up a table or view and checks that the user may reach it: one's own objects, everything
// for a DBA, and dictionary objects for reading by everyone. object is set only on success.
Error Translator::resolve(const std::string& owner_given, const std::string& name, bool write,
                          ObjectInfo& object) {
  Resolved found;
  if (Error err = c_.catalog.resolve(c_.user, owner_given, name, found)) return err;
  if (found.kind == Resolved::Kind::kSequence) return make_error(kSequenceNotHere);
  if (found.object.type == ObjectType::kDictionary) {
    if (write) return make_error(kInsufficientPrivileges);
  } else if (found.object.owner != c_.user && !c_.dba) {
    return make_error(kInsufficientPrivileges);
  }
  object = found.object;
  return {};
}

// Notes the use of a sequence in the Translation and gives the SQL call that stands for its value.
// The call names the sequence by its index in out_->sequences, so entries are only ever appended.
Error Translator::sequence_call(const std::string& owner, const std::string& name, bool next,
                                const Scope& scope, std::string& call) {
  // Three rules meet here: the flag covers the clauses and kinds of query that refuse sequences,
  // the mode covers views, and a scope with a parent means a sub-query.
  if (!sequences_allowed_ || mode_ == TranslateMode::kView || scope.parent != nullptr)
    return make_error(kSequenceNumberNotHere);
  Resolved found;
  Error err = c_.catalog.resolve(c_.user, owner, name, found);
  // A name that does not exist, or that belongs to a table or view, gives the same error. Other
  // failures of the catalog are passed on unchanged.
  if ((err && err.code == kTableNotFound) || (!err && found.kind != Resolved::Kind::kSequence))
    return make_error(kSequenceNotFound);
  if (err) return err;
  if (found.sequence.owner != c_.user && !c_.dba) return make_error(kInsufficientPrivileges);
  std::vector<SequenceRef>& refs = out_->sequences;
  auto it = std::find_if(refs.begin(), refs.end(), [&](const SequenceRef& r) {
    return r.owner == found.sequence.owner && r.name == found.sequence.name;
  });
  if (it == refs.end())
    it = refs.insert(refs.end(), SequenceRef{found.sequence.owner, found.sequence.name});
  // NEXTVAL and CURRVAL of one sequence share an entry: "s.NEXTVAL, s.CURRVAL" leaves one entry
  // with references 2 and next true, and both become kepla_sequence(0). Once next is set, a later
  // CURRVAL does not clear it.
  ++it->references;
  it->next = it->next || next;
  call = "kepla_sequence(" + std::to_string(it - refs.begin()) + ")";
  return {};
}

// Reads [owner.]name or a parenthesised query, with an alias if allowed. Objects are resolved for
// reading only, so statements that change data must check the target themselves.
Error Translator::parse_ref(std::size_t& i, std::size_t e, Scope& scope, bool allow_alias) {
  Ref ref;
  if (i < e && t_[i].is_punct("(")) {
    std::size_t close = match_[i];
    if (!t_[i + 1].is_word("SELECT")) return make_error(kInvalidTableName);
    ref.subquery = true;
    // The scope is passed as parent, which makes this a nested query: it can reach outer
    // references by qualifier, and it may not use sequences.
    if (Error err = select(i + 1, close, &scope, false, ref.subquery_sql)) return err;
    i = close + 1;
  } else {
    if (i >= e || (t_[i].kind != dialect::TokenKind::kWord && t_[i].kind != dialect::TokenKind::kQuotedName))
      return make_error(kInvalidTableName);
    std::string first, second;
    // name_part() speaks of columns; here the fault is in a table name, so its error is replaced,
    // except for a name that is too long.
    if (Error err = name_part(t_[i], first)) return make_error(err.code == kIdentifierTooLong ? err.code : kInvalidTableName);
    ++i;
    if (i + 1 < e && t_[i].is_punct(".")) {
      if (Error err = name_part(t_[i + 1], second)) return make_error(kInvalidTableName);
      i += 2;
    }
    // With one part the name is alone and the owner empty; with two, "scott.emp" gives owner SCOTT
    // and name EMP.
    std::string owner = second.empty() ? "" : first;
    std::string name = second.empty() ? first : second;
    if (t_[i - 1].kind == dialect::TokenKind::kWord && reserved_word(t_[i - 1].upper)) return make_error(kInvalidTableName);
    if (Error err = resolve(owner, name, false, ref.object)) return err;
    // Without an alias the reference is known by its bare name, so after "FROM scott.emp" both
    // emp.ename and scott.emp.ename lead to EMP.
    ref.alias = name;
  }
  // Keywords that may follow a reference, such as WHERE, ON, JOIN, LEFT or SET, are all reserved
  // words, so none of them is swallowed as an alias.
  if (allow_alias && i < e && (t_[i].kind == dialect::TokenKind::kQuotedName ||
                               (t_[i].kind == dialect::TokenKind::kWord && !reserved_word(t_[i].upper)))) {
    if (Error err = name_part(t_[i], ref.alias)) return err;
    ++i;
  }
  // SQLite needs a name to refer to when "*" is expanded. An unquoted name cannot contain a colon,
  // so the made-up alias does not clash with one; a sub-query in second place becomes kepla:sub2.
  if (ref.subquery && ref.alias.empty()) ref.alias = "kepla:sub" + std::to_string(scope.refs.size() + 1);
  scope.refs.push_back(std::move(ref));
  return {};
}

// Call it only when all expressions that can see the reference are translated, because positional
// is decided by them.
std::string Translator::render_ref(const Ref& ref) {
  std::string alias = quote_name(ref.alias);
  if (ref.subquery) return "(" + ref.subquery_sql + ") AS " + alias;
  std::string storage = quote_name(ref.object.storage);
  // The rows are numbered in the order in which SQLite delivers them, and the number becomes an
  // extra column that serves as the row key.
  if (ref.positional)
    return "(SELECT row_number() OVER () AS " + quote_name(kPositionColumn) + ", * FROM " + storage + ") AS " +
           alias;
  return storage + " AS " + alias;
}

// Finds the reference a ROWID belongs to and gives the SQL of its row key and the file number that
// goes into the address. The key is a table's own rowid, the hidden column of a view that carries
// one, or else the row's position.
Error Translator::rowid_of_ref(const std::string& qualifier, Scope& scope, std::string& key, int& file) {
  Ref* ref = nullptr;
  // A bare ROWID looks only at the innermost block and needs exactly one reference there. With
  // none, as in a VALUES list, it is an unknown column; with two or more it is ambiguous.
  if (qualifier.empty()) {
    if (scope.refs.empty()) return make_error(kInvalidColumnName);
    if (scope.refs.size() > 1) return make_error(kColumnAmbiguous);
    ref = &scope.refs.front();
  } else {
    // A qualifier is looked for from the inside out, so an inner alias hides an equal one of an
    // outer block.
    for (Scope* s = &scope; s && !ref; s = s->parent)
      for (Ref& r : s->refs)
        if (r.alias == qualifier) ref = &r;
    if (!ref) return make_error(kInvalidColumnName);
  }
  if (ref->subquery) return make_error(kNoRowidHere);
  std::string alias = quote_name(ref->alias);
  const ObjectInfo& o = ref->object;
  if (o.type == ObjectType::kTable) {
    key = alias + ".rowid";
    file = o.id;
  } else if (o.hidden_rowid) {
    key = alias + "." + quote_name(kHiddenRowid);
    file = o.rowid_file;
  } else {
    // The reference may belong to an outer block. That still works, because the outer block
    // renders its FROM after the sub-queries in its expressions.
    ref->positional = true;
    key = alias + "." + quote_name(kPositionColumn);
    file = o.id;
  }
  return {};
}

// Translates a query with its set operations: each block is translated alone and the texts are
// joined again. An ORDER BY at the end falls into the last block's range and so comes out last,
// where SQLite applies it to the whole result.
Error Translator::select(std::size_t b, std::size_t e, Scope* parent, bool top, std::string& out) {
  // Split at the set operators of this level.
  std::vector<std::pair<std::size_t, std::size_t>> blocks;
  std::vector<std::string> operators;
  std::size_t start = b;
  for (std::size_t i = b; i < e; ++i) {
    if (t_[i].is_punct("(")) {
      i = match_[i];
      continue;
    }
    const dialect::Token& k = t_[i];
    if (k.is_word("UNION") || k.is_word("INTERSECT") || k.is_word("MINUS")) {
      blocks.emplace_back(start, i);
      std::string op = k.is_word("MINUS") ? "EXCEPT" : k.upper;
      // ALL belongs to UNION only. After MINUS or INTERSECT it stays as the first token of the
      // next block, which then fails because it does not begin with SELECT.
      if (i + 1 < e && t_[i + 1].is_word("ALL") && k.is_word("UNION")) {
        op += " ALL";
        ++i;
      }
      operators.push_back(op);
      start = i + 1;
    }
  }
  blocks.emplace_back(start, e);
  bool compound = blocks.size() > 1;
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    if (blocks[k].first >= blocks[k].second || !t_[blocks[k].first].is_word("SELECT"))
      return make_error(kMissingSelect);
    std::string part;
    if (Error err = block(blocks[k].first, blocks[k].second, parent, top && k == 0, compound, part)) return err;
    if (k) out += " " + operators[k - 1] + " ";
    out += part;
  }
  return {};
}

// Translates one SELECT without set operators. The clauses are located first; then FROM is parsed,
// as "*" and ROWID need its references; then come the select list, the other clauses and the ON
// conditions, and at last the FROM text. Placeholders keep their explicit numbers, so this order
// does not disturb binding.
Error Translator::block(std::size_t b, std::size_t e, Scope* parent, bool top, bool compound, std::string& out) {
  Scope scope;
  scope.parent = parent;
  std::size_t i = b + 1;
  std::string head = "SELECT ";
  bool distinct = false;
  if (i < e && (t_[i].is_word("DISTINCT") || t_[i].is_word("UNIQUE"))) {
    head += "DISTINCT ";
    distinct = true;
    ++i;
  } else if (i < e && t_[i].is_word("ALL")) {
    ++i;
  }
  // Clause positions at this level.
  std::size_t from = e, where = e, group = e, having = e, order = e;
  // A position of e means that the clause is absent. Only words outside parentheses count, so the
  // FROM of a sub-query in the select list is not taken for this block's own.
  for (std::size_t k = i; k < e; ++k) {
    if (t_[k].is_punct("(")) {
      k = match_[k];
      continue;
    }
    const dialect::Token& w = t_[k];
    if (w.is_word("FROM") && from == e) from = k;
    else if (w.is_word("WHERE") && where == e) where = k;
    else if (w.is_word("GROUP") && group == e) group = k;
    else if (w.is_word("HAVING") && having == e) having = k;
    else if (w.is_word("ORDER") && order == e) order = k;
    else if (w.is_word("CONNECT") || w.is_word("START") || w.is_word("FOR")) return make_error(kNotProperlyEnded);
  }
  if (from == e) return make_error(kFromNotFound);
  if (from == i) return make_error(kMissingExpression);
  std::size_t from_end = std::min({where, group, having, order});
  if (!(from < from_end) || (where != e && where < from) || (order != e && order < from))
    return make_error(kNotProperlyEnded);

  // FROM: references separated by commas or joins.
  struct Join {
    std::string separator;
    std::size_t on_begin = 0, on_end = 0;
  };
  std::vector<Join> joins;
  std::size_t k = from + 1;
  if (k >= from_end) return make_error(kInvalidTableName);
  while (true) {
    if (Error err = parse_ref(k, from_end, scope, true)) return err;
    if (k >= from_end) break;
    Join join;
    if (t_[k].is_punct(",")) {
      join.separator = ", ";
      ++k;
    } else {
      std::string words;
      while (k < from_end && (t_[k].is_word("INNER") || t_[k].is_word("LEFT") || t_[k].is_word("OUTER") ||
                              t_[k].is_word("CROSS"))) {
        words += t_[k].upper + " ";
        ++k;
      }
      if (k >= from_end || !t_[k].is_word("JOIN")) return make_error(kNotProperlyEnded);
      join.separator = " " + words + "JOIN ";
      ++k;
    }
    joins.push_back(join);
    if (Error err = parse_ref(k, from_end, scope, true)) return err;
    if (k < from_end && t_[k].is_word("ON")) {
      std::size_t on_begin = ++k;
      while (k < from_end && !t_[k].is_punct(",") && !t_[k].is_word("JOIN") && !t_[k].is_word("LEFT") &&
             !t_[k].is_word("INNER") && !t_[k].is_word("CROSS")) {
        if (t_[k].is_punct("(")) k = match_[k];
        ++k;
      }
      joins.back().on_begin = on_begin;
      joins.back().on_end = k;
    }
    if (k >= from_end) break;
  }

  // The select list.
  std::vector<std::pair<std::size_t, std::size_t>> items;
  std::size_t item_start = i;
  for (std::size_t m = i; m < from; ++m) {
    if (t_[m].is_punct("(")) {
      m = match_[m];
      continue;
    }
    if (t_[m].is_punct(",")) {
      items.emplace_back(item_start, m);
      item_start = m + 1;
    }
  }
  items.emplace_back(item_start, from);
  bool aggregate = false;
  // Parentheses are not skipped here, so a group function inside another call, as in NVL(SUM(x),
  // 0), is found too.
  for (std::size_t m = i; m < from; ++m)
    if (t_[m].kind == dialect::TokenKind::kWord && m + 1 < from && t_[m + 1].is_punct("(")) {
      const dialect::FunctionInfo* f = find_function(t_[m].upper);
      if (f && f->group) aggregate = true;
    }
  std::string list;
  std::vector<ItemHint> hints;
  // Hints go by column position. When the number of columns is not known, positions after that
  // point would be wrong, so all hints are dropped.
  bool hints_known = true;
  auto add = [&](const std::string& sql, const std::string& name, ItemHint hint) {
    if (!list.empty()) list += ", ";
    list += sql;
    if (!name.empty()) list += " AS " + quote_name(name);
    hints.push_back(hint);
  };
  // The flag is kept and put back at the end, since this block may stand inside an expression that
  // goes on afterwards. Error returns do not put it back: they end the whole translation.
  const bool sequences_outside = sequences_allowed_;
  sequences_allowed_ =
      sequences_outside && !distinct && !compound && !aggregate && group == e && order == e;
  for (auto [a, z] : items) {
    if (a >= z) return make_error(kMissingExpression);
    // * and qualifier.*
    if (t_[z - 1].is_punct("*") && (z - a == 1 || t_[z - 2].is_punct("."))) {
      std::string qualifier;
      // The name just before ".*" is the qualifier, for "e.*" as well as for "scott.e.*"; an owner
      // in front plays no part in the match.
      if (z - a >= 3) {
        if (Error err = name_part(t_[z - 3], qualifier)) return err;
      } else if (z - a != 1) {
        return make_error(kMissingExpression);
      }
      bool any = false;
      for (Ref& r : scope.refs) {
        if (!qualifier.empty() && r.alias != qualifier) continue;
        any = true;
        if (r.subquery) {
          // The columns of a sub-query are not worked out here, so the star is left for SQLite to
          // expand.
          add(quote_name(r.alias) + ".*", "", ItemHint::kNone);
          hints_known = false;
          continue;
        }
        // Tables and views are expanded by name rather than left as a star, so that the column
        // added for row positions does not appear among the user's columns.
        for (const std::string& col : c_.catalog.columns(r.object.storage))
          add(quote_name(r.alias) + "." + quote_name(col), col, ItemHint::kNone);
      }
      if (!any) return make_error(kInvalidColumnName);
      continue;
    }
    // An alias: "expr alias" or "expr AS alias".
    std::size_t expr_end = z;
    std::string name;
    // The last token is an alias only if what stands before it can end an expression. In "sal pay"
    // and "CASE ... END x" it is one; in "a + b" the "+" before b shows that b is an operand, and
    // in "e.ename" the dot does.
    if (z - a >= 2 &&
        (t_[z - 1].kind == dialect::TokenKind::kQuotedName ||
         (t_[z - 1].kind == dialect::TokenKind::kWord && !reserved_word(t_[z - 1].upper))) &&
        !t_[z - 2].is_punct(".") &&
        (t_[z - 2].is_word("AS") || t_[z - 2].is_word("END") || t_[z - 2].is_punct(")") ||
         t_[z - 2].kind == dialect::TokenKind::kNumber || t_[z - 2].kind == dialect::TokenKind::kString ||
         t_[z - 2].kind == dialect::TokenKind::kQuotedName ||
         (t_[z - 2].kind == dialect::TokenKind::kWord && !pass_through(t_[z - 2].upper)))) {
      if (Error err = name_part(t_[z - 1], name)) return err;
      expr_end = t_[z - 2].is_word("AS") ? z - 2 : z - 1;
      if (expr_end <= a) return make_error(kMissingExpression);
    }
    ItemHint hint = ItemHint::kNone;
    const dialect::Token& last = t_[expr_end - 1];
    // One token, or a dotted name of three or five tokens: "ename", "e.ename", "scott.e.ename".
    bool simple_name = expr_end - a == 1 || (expr_end - a >= 3 && t_[expr_end - 2].is_punct(".") &&
                                             (expr_end - a == 3 || (expr_end - a == 5 && t_[a + 3].is_punct("."))));
    bool arithmetic = false;
    for (std::size_t m = a; m < expr_end; ++m) {
      // Operators inside parentheses do not count: "f(a + b)" has the type of f, while "f(a) + 1"
      // is arithmetic.
      if (t_[m].is_punct("(")) m = match_[m];
      else if (t_[m].is_punct("+") || t_[m].is_punct("-") || t_[m].is_punct("*") || t_[m].is_punct("/"))
        arithmetic = true;
    }
    // The first test that holds decides, so the order matters: "e.ROWID" is kRowid, "s.NEXTVAL"
    // and "sal * 12" are kNumber. A bare NEXTVAL, without a qualifier, is an ordinary column name
    // and does not match.
    if (simple_name && last.is_word("ROWID")) hint = ItemHint::kRowid;
    else if (simple_name && expr_end - a > 1 &&
             (last.is_word("NEXTVAL") || last.is_word("CURRVAL")))
      hint = ItemHint::kNumber;
    else if (arithmetic) hint = ItemHint::kNumber;
    else if (t_[a].kind == dialect::TokenKind::kNumber) hint = ItemHint::kNumber;
    else if (t_[a].kind == dialect::TokenKind::kWord && a + 1 < expr_end && t_[a + 1].is_punct("(")) {
      const dialect::FunctionInfo* f = find_function(t_[a].upper);
      if (f && (f->result == dialect::ResultRule::kNumber || f->result == dialect::ResultRule::kDateOrNumber))
        hint = ItemHint::kNumber;
    }
    // A simple name is headed by its last part, so "e.ename" gives ENAME; a literal or a longer
    // expression is headed by its own text.
    if (name.empty()) {
      if (simple_name && (last.kind == dialect::TokenKind::kWord || last.kind == dialect::TokenKind::kQuotedName))
        name = last.kind == dialect::TokenKind::kQuotedName ? last.text : last.upper;
      else
        name = item_text(t_, a, expr_end);
    }
    std::string sql;
    if (Error err = expr(a, expr_end, scope, sql)) return err;
    add(sql, name, hint);
  }

  // From here on come WHERE, GROUP BY, HAVING, ORDER BY and ON, where sequences are not allowed.
  sequences_allowed_ = false;
  std::string rest;
  // Translates the clause that starts at "at", whose keyword takes up the given number of words.
  // It ends at the nearest clause after it, whichever that is, so HAVING may be written before
  // GROUP BY; the calls below still write them in the one order that SQLite accepts.
  auto clause = [&](std::size_t at, std::size_t words, const char* keyword) -> Error {
    if (at == e) return {};
    std::size_t stop = e;
    for (std::size_t p : {where, group, having, order})
      if (p > at && p < stop) stop = p;
    std::size_t begin = at + words;
    // When GROUP or ORDER is the last token, begin is e + 1 and the first test stops before the
    // token after it is read.
    if (words == 2 && (begin > e || !t_[at + 1].is_word("BY"))) return make_error(kMissingKeyword);
    if (begin >= stop) return make_error(kMissingExpression);
    std::string sql;
    if (words == 2 && t_[at + 1].is_word("BY") && t_[at].is_word("ORDER")) {
      if (Error err = order_items(begin, stop, scope, sql)) return err;
    } else if (Error err = expr(begin, stop, scope, sql)) {
      return err;
    }
    rest += std::string(" ") + keyword + " " + sql;
    return {};
  };
  if (Error err = clause(where, 1, "WHERE")) return err;
  if (Error err = clause(group, 2, "GROUP BY")) return err;
  if (Error err = clause(having, 1, "HAVING")) return err;
  if (Error err = clause(order, 2, "ORDER BY")) return err;

  // True only when each result row comes from one row of one object; only then can a result row
  // have an address.
  bool plain = !compound && !distinct && !aggregate && group == e && scope.refs.size() == 1 &&
               !scope.refs.front().subquery;
  if (top && plain) {
    std::string key;
    int file = 0;
    // The key goes in as one more column at the end, without a hint, so the hints number one less
    // than the columns of the statement. An object without a key is addressed by position.
    if (mode_ == TranslateMode::kStatement) {
      if (Error err = rowid_of_ref("", scope, key, file)) return err;
      list += ", " + key;
      out_->has_address = true;
      out_->address_file = file;
    } else {
      const ObjectInfo& o = scope.refs.front().object;
      // In a view the key is passed on as a hidden column, under the name by which rowid_of_ref()
      // finds it in queries over the view. Objects without a stored key get no such column, rather
      // than a position.
      if (o.type == ObjectType::kTable || o.hidden_rowid) {
        if (Error err = rowid_of_ref("", scope, key, file)) return err;
        list += ", " + key + " AS " + quote_name(kHiddenRowid);
        out_->single_table = true;
        out_->rowid_file = file;
      }
    }
  }
  if (top) out_->hints = hints_known ? hints : std::vector<ItemHint>{};

  // ROWID in any clause may mark a reference positional, so the FROM clause
  // is rendered last.
  std::vector<std::string> on_sql(joins.size());
  for (std::size_t j = 0; j < joins.size(); ++j)
    if (joins[j].on_end > joins[j].on_begin)
      if (Error err = expr(joins[j].on_begin, joins[j].on_end, scope, on_sql[j])) return err;
  std::string from_sql = render_ref(scope.refs[0]);
  for (std::size_t j = 0; j < joins.size(); ++j) {
    from_sql += joins[j].separator + render_ref(scope.refs[j + 1]);
    if (!on_sql[j].empty()) from_sql += " ON " + on_sql[j];
  }
  out = head + list + " FROM " + from_sql + rest;
  sequences_allowed_ = sequences_outside;
  return {};
}

// The items of an ORDER BY, sorted as Oracle sorts: NULL above every value,
// so last when ascending and first when descending, where SQLite puts it
// first.
Error Translator::order_items(std::size_t b, std::size_t e, Scope& scope, std::string& out) {
  std::size_t item = b;
  // m runs up to and including e, so the last item is closed by the end of the range as the others
  // are by a comma. "a, b DESC" becomes "a NULLS LAST, b DESC NULLS FIRST".
  for (std::size_t m = b; m <= e; ++m) {
    if (m < e && t_[m].is_punct("(")) {
      m = match_[m];
      continue;
    }
    if (m < e && !t_[m].is_punct(",")) continue;
    // Catches a missing item, as after a trailing comma, and makes sure that t_[m - 1] below
    // belongs to the item.
    if (m == item) return make_error(kMissingExpression);
    std::string one;
    if (Error err = rowid_order_item(item, m, scope, one)) return err;
    if (one.empty())
      if (Error err = expr(item, m, scope, one)) return err;
    out += (out.empty() ? "" : ", ") + one + (t_[m - 1].is_word("DESC") ? " NULLS FIRST" : " NULLS LAST");
    item = m + 1;
  }
  return {};
}

// An ORDER BY item that is ROWID alone ([qualifier.]ROWID, ASC or DESC)
// sorts by the row key, in the order of the ROWID texts, which lets SQLite
// read in key order rather than sort; out stays empty for any other item.
Error Translator::rowid_order_item(std::size_t b, std::size_t e, Scope& scope, std::string& out) {
  std::size_t end = e;
  std::string direction;
  if (end > b && (t_[end - 1].is_word("ASC") || t_[end - 1].is_word("DESC"))) {
    direction = " " + t_[end - 1].upper;
    --end;
  }
  std::string qualifier;
  // Exactly "name.ROWID" or "ROWID" must be left once the direction is taken off. Anything longer,
  // such as "ROWID || 'x'", is an expression and goes to expr().
  if (end == b + 3 && t_[b + 1].is_punct(".") && t_[b + 2].is_word("ROWID")) {
    if (Error err = name_part(t_[b], qualifier)) return err;
  } else if (!(end == b + 1 && t_[b].is_word("ROWID"))) {
    return {};
  }
  std::string key;
  int file = 0;
  if (Error err = rowid_of_ref(qualifier, scope, key, file)) return err;
  out = key + direction;
  return {};
}

// Appends the translation of [b, e) to out, which may already hold text. It does not build a tree:
// tokens are rewritten in place and precedence is left to SQLite, so the same method serves
// conditions, VALUES and SET lists, and GROUP BY. An empty range adds nothing, and callers test
// for an empty result to report a missing expression.
Error Translator::expr(std::size_t b, std::size_t e, Scope& scope, std::string& out) {
  // Oracle concatenates NULL as the empty text (and the empty text is
  // NULL), where SQLite's "||" gives NULL: a run of operands joined by "||"
  // becomes one concatenation of their texts, NULL as empty.
  if (const std::size_t p = first_concatenation(b, e); p < e) {
    // For "a = b || 'x' AND c = 1" the operands are b and 'x', before is "a =" and after is "AND c
    // = 1". The result is "a = nullif(ifnull(b, '') || ifnull('x', ''), '') AND c = 1". A further
    // run in the rest is found by the call that translates after.
    const std::size_t start = operand_start(b, p);
    std::vector<std::pair<std::size_t, std::size_t>> operands{{start, p}};
    std::size_t end = p;
    while (end < e && t_[end].is_punct("||")) {
      const std::size_t next = operand_end(end + 1, e);
      operands.emplace_back(end + 1, next);
      end = next;
    }
    std::string joined;
    for (const auto& [from, to] : operands) {
      std::string operand;
      if (Error err = expr(from, to, scope, operand)) return err;
      if (operand.empty()) return make_error(kMissingExpression);
      joined += (joined.empty() ? "" : " || ") + ("ifnull(" + operand + ", '')");
    }
    std::string before, after;
    if (Error err = expr(b, start, scope, before)) return err;
    if (Error err = expr(end, e, scope, after)) return err;
    out += before;
    if (!out.empty() && out.back() != '(' && out.back() != ' ') out += ' ';
    // The outer nullif turns a result in which all operands were NULL or empty back into NULL.
    out += "nullif(" + joined + ", '')";
    if (!after.empty()) out += " " + after;
    return {};
  }
  // Adds a piece with a space before it, except after "(" and before closing or joining
  // punctuation. A function name thus stays next to its "(".
  auto emit = [&](const std::string& piece) {
    if (!out.empty() && out.back() != '(' && piece != ")" && piece != "," && piece != "." && piece != "(")
      out += ' ';
    out += piece;
  };
  for (std::size_t i = b; i < e; ++i) {
    const dialect::Token& k = t_[i];
    switch (k.kind) {
      case dialect::TokenKind::kString:
        emit(k.text.empty() ? "NULL" : quote_text(k.text));
        break;
      case dialect::TokenKind::kNumber:
        emit(k.text);
        break;
      case dialect::TokenKind::kPlaceholder:
        emit(placeholder(k));
        break;
      case dialect::TokenKind::kPunct:
        // The sub-query gets this scope as parent, so it can name the ROWIDs of the outer
        // references. The index then moves to the closing parenthesis, and the loop steps past it.
        if (k.is_punct("(") && i + 1 < e && t_[i + 1].is_word("SELECT")) {
          std::string sub;
          if (Error err = select(i + 1, match_[i], &scope, false, sub)) return err;
          emit("(" + sub + ")");
          i = match_[i];
        } else if (k.is_punct("!=") || k.is_punct("^=")) {
          emit("<>");
        } else if (k.is_punct("/")) {
          // Oracle divides exactly, and fails on a zero divisor, where
          // SQLite divides integers as integers and gives NULL. The
          // multiplication binds as the division does, to what stands
          // before it; a divisor that is a number other than zero needs no
          // check.
          const std::size_t end = operand_end(i + 1, e);
          // "sal / 12" becomes "kepla_number(sal) * 1.0 / 12": only the operator is written here,
          // and the next turn of the loop writes the 12. "sal / n" becomes "kepla_number(sal) *
          // 1.0 / kepla_divisor(n)", and the divisor's tokens are skipped.
          if (end == i + 2 && t_[i + 1].kind == dialect::TokenKind::kNumber &&
              std::strtod(t_[i + 1].text.c_str(), nullptr) != 0) {
            emit("* 1.0 /");
          } else {
            std::string divisor;
            if (Error err = expr(i + 1, end, scope, divisor)) return err;
            if (divisor.empty()) return make_error(kMissingExpression);
            emit("* 1.0 / kepla_divisor(" + divisor + ")");
            i = end - 1;
          }
        } else if (k.is_punct(".")) {
          // Names take their own dots along, up to three parts, so a dot that arrives here belongs
          // to no valid name, like the last one in "a.b.c.d".
          return make_error(kInvalidColumnName);
        } else if (k.is_punct("(")) {
          if (!out.empty() && out.back() != '(' && out.back() != ' ' &&
              !(i > b && t_[i - 1].kind == dialect::TokenKind::kWord))
            out += ' ';
          // The group is translated on its own, so that what it holds is
          // seen whole (its concatenations).
          std::string group;
          if (Error err = expr(i + 1, match_[i], scope, group)) return err;
          out += "(" + group + ")";
          i = match_[i];
        } else {
          emit(k.text);
        }
        break;
      case dialect::TokenKind::kWord:
      case dialect::TokenKind::kQuotedName: {
        // A word before "(" is a function unless it is a keyword such as IN or AND. Only the name
        // is written here; the arguments follow as a group in the next turn of the loop.
        if (k.kind == dialect::TokenKind::kWord && i + 1 < e && t_[i + 1].is_punct("(") && !pass_through(k.upper)) {
          const dialect::FunctionInfo* f = find_function(k.upper);
          if (!f) return make_error(kInvalidColumnName);
          emit(sqlite_function_name(f->name));
          break;
        }
        if (k.kind == dialect::TokenKind::kWord && pass_through(k.upper)) {
          emit(k.upper);
          break;
        }
        // USER and SYSDATE are reserved words and must be dealt with before the general name
        // branch below, which refuses those.
        if (k.is_word("USER")) {
          emit("kepla_user()");
          break;
        }
        if (k.is_word("SYSDATE")) {
          emit(arithmetic_operand(b, i, i + 1, e) ? "kepla_number(datetime('now', 'localtime'))"
                                                  : "datetime('now', 'localtime')");
          break;
        }
        // A name of up to three parts: [owner.]table.column, table.ROWID,
        // or ROWID alone.
        std::vector<const dialect::Token*> parts{&k};
        // j ends one past the name. The branches below set i to the last token they used, as the
        // loop adds one.
        std::size_t j = i + 1;
        while (j + 1 < e && t_[j].is_punct(".") && parts.size() < 3) {
          parts.push_back(&t_[j + 1]);
          j += 2;
        }
        const dialect::Token& last = *parts.back();
        // At least one qualifier is required, the sequence's name; in a name of three parts the
        // first is the owner.
        if (parts.size() >= 2 && (last.is_word("NEXTVAL") || last.is_word("CURRVAL"))) {
          std::string owner, name, call;
          if (parts.size() == 3)
            if (Error err = name_part(*parts[0], owner)) return err;
          if (Error err = name_part(*parts[parts.size() - 2], name)) return err;
          if (Error err = sequence_call(owner, name, last.is_word("NEXTVAL"), scope, call))
            return err;
          emit(call);
          i = j - 1;
          break;
        }
        if (last.is_word("ROWID")) {
          std::string qualifier;
          if (parts.size() >= 2)
            if (Error err = name_part(*parts[parts.size() - 2], qualifier)) return err;
          std::string key;
          int file = 0;
          if (Error err = rowid_of_ref(qualifier, scope, key, file)) return err;
          // ROWID compared with a given address compares the row keys, so
          // that SQLite looks the row up, or reads the range, by its key:
          // the texts order as the keys do.
          if (j + 1 < e && rowid_comparison(t_[j]) &&
              (t_[j + 1].kind == dialect::TokenKind::kPlaceholder || t_[j + 1].kind == dialect::TokenKind::kString) &&
              boundary(j + 2, e)) {
            // With file 7, "e.ROWID >= :1" becomes "e.rowid >= kepla_rowid_key(7, ?1)". Only ROWID
            // on the left is treated so; ":1 = ROWID" compares the texts instead.
            std::string operand =
                t_[j + 1].kind == dialect::TokenKind::kPlaceholder ? placeholder(t_[j + 1]) : quote_text(t_[j + 1].text);
            emit(key + " " + t_[j].text + " kepla_rowid_key(" + std::to_string(file) + ", " + operand + ")");
            i = j + 1;
          } else {
            emit("kepla_rowid(" + std::to_string(file) + ", " + key + ")");
            i = j - 1;
          }
          break;
        }
        std::string sql;
        // References are written under an alias, which has no owner, so "scott.emp.ename" must
        // become emp.ename for SQLite. Whether the column exists is not checked here; it is left
        // to SQLite.
        std::size_t first = parts.size() == 3 ? 1 : 0;  // owner.table.column: the table's alias
        for (std::size_t p = first; p < parts.size(); ++p) {
          std::string name;
          if (parts[p]->kind == dialect::TokenKind::kWord && reserved_word(parts[p]->upper))
            return make_error(kInvalidColumnName);
          if (Error err = name_part(*parts[p], name)) return err;
          if (p > first) sql += ".";
          sql += quote_name(name);
        }
        emit(arithmetic_operand(b, i, j, e) ? "kepla_number(" + sql + ")" : sql);
        i = j - 1;
        break;
      }
      case dialect::TokenKind::kEnd:
        break;
    }
  }
  return {};
}

// Accepts an optional column list followed by VALUES or a query, or a query in parentheses
// directly after the table.
Error Translator::insert(std::size_t b, std::size_t e, std::string& out) {
  std::size_t i = b + 1;
  if (i >= e || !t_[i].is_word("INTO")) return make_error(kMissingInto);
  ++i;
  Scope scope;
  if (Error err = parse_ref(i, e, scope, false)) return err;
  Ref& ref = scope.refs.front();
  // parse_ref() resolves for reading, which lets dictionary objects through, so the target has to
  // be checked again here.
  if (ref.subquery || ref.object.type == ObjectType::kDictionary) return make_error(kInsufficientPrivileges);
  out = "INSERT INTO " + quote_name(ref.object.storage);
  if (i < e && t_[i].is_punct("(")) {
    std::size_t close = match_[i];
    if (i + 1 < e && t_[i + 1].is_word("SELECT")) {
      std::string sub;
      // The query gets no parent, so its select list may use sequences, and it is not top, so no
      // row key is added to its columns, which would no longer match those of the table.
      if (Error err = select(i + 1, close, nullptr, false, sub)) return err;
      out += " " + sub;
      return close + 1 == e ? Error{} : make_error(kNotProperlyEnded);
    }
    out += " (";
    // Names and commas must alternate. The flag is true again after a comma and from the start, so
    // both "(a,)" and "()" fail after the loop.
    bool expect_name = true;
    for (std::size_t k = i + 1; k < close; ++k) {
      if (expect_name) {
        std::string name;
        if (t_[k].kind == dialect::TokenKind::kWord && reserved_word(t_[k].upper)) return make_error(kInvalidColumnName);
        if (Error err = name_part(t_[k], name)) return err;
        out += quote_name(name);
      } else {
        if (!t_[k].is_punct(",")) return make_error(kMissingComma);
        out += ", ";
      }
      expect_name = !expect_name;
    }
    if (expect_name) return make_error(kInvalidColumnName);
    out += ")";
    i = close + 1;
  }
  if (i < e && t_[i].is_word("VALUES")) {
    if (i + 1 >= e || !t_[i + 1].is_punct("(")) return make_error(kMissingLeftParen);
    // The VALUES group must be the last thing in the statement, so exactly one row is given.
    if (match_[i + 1] + 1 != e) return make_error(kNotProperlyEnded);
    // The list has no references, so a bare ROWID in it is refused. It has no parent either, which
    // is what lets NEXTVAL and CURRVAL stand here.
    Scope none;
    std::string values;
    if (Error err = expr(i + 2, match_[i + 1], none, values)) return err;
    if (values.empty()) return make_error(kMissingExpression);
    out += " VALUES (" + values + ")";
    return {};
  }
  if (i < e && t_[i].is_word("SELECT")) {
    std::string sub;
    if (Error err = select(i, e, nullptr, false, sub)) return err;
    out += " " + sub;
    return {};
  }
  return make_error(kMissingValues);
}

// Writes the target under its alias, so that qualified names in SET and WHERE find it, and then
// translates the rest as two ranges with different rules for sequences.
Error Translator::update_or_delete(std::size_t b, std::size_t e, bool update, std::string& out) {
  std::size_t i = b + 1;
  if (!update && i < e && t_[i].is_word("FROM")) ++i;
  Scope scope;
  if (Error err = parse_ref(i, e, scope, true)) return err;
  Ref& ref = scope.refs.front();
  if (ref.subquery || ref.object.type == ObjectType::kDictionary) return make_error(kInsufficientPrivileges);
  out = (update ? "UPDATE " : "DELETE FROM ") + quote_name(ref.object.storage) + " AS " + quote_name(ref.alias);
  if (update) {
    if (i >= e || !t_[i].is_word("SET")) return make_error(kMissingSet);
  } else if (i < e && !t_[i].is_word("WHERE")) {
    return make_error(kNotProperlyEnded);
  }
  // SET may use sequences, WHERE may not.
  std::size_t where = i;
  // Groups are stepped over, so the WHERE of a sub-query in SET is not taken for the statement's
  // own.
  while (where < e && !t_[where].is_word("WHERE"))
    where = t_[where].is_punct("(") ? match_[where] + 1 : where + 1;
  std::string rest, condition;
  sequences_allowed_ = update;
  // The range begins with SET itself, which expr() copies as a keyword, and likewise the next one
  // with WHERE. For a DELETE this range is empty.
  if (Error err = expr(i, where, scope, rest)) return err;
  sequences_allowed_ = false;
  if (Error err = expr(where, e, scope, condition)) return err;
  if (!condition.empty()) rest += (rest.empty() ? "" : " ") + condition;
  if (!rest.empty()) out += " " + rest;
  return {};
}

}  // namespace

// One to 30 characters: a letter, then letters, digits, "_", "$" or "#". "A$1" passes, "1A" and
// "_A" do not. The casts to unsigned char are needed because the character tests are undefined for
// negative values.
bool valid_identifier(const std::string& name) {
  if (name.empty() || name.size() > 30) return false;
  if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  for (char ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_' && ch != '$' && ch != '#') return false;
  return true;
}

// Expects capitals. These words cannot serve as names or aliases unless quoted, and parse_ref()
// relies on that to see where a reference ends.
bool reserved_word(const std::string& upper) {
  return pass_through(upper) ||
         std::find(kReservedOther.begin(), kReservedOther.end(), upper) != kReservedOther.end();
}

// Pass a fresh Translation: sequences are appended to what it holds, not replaced. Use it only
// when no error comes back, as parts of it are filled on the way.
Error translate(const std::vector<dialect::Token>& tokens, std::size_t begin, std::size_t end,
                const TranslateContext& context, TranslateMode mode, Translation& out) {
  if (begin >= end) return make_error(kInvalidSql);
  Translator translator(tokens, context);
  return translator.run(begin, end, mode, out);
}

}  // namespace kepla::engine::sqlite
