#include "engine/sqlite/setup.h"

#include <cctype>

#include "engine/demo.h"
#include "engine/errors.h"
#include "engine/sqlite/native_error.h"
#include "engine/sqlite/password.h"

namespace kepla::engine::sqlite {

namespace {


std::string capitals(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ' || !out.empty()) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Runs the demo statements as SCOTT inside the set-up transaction.
Error seed_demo(Session& s) {
  s.user = "SCOTT";
  s.db.set_user(s.user);
  s.setup = true;
  for (const char* sql : demo_statements()) {
    std::unique_ptr<Statement> statement;
    if (Error e = prepare_statement(s, sql, statement)) return e;
    if (Error e = statement->execute()) return e;
  }
  s.setup = false;
  return {};
}

// Creates the engine's tables and first users in one transaction, so a
// crash part way leaves a file that the next logon sets up again.
Error create_database(Session& s, const SetupOptions& options) {
  if (Error e = s.db.create_engine_tables()) return e;
  std::string hash = hash_password(options.system_password);
  if (hash.empty()) return make_error(kInternal, "password hash");
  if (Error e = s.catalog.grant("SYSTEM", hash, true, true, true)) return e;
  if (!options.demo) return {};
  hash = hash_password("TIGER");
  if (hash.empty()) return make_error(kInternal, "password hash");
  return s.catalog.grant("SCOTT", hash, true, true, false);
}

}  // namespace

Error log_on(const std::string& path, std::string_view user, std::string_view password,
             const SetupOptions& options, std::unique_ptr<Session>& session) {
  auto s = std::make_unique<Session>();
  if (Error e = s->db.open(path)) return e;
  s->catalog = Catalog(s->db.handle());
  if (const int rc = s->sequences.register_function(s->db.handle()))
    return oracle_error(s->db.handle(), rc);
  if (!s->db.initialised()) {
    if (Error e = s->db.exec("BEGIN EXCLUSIVE")) return e;
    // Another process may have set the file up while this one waited.
    Error e;
    bool created = false;
    if (!s->db.initialised()) {
      e = create_database(*s, options);
      created = true;
    }
    if (!e && created && options.demo) e = seed_demo(*s);
    if (e) {
      // The session goes with the failure, and closing its file rolls back
      // whatever this rollback could not.
      (void)s->db.exec("ROLLBACK");
      return e;
    }
    if (Error c = s->db.exec("COMMIT")) return c;
  } else if (!s->db.has_later_tables()) {
    // A file of an earlier KEPLA: add what it lacks, once.
    if (Error e = s->db.exec("BEGIN EXCLUSIVE")) return e;
    if (Error e = s->db.add_later_tables()) {
      (void)s->db.exec("ROLLBACK");  // as above: the session goes with e
      return e;
    }
    if (Error c = s->db.exec("COMMIT")) return c;
  }
  std::string name = capitals(user);
  auto found = s->catalog.find_user(name);
  if (!found || !verify_password(capitals(password), found->password_hash)) return make_error(kLogonDenied);
  s->user = found->name;
  s->db.set_user(s->user);
  if (Error e = s->refresh_rights()) return e;
  s->guard_commits();
  session = std::move(s);
  return {};
}

}  // namespace kepla::engine::sqlite
