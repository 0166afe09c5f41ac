/*
 * Parses and runs the statements that manage a database rather than query it: commits and
 * rollbacks, grants, and the creation and dropping of objects. Control goes from is_command to
 * parse_command, which fills a Command from the tokens without touching the session, and then to
 * run_command, which picks a handler. Handlers settle missing owners as the current user, check
 * rights and names against the catalog, run SQLite's own DDL where the object needs it, and record
 * the change in the catalog. Apart from commit and rollback, they run between the session's
 * ddl_begin and ddl_end.
 */
#include "engine/sqlite/commands.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "engine/dialect/names.h"
#include "engine/dialect/sequence_options.h"
#include "engine/dialect/token_cursor.h"
#include "engine/errors.h"
#include "engine/sqlite/native_error.h"
#include "engine/sqlite/password.h"
#include "engine/sqlite/translator.h"

namespace kepla::engine::sqlite {

namespace {

// Reads tokens in order; every helper leaves the position after what it read.
class Reader : public dialect::TokenCursor {
 public:
  using TokenCursor::TokenCursor;
  const std::vector<dialect::Token>& tokens() const { return t_; }
  Error sequence_options(dialect::SequenceOptions& options) {
    return dialect::read_sequence_options(t_, i_, options);
  }

  // An identifier; err_code when the token is not one.
  Error identifier(std::string& name, int err_code) {
    // The position moves only after a valid name, so on failure it still stands at the offending
    // token.
    if (Error e = dialect::read_name(peek(), err_code, name)) return e;
    ++i_;
    return {};
  }
  // [owner.]name
  Error object_name(std::string& owner, std::string& name, int err_code) {
    // The first name may turn out to be the owner, which only a following dot tells. APP.ITEMS
    // gives owner APP and name ITEMS; ITEMS alone leaves owner as it was, and the handlers take an
    // empty one for the current user.
    if (Error e = identifier(name, err_code)) return e;
    if (punct(".")) {
      owner = name;
      if (Error e = identifier(name, err_code)) return e;
    }
    return {};
  }
};

// CREATE TABLE's column list, read as both drivers read it.
Error parse_columns(Reader& r, std::vector<ColumnDef>& columns) {
  // The list is read with a position of its own, so the reader moves only once the whole list has
  // been accepted.
  std::size_t at = r.position();
  if (Error e = dialect::read_column_list(r.tokens(), at, columns)) return e;
  r.seek(at);
  return {};
}

// The options of CREATE SEQUENCE, as the dialect reads and checks them,
// into sequence (whose owner and name are set).
Error parse_sequence(Reader& r, SequenceInfo& q) {
  dialect::SequenceOptions o;
  if (Error e = r.sequence_options(o)) return e;
  q.increment = o.increment;
  q.min_value = o.min_value;
  q.max_value = o.max_value;
  q.no_max = o.no_max;
  q.no_min = o.no_min;
  q.cycle = o.cycle;
  q.order = o.order;
  q.cache = o.cache;
  // A sequence keeps no separate start value: the start is simply the first value it will hand
  // out.
  q.next_value = o.start;
  return {};
}

// Reads one or more rights separated by commas into the flags of c. Naming a right twice changes
// nothing, and a trailing comma fails because another right must follow it.
Error parse_rights(Reader& r, Command& c) {
  do {
    if (r.word("CONNECT")) c.connect = true;
    else if (r.word("RESOURCE")) c.resource = true;
    else if (r.word("DBA")) c.dba = true;
    else return make_error(kInvalidPrivilege);
  } while (r.punct(","));
  return {};
}

// Writes v as an SQL literal that reads back as the same double, for which 17 significant digits
// suffice. The added ".0" keeps a whole number a real literal: 1000 becomes 1000.0, while 1e+17
// already has its exponent.
std::string number_literal(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", v);
  std::string s = text;
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

// Gives one column's definition for CREATE TABLE. SQLite does not enforce declared lengths or
// precisions, so CHECK constraints do it. Each kind has its own constraint name, which SQLite
// repeats in its error message when the check fails.
std::string column_sql(const ColumnDef& c) {
  std::string name = quote_name(c.name);
  std::string sql = name + " ";
  // RTRIM makes comparisons ignore trailing spaces, so 'AB' equals 'AB  ' in this column.
  if (c.type == "CHAR") {
    sql += "CHAR(" + std::to_string(c.length) + ") COLLATE RTRIM";
  } else if (c.type == "NUMBER") {
    // A length of zero means that no precision was declared; such a column gets neither the
    // precision check below nor rounding.
    sql += c.length ? "NUMBER(" + std::to_string(c.length) + "," + std::to_string(c.scale) + ")" : "NUMBER";
  } else if (c.type == "DATE") {
    // The collation must be registered on a connection before it can compare or sort this column.
    sql += "DATE COLLATE KEPLA_DATE";
  } else {
    // The word TEXT gives the column text affinity in SQLite; LONG alone would give it numeric
    // affinity and turn a stored '007' into 7.
    sql += "LONG TEXT";
  }
  if (c.not_null) sql += " NOT NULL";
  if (c.type == "CHAR")
    // Oracle's lengths are bytes; SQLite's length() counts characters.
    sql += std::string(" CONSTRAINT ") + kCheckLength + " CHECK (length(CAST(" + name + " AS BLOB)) <= " +
           std::to_string(c.length) + ")";
  if (c.type == "NUMBER") {
    // NUMBER has numeric affinity, so '12' is already the integer 12 when this check runs, while
    // 'abc' stays text and is refused. Null is let through here, as NOT NULL is a matter of its
    // own.
    sql += std::string(" CONSTRAINT ") + kCheckNumber + " CHECK (typeof(" + name +
           ") IN ('integer', 'real', 'null'))";
    // A text stored into the column becomes SQLite's number, which may lie
    // beyond NUMBER's range (an infinity for '1E309').
    sql += std::string(" CONSTRAINT ") + kCheckRange + " CHECK (CASE WHEN typeof(" + name + ") = 'real' THEN abs(" +
           name + ") < 1e126 ELSE 1 END)";
    // Limits the digits before the decimal point, after rounding to the scale. NUMBER(5,2) gives
    // the limit 10^(5-2) = 1000.0: 999.994 rounds to 999.99 and passes, 999.996 rounds to 1000.0
    // and is refused. The rounding has to be repeated here because the trigger that rounds the
    // stored value runs only after the checks.
    if (c.length)
      sql += std::string(" CONSTRAINT ") + kCheckPrecision + " CHECK (" + name + " IS NULL OR abs(round(" +
             name + ", " + std::to_string(std::max(c.scale, 0)) + ")) < " +
             number_literal(std::pow(10.0, c.length - c.scale)) + ")";
  }
  return sql;
}

Error exec(Session& s, const std::string& sql) { return s.db.exec(sql.c_str()); }

// The owner an object name stands for and whether the user may create in
// that schema (needs RESOURCE in one's own, DBA in another's).
Error creation_owner(Session& s, const Command& c, std::string& owner) {
  owner = c.owner.empty() ? s.user : c.owner;
  // The right is checked before the user is looked up, so someone without DBA gets the same error
  // whether or not the schema exists.
  if (owner != s.user) {
    if (!s.rights.dba) return make_error(kInsufficientPrivileges);
    if (!s.catalog.find_user(owner)) return make_error(kUserNotFound, owner);
  } else if (!s.rights.resource && !s.rights.dba) {
    return make_error(kInsufficientPrivileges);
  }
  // Dictionary names are looked up without an owner, so they are reserved in every schema.
  if (s.catalog.name_used(owner, c.name) || Catalog::find_dictionary(c.name))
    return make_error(kNameInUse);
  return {};
}

// Creates the table, then up to four triggers, then the catalog entry. One pass over the columns
// collects both the column definitions and the pieces of SQL for the triggers, so a table without
// a DATE column or a NUMBER of declared precision gets no trigger.
Error create_table(Session& s, const Command& c) {
  std::string owner;
  if (Error e = creation_owner(s, c, owner)) return e;
  std::string space = c.space;
  if (!space.empty() && !s.catalog.space_exists(space)) return make_error(kSpaceNotFound, space);
  // The default is not looked up; drop_space refuses to remove SYSTEM, which keeps it available.
  if (space.empty()) space = "SYSTEM";
  ObjectInfo o;
  if (Error e = s.catalog.next_object_id(o.id)) return e;
  o.owner = owner;
  o.name = c.name;
  o.type = ObjectType::kTable;
  // All schemas share one SQLite database, so owner and name together form a single quoted name.
  // APP.ITEMS and HR.ITEMS are thus two different tables to SQLite.
  o.storage = owner + "." + c.name;
  std::string sql = "CREATE TABLE " + quote_name(o.storage) + " (";
  // The stored form of each value that needs one, and when a row needs it:
  // numbers rounded to their column's scale and dates in the stored form,
  // as Oracle stores them; and when a row holds a date that is none.
  std::string fixes;
  std::string needs;
  std::string refusals;
  // Adds one column to both lists: assignments are joined by commas for the SET clause, conditions
  // by OR for the WHEN clause. With A NUMBER(5,2) and D DATE, the row is fixed if either column
  // needs it, and the one UPDATE then sets both.
  auto fix = [&](const std::string& assignment, const std::string& condition) {
    fixes += (fixes.empty() ? "" : ", ") + assignment;
    needs += (needs.empty() ? "" : " OR ") + ("(" + condition + ")");
  };
  for (std::size_t i = 0; i < c.columns.size(); ++i) {
    const ColumnDef& col = c.columns[i];
    sql += (i ? ", " : "") + column_sql(col);
    std::string name = quote_name(col.name);
    std::string value = "NEW." + name;
    if (col.type == "NUMBER" && col.length) {
      const std::string scale = std::to_string(std::max(col.scale, 0));
      // Only a real can have decimals to round, so integers do not start the trigger. With scale
      // 2, 12.346 differs from 12.35 and is rounded; 12.35 itself meets no condition.
      fix(name + " = round(" + name + ", " + scale + ")",
          "typeof(" + value + ") = 'real' AND " + value + " <> round(" + value + ", " + scale + ")");
    } else if (col.type == "DATE") {
      // Compared byte for byte: under the column's collation a date in
      // Oracle's format equals its stored form.
      fix(name + " = kepla_date(" + name + ")",
          value + " IS NOT NULL AND " + value + " COLLATE BINARY <> kepla_date(" + value + ")");
      // A value counts as no date when kepla_date gives null for it. A null in the column is not
      // refused here, since it is a missing date and not a wrong one.
      refusals += (refusals.empty() ? "" : " OR ") +
                  ("(" + value + " IS NOT NULL AND kepla_date(" + value + ") IS NULL)");
    }
  }
  sql += ")";
  // The table must exist before the triggers below can be created on it.
  if (Error e = exec(s, sql)) return e;
  // Triggers rather than CHECK constraints refuse dates, so that the
  // file's schema stays readable by tools without the engine's functions.
  // The fixing trigger runs only for a row that holds a value to fix: its
  // body opens a temporary table each time, which would slow every insert.
  for (const char* event : {"INSERT", "UPDATE"}) {
    const std::string on = std::string(" ") + event + " ON " + quote_name(o.storage);
    if (!refusals.empty()) {
      std::string trigger = quote_name(o.storage + ":refuse_" + event);
      // ABORT undoes the statement, and the message carries the check's name just as a failed
      // named constraint would. Running BEFORE the write, this trigger stops a bad date ahead of
      // the fixing trigger.
      std::string body = std::string("SELECT RAISE(ABORT, '") + kCheckDate + "');";
      if (Error e = exec(s, "CREATE TRIGGER " + trigger + " BEFORE" + on + " WHEN " + refusals + " BEGIN " +
                                body + " END"))
        return e;
    }
    if (!fixes.empty()) {
      std::string trigger = quote_name(o.storage + ":round_" + event);
      // The rowid limits the update to the row just written. Inside the insert trigger this UPDATE
      // also sets off the table's update triggers; a number already rounded no longer meets their
      // condition, so the work is not repeated.
      std::string body = "UPDATE " + quote_name(o.storage) + " SET " + fixes + " WHERE rowid = NEW.rowid;";
      if (Error e = exec(s, "CREATE TRIGGER " + trigger + " AFTER" + on + " WHEN " + needs + " BEGIN " + body +
                                " END"))
        return e;
    }
  }
  return s.catalog.add_object(o, space, "", "");
}

// Translates the query into SQLite's SQL, creates the view under its storage name, tries it once
// and only then records it with its original text.
Error create_view(Session& s, const Command& c) {
  std::string owner;
  if (Error e = creation_owner(s, c, owner)) return e;
  // The query is checked for the view's owner with the owner's own rights,
  // whoever creates the view.
  const std::optional<UserInfo> owner_rights = owner == s.user ? s.rights : s.catalog.find_user(owner);
  Translation t;
  TranslateContext context{s.catalog, owner, owner_rights && owner_rights->dba, &s.view_checks};
  // The query holds the tokens up to the last one of the statement, whose index is passed as the
  // end. It must not be empty, as size() - 1 would then wrap around.
  if (Error e = translate(c.query, 0, c.query.size() - 1, context, TranslateMode::kView, t)) return e;
  // A view is stored and used later by other statements, so there is no moment at which a
  // placeholder could get its value.
  if (t.placeholder_count) return make_error(kInvalidSql);
  ObjectInfo o;
  if (Error e = s.catalog.next_object_id(o.id)) return e;
  o.owner = owner;
  o.name = c.name;
  o.type = ObjectType::kView;
  o.storage = owner + "." + c.name;
  o.hidden_rowid = t.single_table;
  // A view over a single table takes the file number of its rowids from the translation; other
  // views use their own object id.
  o.rowid_file = t.single_table ? t.rowid_file : o.id;
  std::string sql = "CREATE VIEW " + quote_name(o.storage);
  if (!c.view_columns.empty()) {
    sql += " (";
    for (const std::string& col : c.view_columns) sql += quote_name(col) + ", ";
    // SQLite demands as many names as the query has columns, so the hidden rowid of a single-table
    // view must be named too, after the declared ones.
    if (t.single_table) sql += quote_name(kHiddenRowid) + ", ";
    // Cuts the last ", ". At least one column was added, so there is always one to cut.
    sql.resize(sql.size() - 2);
    sql += ")";
  }
  sql += " AS " + t.sql;
  if (Error e = exec(s, sql)) return e;
  // SQLite checks a view's query only when it is used: use it once now.
  if (Error e = exec(s, "SELECT * FROM " + quote_name(o.storage) + " LIMIT 0")) return e;
  return s.catalog.add_object(o, "", "", c.view_text);
}

Error create_index(Session& s, const Command& c) {
  std::string owner;
  if (Error e = creation_owner(s, c, owner)) return e;
  // A table without an owner is looked for in the current user's schema, even when the index
  // itself goes into another one.
  std::string table_owner = c.table_owner.empty() ? s.user : c.table_owner;
  auto table = s.catalog.find_object(table_owner, c.table_name);
  if (!table || table->type != ObjectType::kTable) return make_error(kTableNotFound);
  if (table_owner != s.user && !s.rights.dba) return make_error(kInsufficientPrivileges);
  ObjectInfo o;
  if (Error e = s.catalog.next_object_id(o.id)) return e;
  o.owner = owner;
  o.name = c.name;
  o.type = ObjectType::kIndex;
  o.storage = owner + "." + c.name;
  o.table_id = table->id;
  // Columns keep the collation of their table definition in the index, so a UNIQUE index on a CHAR
  // column treats 'A' and 'A ' as duplicates.
  std::string sql = std::string("CREATE ") + (c.unique ? "UNIQUE " : "") + "INDEX " + quote_name(o.storage) +
                    " ON " + quote_name(table->storage) + " (";
  for (std::size_t i = 0; i < c.index_columns.size(); ++i)
    sql += (i ? ", " : "") + quote_name(c.index_columns[i].first) + " " + c.index_columns[i].second;
  sql += ")";
  // Called directly rather than through exec because the raw result code is needed: rows already
  // in the table may break a new UNIQUE index. The specific code appears only if the connection
  // has extended result codes on.
  int rc = sqlite3_exec(s.db.handle(), sql.c_str(), nullptr, nullptr, nullptr);
  if (rc == SQLITE_CONSTRAINT_UNIQUE) return make_error(kDuplicateKeys);
  if (rc != SQLITE_OK) return oracle_error(s.db.handle(), rc);
  if (Error e = s.catalog.add_object(o, c.space, c.unique ? "UNIQUE" : "NON UNIQUE", "")) return e;
  // Column positions in the catalog count from 1, in the order of the statement.
  for (std::size_t i = 0; i < c.index_columns.size(); ++i)
    if (Error e = s.catalog.add_index_column(o.id, static_cast<int>(i + 1), c.index_columns[i].first,
                                             c.index_columns[i].second))
      return e;
  return {};
}

// Drops a table, view or index; a kind that is neither of the first two is taken for an index.
Error drop(Session& s, const Command& c) {
  std::string owner = c.owner.empty() ? s.user : c.owner;
  ObjectType wanted = c.kind == kKindDropTable ? ObjectType::kTable
                      : c.kind == kKindDropView ? ObjectType::kView
                                                : ObjectType::kIndex;
  auto o = s.catalog.find_object(owner, c.name);
  // An object of another type counts as missing, so DROP TABLE on a view reports that the table
  // was not found and leaves the view alone.
  if (!o || o->type != wanted) return make_error(wanted == ObjectType::kIndex ? kIndexNotFound : kTableNotFound);
  if (owner != s.user && !s.rights.dba) return make_error(kInsufficientPrivileges);
  const char* what = wanted == ObjectType::kTable ? "TABLE" : wanted == ObjectType::kView ? "VIEW" : "INDEX";
  // SQLite drops a table's triggers and indexes together with it, so the triggers made by
  // create_table need no statement of their own.
  if (Error e = exec(s, std::string("DROP ") + what + " " + quote_name(o->storage))) return e;
  return s.catalog.remove_object(*o);
}

// A sequence is a catalog entry only, with no SQLite object behind it. The parsed options are
// copied because the owner is known only now, when the user is.
Error create_sequence(Session& s, const Command& c) {
  std::string owner;
  if (Error e = creation_owner(s, c, owner)) return e;
  SequenceInfo q = c.sequence;
  q.owner = owner;
  q.name = c.name;
  return s.catalog.add_sequence(q);
}

Error drop_sequence(Session& s, const Command& c) {
  std::string owner = c.owner.empty() ? s.user : c.owner;
  if (!s.catalog.find_sequence(owner, c.name)) return make_error(kSequenceNotFound);
  if (owner != s.user && !s.rights.dba) return make_error(kInsufficientPrivileges);
  return s.catalog.remove_sequence(owner, c.name);
}

// A public synonym needs DBA; a private one is created as any object. What
// it names need not exist yet (it is resolved when used).
Error create_synonym(Session& s, const Command& c) {
  // The target's owner is fixed at creation as the creator, not the synonym's owner: a DBA who
  // creates APP.X for T points it at the DBA's own T.
  SynonymInfo synonym{c.owner, c.name, c.table_owner.empty() ? s.user : c.table_owner,
                      c.table_name};
  if (c.is_public) {
    if (!s.rights.dba) return make_error(kInsufficientPrivileges);
    synonym.owner = kPublic;
    // Only public synonyms and dictionary names are in the way here; a table of the same name in
    // some schema does not stop a public synonym.
    if (s.catalog.find_synonym(kPublic, c.name) || Catalog::find_dictionary(c.name))
      return make_error(kNameInUse);
  } else {
    if (Error e = creation_owner(s, c, synonym.owner)) return e;
    // A synonym for its own owner and name would lead back to itself.
    if (synonym.owner == synonym.table_owner && synonym.name == synonym.table_name)
      return make_error(kSynonymSameAsObject);
  }
  return s.catalog.add_synonym(synonym);
}

Error drop_synonym(Session& s, const Command& c) {
  if (c.is_public) {
    if (!s.catalog.find_synonym(kPublic, c.name)) return make_error(kPublicSynonymNotFound);
    if (!s.rights.dba) return make_error(kInsufficientPrivileges);
    return s.catalog.remove_synonym(kPublic, c.name);
  }
  std::string owner = c.owner.empty() ? s.user : c.owner;
  // Public synonyms cannot be reached by writing PUBLIC as the owner; dropping them takes the
  // PUBLIC keyword and the branch above.
  if (owner == kPublic || !s.catalog.find_synonym(owner, c.name))
    return make_error(kPrivateSynonymNotFound);
  if (owner != s.user && !s.rights.dba) return make_error(kInsufficientPrivileges);
  return s.catalog.remove_synonym(owner, c.name);
}

// Space definitions are the DBA's. Every object lives in the one database
// file, so a space has no data file of its own.
Error create_space(Session& s, const Command& c) {
  if (!s.rights.dba) return make_error(kInsufficientPrivileges);
  // The parser accepts the clause, so that the refusal can come here with an error that says why.
  if (c.has_datafile) return make_error(kFeatureNotEnabled, "data files (one file holds all spaces)");
  if (s.catalog.space_exists(c.name)) return make_error(kSpaceExists, c.name);
  return s.catalog.add_space(c.name);
}

Error drop_space(Session& s, const Command& c) {
  if (!s.rights.dba) return make_error(kInsufficientPrivileges);
  if (!s.catalog.space_exists(c.name)) return make_error(kSpaceNotFound, c.name);
  // SYSTEM must stay because create_table puts tables there when no space is named.
  if (c.name == "SYSTEM") return make_error(kSystemSpace);
  if (s.catalog.space_in_use(c.name)) return make_error(kSpaceNotEmpty);
  return s.catalog.remove_space(c.name);
}

// Adds rights to a user and, with a password, also serves to create one: an unknown grantee is an
// error only when no password is given.
Error grant(Session& s, const Command& c) {
  if (!s.rights.dba) return make_error(kInsufficientPrivileges);
  // PUBLIC owns the public synonyms; it can be no user.
  if (c.grantee == kPublic) return make_error(kMissingOption);
  auto existing = s.catalog.find_user(c.grantee);
  if (!existing && !c.has_password) return make_error(kUserNotFound, c.grantee);
  std::string hash;
  if (c.has_password) {
    hash = hash_password(c.password);
    // An empty hash is what the catalog receives when no password was given, so a failed hash must
    // stop here and not pass for that case.
    if (hash.empty()) return make_error(kInternal, "password hash");
  }
  return s.catalog.grant(c.grantee, hash, c.connect, c.resource, c.dba);
}

// Takes rights away. For SYSTEM only RESOURCE can go, and a list that also names CONNECT or DBA is
// refused as a whole.
Error revoke(Session& s, const Command& c) {
  if (!s.rights.dba) return make_error(kInsufficientPrivileges);
  if (!s.catalog.find_user(c.grantee)) return make_error(kUserNotFound, c.grantee);
  // SYSTEM keeps its logon and DBA right: without it nobody could grant again.
  if (c.grantee == "SYSTEM" && (c.connect || c.dba)) return make_error(kInsufficientPrivileges);
  return s.catalog.revoke(c.grantee, c.connect, c.resource, c.dba);
}

}  // namespace

// Judges by the first token alone, so the list must hold at least one. The words must match those
// parse_command begins with: one missing here would not be recognised as a command.
bool is_command(const dialect::Tokens& tokens) {
  const dialect::Token& first = tokens.tokens.front();
  for (std::string_view w : {"CREATE", "DROP", "GRANT", "REVOKE", "COMMIT", "ROLLBACK"})
    if (first.is_word(w)) return true;
  return false;
}

namespace {

// A password by Oracle's rule, compared without regard to case.
bool valid_password(std::string text) {
  // The cast matters because toupper is undefined for negative values, which a plain char can hold
  // for bytes above 127.
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return dialect::valid_identifier(text);
}

}  // namespace

// Fills c for run_command. It expects a fresh Command, since most fields are set only when their
// clause appears, and on an error c may be left partly filled.
Error parse_command(const dialect::Tokens& tokens, std::string_view sql, Command& c) {
  Reader r(tokens.tokens);
  if (r.word("COMMIT") || r.word("ROLLBACK")) {
    // The reader has already passed the word, so the first token is asked again which of the two
    // it was.
    c.kind = tokens.tokens.front().is_word("COMMIT") ? kKindCommit : kKindRollback;
    r.word("WORK");
  } else if (r.word("GRANT")) {
    c.kind = kKindGrant;
    if (Error e = parse_rights(r, c)) return e;
    if (!r.word("TO")) return make_error(kMissingKeyword);
    if (Error e = r.identifier(c.grantee, kMissingOption)) return e;
    if (r.word("IDENTIFIED")) {
      if (!r.word("BY")) return make_error(kMissingKeyword);
      const dialect::Token& k = r.peek();
      // An unquoted password is taken in its upper form, while a quoted one keeps its case.
      if (k.kind == dialect::TokenKind::kWord || k.kind == dialect::TokenKind::kNumber) c.password = k.upper;
      else if (k.kind == dialect::TokenKind::kQuotedName) c.password = k.text;
      else return make_error(kMissingPassword);
      // Oracle's rule, in quotes too: a letter, then letters, digits, _ $ #.
      if (k.kind == dialect::TokenKind::kQuotedName && !valid_password(k.text))
        return make_error(kMissingPassword);
      if (c.password.empty() || c.password.size() > 30) return make_error(kMissingPassword);
      c.has_password = true;
      r.skip();
    }
  } else if (r.word("REVOKE")) {
    c.kind = kKindRevoke;
    if (Error e = parse_rights(r, c)) return e;
    if (!r.word("FROM")) return make_error(kMissingKeyword);
    if (Error e = r.identifier(c.grantee, kMissingOption)) return e;
  } else if (r.word("DROP")) {
    c.is_public = r.word("PUBLIC");
    // SYNONYM is only looked at here and not consumed, since the choice below still has to read
    // it.
    if (c.is_public && !r.peek().is_word("SYNONYM")) return make_error(kMissingKeyword);
    if (r.word("SEQUENCE")) {
      c.kind = kKindDropSequence;
      if (Error e = r.object_name(c.owner, c.name, kSequenceNotFound)) return e;
    } else if (r.word("SYNONYM")) {
      c.kind = kKindDropSynonym;
      if (Error e = r.object_name(c.owner, c.name,
                                  c.is_public ? kPublicSynonymNotFound : kPrivateSynonymNotFound))
        return e;
      // A public synonym belongs to no schema, so an owner before its name is an error.
      if (c.is_public && !c.owner.empty()) return make_error(kNotProperlyEnded);
    } else if (r.word("TABLESPACE")) {
      c.kind = kKindDropTablespace;
      if (Error e = r.identifier(c.name, kSpaceNotFound)) return e;
    } else if (r.word("TABLE"))
      c.kind = kKindDropTable;
    else if (r.word("VIEW")) c.kind = kKindDropView;
    else if (r.word("INDEX")) c.kind = kKindDropIndex;
    else return make_error(kInvalidSql);
    // The three kinds excluded here have read their names above with errors of their own; table,
    // view and index share this step.
    if (c.kind != kKindDropSequence && c.kind != kKindDropSynonym && c.kind != kKindDropTablespace)
      if (Error e = r.object_name(c.owner, c.name,
                                  c.kind == kKindDropIndex ? kIndexNotFound : kInvalidTableName))
        return e;
  } else if (r.word("CREATE")) {
    c.is_public = r.word("PUBLIC");
    if (c.is_public && !r.peek().is_word("SYNONYM")) return make_error(kMissingKeyword);
    if (r.word("SEQUENCE")) {
      c.kind = kKindCreateSequence;
      if (Error e = r.object_name(c.owner, c.name, kInvalidSql)) return e;
      if (Error e = parse_sequence(r, c.sequence)) return e;
    } else if (r.word("SYNONYM")) {
      c.kind = kKindCreateSynonym;
      if (Error e = r.object_name(c.owner, c.name, kInvalidSql)) return e;
      if (c.is_public && !c.owner.empty()) return make_error(kNotProperlyEnded);
      if (!r.word("FOR")) return make_error(kMissingKeyword);
      if (Error e = r.object_name(c.table_owner, c.table_name, kInvalidTableName)) return e;
    } else if (r.word("TABLESPACE")) {
      c.kind = kKindCreateTablespace;
      if (Error e = r.identifier(c.name, kInvalidSql)) return e;
      if (r.word("DATAFILE")) {
        if (r.peek().kind != dialect::TokenKind::kString) return make_error(kMissingDatafile);
        c.has_datafile = true;
        r.skip();
      }
    } else if (r.word("TABLE")) {
      c.kind = kKindCreateTable;
      if (Error e = r.object_name(c.owner, c.name, kInvalidTableName)) return e;
      if (Error e = parse_columns(r, c.columns)) return e;
      if (r.word("SPACE"))
        if (Error e = r.identifier(c.space, kSpaceNotFound)) return e;
    } else if (r.word("VIEW")) {
      c.kind = kKindCreateView;
      dialect::ViewHead head;
      // The head is read from the position after VIEW without moving the reader. This branch
      // therefore returns by itself, as the end checks at the bottom would find the whole view
      // still unread.
      if (Error e = dialect::read_view_head(tokens.tokens, r.position(), sql, head)) return e;
      c.owner = head.owner;
      c.name = head.name;
      c.view_columns = head.columns;
      // Everything from the query's first token on is copied, including the last token, which
      // create_view relies on as its end.
      c.query.assign(tokens.tokens.begin() + static_cast<std::ptrdiff_t>(head.query), tokens.tokens.end());
      c.view_text = head.text;
      return {};
    } else {
      // With no other object word left, UNIQUE is optional and INDEX must follow; any other word
      // after CREATE ends as invalid SQL.
      c.unique = r.word("UNIQUE");
      if (!r.word("INDEX")) return make_error(kInvalidSql);
      c.kind = kKindCreateIndex;
      if (Error e = r.object_name(c.owner, c.name, kInvalidTableName)) return e;
      if (!r.word("ON")) return make_error(kMissingKeyword);
      if (Error e = r.object_name(c.table_owner, c.table_name, kInvalidTableName)) return e;
      if (!r.punct("(")) return make_error(kMissingLeftParen);
      do {
        std::string col;
        if (Error e = r.identifier(col, kInvalidColumnName)) return e;
        // An ASC that is written is consumed and its result ignored, so "A" and "A ASC" both give
        // ASC.
        std::string order = r.word("DESC") ? "DESC" : (r.word("ASC"), "ASC");
        c.index_columns.emplace_back(col, order);
      } while (r.punct(","));
      if (!r.punct(")")) return make_error(kMissingRightParen);
      if (r.word("SPACE"))
        if (Error e = r.identifier(c.space, kSpaceNotFound)) return e;
    }
  } else {
    return make_error(kInvalidSql);
  }
  // A semicolon has its own error and must be tested first, or the general check for leftover
  // tokens would report it.
  if (r.peek().is_punct(";")) return make_error(kInvalidCharacter);
  if (!r.at_end()) return make_error(kNotProperlyEnded);
  return {};
}

Error run_command(Session& s, const Command& c) {
  switch (c.kind) {
    case kKindCommit: return s.commit();
    case kKindRollback: return s.rollback();
    default: break;
  }
  // If this fails, nothing has run and ddl_end is not called. After it, handlers hand their errors
  // back in outcome instead of returning from here, so ddl_end is reached on success and failure
  // alike.
  if (Error e = s.ddl_begin()) return e;
  Error outcome;
  switch (c.kind) {
    case kKindCreateTable: outcome = create_table(s, c); break;
    case kKindCreateView: outcome = create_view(s, c); break;
    case kKindCreateIndex: outcome = create_index(s, c); break;
    case kKindGrant: outcome = grant(s, c); break;
    case kKindRevoke: outcome = revoke(s, c); break;
    case kKindCreateSequence:
      outcome = create_sequence(s, c);
      break;
    case kKindDropSequence:
      outcome = drop_sequence(s, c);
      break;
    case kKindCreateSynonym:
      outcome = create_synonym(s, c);
      break;
    case kKindDropSynonym:
      outcome = drop_synonym(s, c);
      break;
    case kKindCreateTablespace: outcome = create_space(s, c); break;
    case kKindDropTablespace: outcome = drop_space(s, c); break;
    // Meant for the table, view and index drops. A new kind needs a case of its own above, or it
    // would land here and be treated as dropping an index.
    default: outcome = drop(s, c); break;
  }
  return s.ddl_end(outcome);
}

}  // namespace kepla::engine::sqlite
