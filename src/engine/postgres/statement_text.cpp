#include "engine/postgres/statement_text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <unordered_map>

#include "engine/dialect/browser_reads.h"
#include "engine/dialect/ddl.h"
#include "engine/dialect/names.h"
#include "engine/errors.h"
#include "engine/postgres/dictionary.h"
#include "engine/rowid.h"

namespace kepla::engine::postgres {

namespace {

using dialect::Token;
using dialect::TokenKind;

// Keywords are kWord tokens as well, so a caller must rule them out by their place or by name.
bool is_name(const Token& t) { return t.kind == TokenKind::kWord || t.kind == TokenKind::kQuotedName; }

// Words that follow a table reference when it has no alias.
bool clause_word(const Token& t) {
  static constexpr std::string_view kWords[] = {
      "WHERE", "ORDER", "GROUP", "HAVING", "UNION", "INTERSECT", "MINUS", "CONNECT", "START", "FOR",
      "JOIN", "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "ON", "NATURAL", "WITH", "USING", "AS"};
  if (t.kind != TokenKind::kWord) return true;
  return std::find(std::begin(kWords), std::end(kWords), t.upper) != std::end(kWords);
}

int statement_kind(const std::vector<Token>& t, bool& ddl) {
  ddl = false;
  const Token& first = t[0];
  const Token& second = t.size() > 1 ? t[1] : t.back();
  const Token& third = t.size() > 2 ? t[2] : t.back();
  if (first.is_word("SELECT") || first.is_punct("(")) return kKindSelect;
  if (first.is_word("INSERT")) return kKindInsert;
  if (first.is_word("UPDATE")) return kKindUpdate;
  if (first.is_word("DELETE")) return kKindDelete;
  if (first.is_word("COMMIT")) return kKindCommit;
  if (first.is_word("ROLLBACK")) return kKindRollback;
  if (first.is_word("GRANT")) return kKindGrant;
  if (first.is_word("REVOKE")) return kKindRevoke;
  if (first.is_word("LOCK") && second.is_word("TABLE")) return kKindLockTable;
  if (first.is_word("CREATE") || first.is_word("DROP") || first.is_word("ALTER") ||
      first.is_word("COMMENT") || first.is_word("TRUNCATE") || first.is_word("RENAME")) {
    ddl = true;
    const bool create = first.is_word("CREATE"), drop = first.is_word("DROP");
    if (create && second.is_word("TABLE")) return kKindCreateTable;
    if (create && second.is_word("VIEW")) return kKindCreateView;
    if (create && (second.is_word("INDEX") || (second.is_word("UNIQUE") && third.is_word("INDEX"))))
      return kKindCreateIndex;
    if (drop && second.is_word("TABLE")) return kKindDropTable;
    if (drop && second.is_word("VIEW")) return kKindDropView;
    if (drop && second.is_word("INDEX")) return kKindDropIndex;
    if (create && second.is_word("TABLESPACE")) return kKindCreateTablespace;
    if (drop && second.is_word("TABLESPACE")) return kKindDropTablespace;
    const Token& object = second.is_word("PUBLIC") ? third : second;
    if (create && object.is_word("SYNONYM")) return kKindCreateSynonym;
    if (drop && object.is_word("SYNONYM")) return kKindDropSynonym;
    return kKindOtherDdl;
  }
  return -1;
}

class Writer {
 public:
  Writer(const std::vector<Token>& t, StatementText& out) : t_(t), out_(out) {}

  Error write() {
    const std::size_t last = t_.size() - 1;  // the kEnd token
    // driver.h's numbering rule: by their numbers when every placeholder is
    // written as one, else in the order they first appear.
    numbered_ = true;
    for (const Token& k : t_) {
      if (k.kind != TokenKind::kPlaceholder) continue;
      const bool digits = !k.upper.empty() && std::all_of(k.upper.begin(), k.upper.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
      });
      if (digits && placeholder_number(k.upper) < 0) return make_error(kBadBindName);
      if (!digits) numbered_ = false;
    }
    const bool create_table = out_.kind == kKindCreateTable;
    int depth = 0;
    // Whether the tokens at each depth of parentheses are in a FROM clause.
    std::vector<bool> from(1, false);
    for (std::size_t i = 0; i < last; ++i) {
      const Token& k = t_[i];
      if (k.is_punct("(")) {
        ++depth;
        from.push_back(false);
      }
      if (k.is_punct(")") && depth > 0) {
        --depth;
        from.pop_back();
      }
      if (k.is_word("FROM")) from.back() = true;
      else if (ends_from(k)) from.back() = false;
      const bool table_place = from.back() && i > 0 && (t_[i - 1].is_word("FROM") || t_[i - 1].is_word("JOIN") ||
                                                        t_[i - 1].is_punct(","));
      if (create_table && depth == 1 && column_type_at(i)) {
        emit(column_type(i));
        continue;
      }
      if ((create_table || out_.kind == kKindCreateIndex) && depth == 0 && k.is_word("SPACE")) {
        emit("TABLESPACE");
        continue;
      }
      if (table_place && k.kind == TokenKind::kWord && i + 2 < last && t_[i + 1].is_punct(".") &&
          dictionary_query(t_[i + 2].upper) && t_[i + 2].kind == TokenKind::kWord &&
          !t_[i + 3].is_punct(".")) {
        // OWNER.SYSUSERLIST: the dictionary is the same for every owner.
        i += 2;
        dictionary(i);
        continue;
      }
      if (table_place && k.kind == TokenKind::kWord && dictionary_query(k.upper) && !t_[i + 1].is_punct(".")) {
        dictionary(i);
        continue;
      }
      switch (k.kind) {
        case TokenKind::kWord:
          // DDL this writer does not read goes over as written.
          if (out_.kind == kKindOtherDdl) {
            emit(k.text);
          } else if (k.upper == "ROWID") {
            out_.uses_rowid = true;
            emit("ctid");
          } else if (k.upper == "SYSDATE") {
            emit("LOCALTIMESTAMP(0)");
          } else if (k.upper == "NVL") {
            emit("coalesce");
          } else if (k.upper == "MINUS") {
            emit("EXCEPT");
          } else if (k.upper == "USER" && (i == 0 || !t_[i - 1].is_punct("."))) {
            emit("upper(current_user)");
          } else {
            emit(k.text);
          }
          break;
        case TokenKind::kQuotedName:
          emit(pg_name(k));
          break;
        case TokenKind::kString:
          emit(pg_literal(rowid_literal(i) ? tid_text(k.text) : k.text));
          break;
        case TokenKind::kPlaceholder:
          emit(placeholder(k));
          break;
        default:
          emit(k.text);
          break;
      }
    }
    out_.positions.clear();
    for (std::size_t k = 0; k < names_.size(); ++k)
      out_.positions.push_back(numbered_ ? placeholder_number(names_[k]) : static_cast<int>(k + 1));
    return {};
  }

 private:
  void emit(const std::string& text) {
    // A space between tokens keeps them from running together; PostgreSQL reads "a . b" as a.b.
    if (!out_.sql.empty()) out_.sql += ' ';
    out_.sql += text;
  }

  // Words that end a FROM clause at their depth.
  static bool ends_from(const Token& k) {
    // ON and USING aren't listed: in FROM a JOIN b ON a.x = b.x, c the comma still introduces a
    // table.
    static constexpr std::string_view kWords[] = {"WHERE", "GROUP", "ORDER", "HAVING", "UNION", "INTERSECT",
                                                  "MINUS", "CONNECT", "START", "FOR", "SET", "VALUES"};
    return k.kind == TokenKind::kWord &&
           std::find(std::begin(kWords), std::end(kWords), k.upper) != std::end(kWords);
  }

  // A column type of CREATE TABLE's list: the word after a column name
  // that starts an item.
  bool column_type_at(std::size_t i) const {
    // In (ID NUMBER(4), NAME CHAR(10)) this picks NUMBER and CHAR, each two tokens after "(" or
    // ",". It also matches KEY in an item that starts PRIMARY KEY, which column_type returns
    // unchanged.
    return i >= 2 && t_[i].kind == TokenKind::kWord && is_name(t_[i - 1]) &&
           (t_[i - 2].is_punct("(") || t_[i - 2].is_punct(","));
  }

  std::string column_type(std::size_t i) const {
    const Token& k = t_[i];
    // Only the type's name is replaced; a size follows from the main loop. CHAR(10) becomes
    // varchar ( 10 ), while a bare CHAR needs the explicit 1, since varchar without a size has no
    // limit.
    const bool sized = t_[i + 1].is_punct("(");
    if (k.upper == "CHAR" || k.upper == "VARCHAR" || k.upper == "VARCHAR2") return sized ? "varchar" : "varchar(1)";
    if (k.upper == "NUMBER") return "numeric";
    // Oracle's DATE carries a time of day to the second, which PostgreSQL's date would lose.
    if (k.upper == "DATE") return "timestamp(0)";
    if (k.upper == "LONG") return "text";
    return k.text;
  }

  // A literal compared with ROWID (ROWID = '...', '...' = ROWID) that is a ROWID.
  bool rowid_literal(std::size_t i) const {
    auto comparison = [](const Token& k) {
      return k.is_punct("=") || k.is_punct("<>") || k.is_punct("!=") || k.is_punct("<") ||
             k.is_punct("<=") || k.is_punct(">") || k.is_punct(">=");
    };
    // Must succeed before tid_text is called, which dereferences the parsed address without a
    // test.
    if (!parse_rowid(t_[i].text)) return false;
    if (i >= 2 && comparison(t_[i - 1]) && t_[i - 2].is_word("ROWID")) return true;
    return i + 2 < t_.size() && comparison(t_[i + 1]) && t_[i + 2].is_word("ROWID");
  }

  // As a bound ROWID (values.h's bind_text): a file other than 0 is no
  // table row's.
  static std::string tid_text(const std::string& rowid) {
    // Block 5, row 3 in file 0 gives "(5,3)". With file 2 it gives "(5,0)", which matches no row
    // because ctid row numbers start at 1.
    const RowAddress a = *parse_rowid(rowid);
    return "(" + std::to_string(a.block) + "," + std::to_string(a.file != 0 ? 0 : a.row) + ")";
  }

  void dictionary(std::size_t i) {
    // The query stands where the table name stood, so it needs a name of its own for columns
    // qualified with the dictionary's name to resolve.
    emit(dictionary_query(t_[i].upper));
    // The sub-query takes the dictionary's name unless an alias follows.
    if (clause_word(t_[i + 1])) emit(pg_name(t_[i]));
  }

  std::string placeholder(const Token& token) {
    std::string name = token.upper;
    // Numbered placeholders are named by their number (":01" is ":1").
    if (numbered_) name = std::to_string(placeholder_number(name));
    const auto [at, added] = index_.emplace(name, names_.size());
    if (added) names_.push_back(name);
    return "$" + std::to_string(at->second + 1);
  }

  const std::vector<Token>& t_;
  StatementText& out_;
  std::vector<std::string> names_;
  std::unordered_map<std::string, std::size_t> index_;  // each name's place in names_
  bool numbered_ = false;
};

// The object of SELECT ROWID FROM o / SELECT * FROM o WHERE ROWID = :p,
// written for PostgreSQL; the shape found.
Shape rowid_shape(const std::vector<Token>& t, StatementText& out) {
  const dialect::BrowserRead read = dialect::browser_read(t);
  if (read.form == dialect::BrowserRead::Form::kNone) return Shape::kOther;
  out.object = read.owner ? pg_name(*read.owner) + "." + pg_name(*read.name) : pg_name(*read.name);
  out.lower = read.lower;
  out.upper = read.upper;
  out.ordered = read.ordered;
  out.descending = read.descending;
  return read.form == dialect::BrowserRead::Form::kRowids ? Shape::kRowidList : Shape::kRowidLookup;
}

}  // namespace

Error read_lock_table(const dialect::Tokens& tokens, std::string& object) {
  const std::vector<Token>& t = tokens.tokens;
  std::size_t i = 2;
  if (!is_name(t[i])) return make_error(kInvalidTableName);
  object = pg_name(t[i++]);
  if (t[i].is_punct(".")) {
    if (!is_name(t[i + 1])) return make_error(kInvalidTableName);
    object += "." + pg_name(t[i + 1]);
    i += 2;
  }
  if (!t[i++].is_word("IN")) return make_error(kMissingKeyword);
  while (t[i].is_word("ROW") || t[i].is_word("SHARE") || t[i].is_word("EXCLUSIVE")) ++i;
  if (!t[i++].is_word("MODE")) return make_error(kMissingKeyword);
  if (t[i].is_word("NOWAIT")) ++i;
  if (t[i].kind != TokenKind::kEnd) return make_error(kNotProperlyEnded);
  return {};
}

namespace {

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string pg_name(const Token& token) {
  if (token.kind != TokenKind::kQuotedName) return token.text;
  std::string name = token.text;
  // Only what Oracle would have stored in capitals is PostgreSQL's folded
  // name ("EMP" is emp); any other quoted name is exactly that name.
  const auto in_capitals = [](const std::string& text) {
    return std::none_of(text.begin(), text.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); });
  };
  if (in_capitals(name) && dialect::valid_identifier(name)) {
    name = lower(name);
  } else if (name.size() > 2 && name.front() == '"' && name.back() == '"' &&
             in_capitals(name.substr(1, name.size() - 2)) && dialect::valid_identifier(name.substr(1, name.size() - 2))) {
    // The dictionary's form of a name PostgreSQL keeps in capitals ("EMP"
    // between its quotes): that name exactly.
    name = name.substr(1, name.size() - 2);
  }
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// An apostrophe is doubled: O'Neil becomes 'O''Neil'.
std::string pg_literal(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

bool uses_sequence(const std::vector<Token>& t) {
  // Starts at 1 because the word needs a "." before it; a bare NEXTVAL is an ordinary name.
  for (std::size_t i = 1; i < t.size(); ++i)
    if ((t[i].is_word("NEXTVAL") || t[i].is_word("CURRVAL")) && t[i - 1].is_punct(".")) return true;
  return false;
}

namespace {

// Oracle's longest name.
constexpr std::size_t kMaxName = 30;

// Oracle's refusals that the server would word otherwise.
Error check(const std::vector<Token>& t, int kind) {
  // Strings and placeholders aren't names and may be longer.
  for (const Token& k : t)
    if (is_name(k) && k.text.size() > kMaxName) return make_error(kIdentifierTooLong);
  auto has_word = [&](std::string_view w) {
    return std::any_of(t.begin(), t.end(), [&](const Token& k) { return k.is_word(w); });
  };
  // Version 6 grants rights and object privileges (GRANT SELECT ON t).
  if ((kind == kKindGrant || kind == kKindRevoke) && !has_word("ON")) return make_error(kInvalidPrivilege);
  // A view's rows never advance a sequence.
  if (kind == kKindCreateView && uses_sequence(t)) return make_error(kSequenceNumberNotHere);
  if (kind == kKindCreateSynonym || kind == kKindDropSynonym) return make_error(kFeatureNotEnabled, "synonyms");
  if (kind == kKindCreateView) {
    // Read for the view's name, which mustn't be one of the dictionary's, and for the errors in
    // its head; index 2 is just after CREATE VIEW.
    dialect::ViewHead head;
    if (Error e = dialect::read_view_head(t, 2, {}, head)) return e;
    if (dictionary_query(head.name)) return make_error(kNameInUse);
  }
  if (kind == kKindCreateTable || kind == kKindCreateIndex) {
    // The name is the third token, or the fourth after CREATE UNIQUE INDEX.
    std::size_t at = kind == kKindCreateIndex && t[1].is_word("UNIQUE") ? 3 : 2;
    std::string name;
    if (Error e = dialect::read_name(t[at], kInvalidTableName, name)) return e;
    if (t[at + 1].is_punct(".")) {
      // What came first was the owner; the second read overwrites name, so the test below sees the
      // object's.
      at += 2;
      if (Error e = dialect::read_name(t[at], kInvalidTableName, name)) return e;
    }
    ++at;
    // The dictionary's names are taken in every schema.
    if (dictionary_query(name)) return make_error(kNameInUse);
    // Filled only to get Oracle's errors for a bad list; Writer takes the types from the tokens
    // again.
    std::vector<dialect::ColumnDeclaration> columns;
    // CREATE TABLE ... AS SELECT is the server's.
    if (kind == kKindCreateTable && !t[at].is_word("AS"))
      if (Error e = dialect::read_column_list(t, at, columns)) return e;
  }
  // The dictionary is read only.
  std::size_t target = kind == kKindUpdate ? 1 : (kind == kKindInsert || kind == kKindDelete) ? 2 : 0;
  if (target && target < t.size()) {
    // With an owner, as in UPDATE OWNER.SYSUSERLIST, the table is two tokens further on.
    if (target + 2 < t.size() && t[target + 1].is_punct(".")) target += 2;
    if (t[target].kind == TokenKind::kWord && dictionary_query(t[target].upper))
      return make_error(kInsufficientPrivileges);
  }
  return {};
}

}  // namespace

namespace {

// CREATE TABLESPACE name DATAFILE 'directory' (Oracle's form) is the
// server's CREATE TABLESPACE name LOCATION 'directory'; DROP TABLESPACE
// name is the same on both. Nothing else may follow.
Error write_tablespace(const std::vector<Token>& t, StatementText& out) {
  std::string name;
  if (Error e = dialect::read_name(t[2], out.kind == kKindDropTablespace ? kSpaceNotFound : kInvalidSql, name))
    return e;
  std::size_t at = 3;
  out.sql = std::string(out.kind == kKindCreateTablespace ? "CREATE" : "DROP") + " TABLESPACE " + pg_name(t[2]);
  if (out.kind == kKindCreateTablespace) {
    if (!t[at].is_word("DATAFILE")) return make_error(kMissingDatafile);
    if (t[at + 1].kind != TokenKind::kString) return make_error(kMissingDatafile);
    out.sql += " LOCATION " + pg_literal(t[at + 1].text);
    at += 2;
  }
  if (t[at].kind != TokenKind::kEnd) return make_error(kNotProperlyEnded);
  return {};
}

}  // namespace

Error write_statement(const dialect::Tokens& tokens, StatementText& out) {
  out = StatementText{};
  if (!tokens.ok) return make_error(kInvalidCharacter);
  const std::vector<Token>& t = tokens.tokens;
  if (t.size() <= 1) return make_error(kInvalidSql);
  bool ddl = false;
  out.kind = statement_kind(t, ddl);
  if (out.kind < 0) return make_error(kInvalidSql);
  if (Error e = check(t, out.kind)) return e;
  // A statement ends without ";", as Oracle's calls take it.
  for (const Token& k : t)
    if (k.is_punct(";")) return make_error(kInvalidCharacter);
  out.ddl = ddl;
  const bool role_statement =
      ddl && t.size() > 2 && (t[1].is_word("ROLE") || t[1].is_word("USER") || t[1].is_word("GROUP"));
  // A password goes to the server only as GRANT ... IDENTIFIED BY's hash
  // (rights.h): any other statement that carries one (ALTER USER ...
  // IDENTIFIED BY, CREATE ROLE ... PASSWORD) is refused here, before its
  // text could reach the server or its log.
  for (const Token& k : t)
    if (k.is_word("IDENTIFIED") || (role_statement && k.is_word("PASSWORD")))
      return make_error(kFeatureNotEnabled, "passwords but by GRANT ... IDENTIFIED BY");
  if (out.kind == kKindCreateTablespace || out.kind == kKindDropTablespace) return write_tablespace(t, out);
  if (out.kind == kKindSelect) out.shape = rowid_shape(t, out);
  return Writer(t, out).write();
}

}  // namespace kepla::engine::postgres
