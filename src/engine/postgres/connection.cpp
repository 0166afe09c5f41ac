#include "engine/postgres/connection.h"

#include <libpq-fe.h>

#include <cctype>
#include <string>

#include "engine/errors.h"
#include "engine/postgres/server_error.h"
#include "engine/postgres/session.h"
#include "engine/postgres/statements.h"

namespace kepla::engine::postgres {

namespace {

// Session settings the statement writer and value reader rely on.
constexpr const char* kSettings =
    "SET standard_conforming_strings = on; SET datestyle = 'ISO, DMY'; "
    "SET intervalstyle = 'postgres'; SET bytea_output = 'hex'";

// The session's search path: the schema of the role's name when the role
// owns it, else none. pg_catalog, not named, is searched first, so no name
// KEPLA or the user writes unqualified (a table, a function, an operator)
// can be found in a schema another role may create in, such as public;
// an unqualified name is the user's own object, as in Oracle. Written with
// what the role's own search path cannot redirect.
constexpr const char* kSearchPath =
    "SELECT pg_catalog.set_config('search_path', COALESCE((SELECT pg_catalog.quote_ident(n.nspname) "
    "FROM pg_catalog.pg_namespace n JOIN pg_catalog.pg_roles r ON r.oid OPERATOR(pg_catalog.=) n.nspowner "
    "WHERE n.nspname OPERATOR(pg_catalog.=) CURRENT_USER AND r.rolname OPERATOR(pg_catalog.=) CURRENT_USER), "
    "''), false)";

class PgConnection final : public Connection {
 public:
  explicit PgConnection(std::unique_ptr<Session> s) : s_(std::move(s)) {}
  ~PgConnection() override = default;  // the session commits, as Oracle's logoff does

  Error prepare(std::string_view sql, std::unique_ptr<Statement>& statement) override {
    return prepare_statement(*s_, snapshots_, catalog_, sql, statement);
  }
  Error commit() override { return s_->commit(); }
  Error rollback() override { return s_->rollback(); }
  Error set_autocommit(bool on) override {
    s_->set_autocommit(on);
    return on ? s_->commit() : Error{};
  }
  void interrupt() override { s_->interrupt(); }
  const std::string& user() const override { return s_->user(); }

 private:
  std::unique_ptr<Session> s_;
  ViewSnapshots snapshots_;
  CatalogCache catalog_;
};

std::string trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

bool is_postgres_uri(std::string_view database) {
  return database.starts_with("postgresql://") || database.starts_with("postgres://");
}

Error log_on(std::string_view uri, std::string_view user, std::string_view password,
             std::unique_ptr<Connection>& connection) {
  connection.reset();
  std::string role = trimmed(user);
  for (char& c : role) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (role.empty()) return make_error(kLogonDenied);
  const std::string dbname(uri), pass(password);
  // Defaults first, so that the URI's own parameters win; the logon's role
  // and password last. Keepalives and a timeout end the wait for a server
  // that went away.
  // A request the server does not acknowledge within a minute fails too.
  const char* keywords[] = {"connect_timeout", "keepalives_idle", "keepalives_interval", "keepalives_count",
                            "tcp_user_timeout", "application_name", "dbname", "user", "password", nullptr};
  const char* values[] = {"10", "30", "10", "3", "60000", "kepla", dbname.c_str(), role.c_str(), pass.c_str(),
                          nullptr};
  PGconn* conn = PQconnectdbParams(keywords, values, 1);
  if (conn == nullptr) return make_error(kNoListener);
  if (PQstatus(conn) != CONNECTION_OK) {
    Error e = logon_error(PQerrorMessage(conn));
    PQfinish(conn);
    return e;
  }
  // The server's notices and warnings would write over the screen.
  PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
  PGresult* res = PQexec(conn, kSettings);
  const bool set = PQresultStatus(res) == PGRES_COMMAND_OK;
  Error e = set ? Error{} : server_error(conn, res);
  PQclear(res);
  if (!e) {
    res = PQexec(conn, kSearchPath);
    e = PQresultStatus(res) == PGRES_TUPLES_OK ? Error{} : server_error(conn, res);
    PQclear(res);
  }
  if (e) {
    PQfinish(conn);
    return e;
  }
  std::string name = PQuser(conn);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  connection = std::make_unique<PgConnection>(std::make_unique<Session>(conn, name));
  return {};
}

}  // namespace kepla::engine::postgres
