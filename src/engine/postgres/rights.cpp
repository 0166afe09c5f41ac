/*
 * Recognises a GRANT or REVOKE that starts with one of Oracle's three rights, reads it into a
 * RightsCommand, and carries that out as PostgreSQL role and schema statements. is_rights_command
 * comes first, because parse_rights relies on the two leading tokens it has checked. run_rights
 * then reads the role's state from the catalog, queues the statements that state calls for, and
 * sends them together through run_ddl. After a REVOKE of RESOURCE it may read the state again to
 * see whether the right is really gone.
 */
#include "engine/postgres/rights.h"

#include <cctype>

#include "engine/errors.h"
#include "engine/postgres/statement_text.h"

namespace kepla::engine::postgres {

namespace {

using dialect::Token;
using dialect::TokenKind;

std::string lower(std::string s) {
  // The cast matters: tolower on a negative char is undefined, and bytes of a non-ASCII name can
  // be negative.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// An identifier for PostgreSQL, quoted (the role name is already folded).
std::string ident(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    // A quote inside the name is doubled, so a"b becomes "a""b" and cannot end the identifier
    // early.
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string capitals(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool right_word(const Token& t) { return t.is_word("CONNECT") || t.is_word("RESOURCE") || t.is_word("DBA"); }

// The role's state: whether it exists, and whether its schema does.
struct RoleState {
  bool exists = false;
  bool bootstrap = false;  // the role the cluster was made with
  bool schema = false;
  bool schema_create = false;
};

// One query answers all four questions in a single row. The name goes as a parameter and is
// compared exactly, so it must already be folded. For a role that does not exist the join finds
// nothing and schema_create is false.
Error read_state(Session& s, const std::string& role, RoleState& state) {
  Result res;
  if (Error e = s.run("SELECT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = $1), "
                      "EXISTS (SELECT 1 FROM pg_catalog.pg_namespace WHERE nspname = $1), "
                      "EXISTS (SELECT 1 FROM pg_catalog.pg_namespace n JOIN pg_catalog.pg_roles r ON r.rolname = $1 "
                      "WHERE n.nspname = $1 AND has_schema_privilege(r.oid, n.oid, 'CREATE')), "
                      "EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = $1 AND oid = 10)",
                      {role.c_str()}, &res))
    return e;
  state.exists = PQgetvalue(res.get(), 0, 0)[0] == 't';
  state.schema = PQgetvalue(res.get(), 0, 1)[0] == 't';
  // The columns follow the query's order, not that of the struct's fields: schema_create is column
  // 2, bootstrap column 3.
  state.schema_create = PQgetvalue(res.get(), 0, 2)[0] == 't';
  state.bootstrap = PQgetvalue(res.get(), 0, 3)[0] == 't';
  return {};
}

}  // namespace

bool is_rights_command(const dialect::Tokens& tokens) {
  const std::vector<Token>& t = tokens.tokens;
  // Only the first right is looked at, so GRANT CONNECT, SELECT TO u is accepted here and gets
  // ORA-00990 from parse_rights.
  return t.size() > 1 && (t[0].is_word("GRANT") || t[0].is_word("REVOKE")) && right_word(t[1]);
}

Error parse_rights(const dialect::Tokens& tokens, RightsCommand& c) {
  const std::vector<Token>& t = tokens.tokens;
  std::size_t i = 0;
  c = RightsCommand{};
  c.grant = t[i++].is_word("GRANT");
  do {
    if (t[i].is_word("CONNECT")) c.connect = true;
    else if (t[i].is_word("RESOURCE")) c.resource = true;
    else if (t[i].is_word("DBA")) c.dba = true;
    else return make_error(kInvalidPrivilege);
    // Steps over the right; the loop goes on only past a comma. A repeated right just sets its
    // flag again.
    ++i;
  } while (t[i].is_punct(",") && ++i);
  if (!t[i++].is_word(c.grant ? "TO" : "FROM")) return make_error(kMissingKeyword);
  if (t[i].kind == TokenKind::kWord) c.role = lower(t[i].upper);
  else if (t[i].kind == TokenKind::kQuotedName) c.role = pg_name(t[i]).substr(1, pg_name(t[i]).size() - 2);
  else return make_error(kMissingKeyword);
  ++i;
  // REVOKE takes no password: IDENTIFIED after its role name falls through to the end check and is
  // refused there.
  if (c.grant && t[i].is_word("IDENTIFIED")) {
    if (!t[++i].is_word("BY")) return make_error(kMissingKeyword);
    ++i;
    if (t[i].kind != TokenKind::kWord && t[i].kind != TokenKind::kQuotedName && t[i].kind != TokenKind::kNumber)
      return make_error(kMissingPassword);
    c.password = t[i].text;
    c.has_password = true;
    ++i;
  }
  if (t[i].is_punct(";")) ++i;
  if (t[i].kind != TokenKind::kEnd) return make_error(kNotProperlyEnded);
  return {};
}

Error run_rights(Session& s, const RightsCommand& c) {
  RoleState state;
  if (Error e = read_state(s, c.role, state)) return e;
  const std::string role = ident(c.role);
  std::vector<Step> steps;
  // Only queues the statement; nothing changes on the server before run_ddl, so the early returns
  // below leave it untouched.
  auto step = [&](std::string sql) { steps.push_back({Step::kRun, std::move(sql), {}}); };
  if (c.grant) {
    std::string password;
    if (c.has_password) {
      char* hash = PQencryptPasswordConn(s.conn(), c.password.c_str(), c.role.c_str(), "scram-sha-256");
      if (!hash) return make_error(kInternal, "password hash");
      password = " PASSWORD " + pg_literal(hash);
      PQfreemem(hash);
    }
    if (!state.exists) {
      if (!c.has_password) return make_error(kUserNotFound, capitals(c.role));
      // For a new role u, GRANT CONNECT, RESOURCE TO u IDENTIFIED BY p queues CREATE ROLE "u"
      // LOGIN PASSWORD with the hash, GRANT CONNECT ON DATABASE, then CREATE SCHEMA "u"
      // AUTHORIZATION "u". The role must come first, since the others name it.
      step("CREATE ROLE " + role + (c.connect ? " LOGIN" : " NOLOGIN") + password);
    } else if (c.has_password) {
      step("ALTER ROLE " + role + password);
    }
    if (c.connect) {
      // A role created above already has LOGIN from its CREATE ROLE.
      if (state.exists) step("ALTER ROLE " + role + " LOGIN");
      step("GRANT CONNECT ON DATABASE " + ident(s.database()) + " TO " + role);
    }
    if (c.resource) {
      if (!state.schema) step("CREATE SCHEMA " + role + " AUTHORIZATION " + role);
      else step("GRANT USAGE, CREATE ON SCHEMA " + role + " TO " + role);
    }
    if (c.dba) step("ALTER ROLE " + role + " SUPERUSER");
  } else {
    if (!state.exists) return make_error(kUserNotFound, capitals(c.role));
    // The cluster's own administrator keeps its logon and rights, as
    // Oracle's SYSTEM does: taking them would lock the DBA out.
    if (state.bootstrap) return make_error(kInsufficientPrivileges);
    if (c.connect) step("ALTER ROLE " + role + " NOLOGIN");
    // Without the schema there is nothing to take, and the REVOKE would fail on the missing name.
    if (c.resource && state.schema) step("REVOKE CREATE ON SCHEMA " + role + " FROM " + role);
    if (c.dba) step("ALTER ROLE " + role + " NOSUPERUSER");
  }
  if (Error e = s.run_ddl(std::move(steps))) {
    // A session that made the role in between: Oracle's conflict, named.
    if (e.code == kUserConflict) return make_error(kUserConflict, capitals(c.role));
    return e;
  }
  // PostgreSQL only warns when a REVOKE on a schema finds nothing it may
  // take: a right that stays was not the user's to take.
  if (!c.grant && c.resource && state.schema_create) {
    RoleState after;
    if (Error e = read_state(s, c.role, after)) return e;
    if (after.schema_create) return make_error(kInsufficientPrivileges);
  }
  return {};
}

}  // namespace kepla::engine::postgres
