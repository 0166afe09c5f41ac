#include "engine/postgres/connection.h"

#include <libpq-fe.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/errors.h"
#include "engine/postgres/server_error.h"
#include "engine/postgres/session.h"
#include "engine/postgres/statements.h"

namespace kepla::engine::postgres {

namespace {

// Session settings the statement writer and value reader rely on, and the
// question whether the server is in recovery.
constexpr const char* kSettings =
    "SET standard_conforming_strings = on; SET datestyle = 'ISO, DMY'; "
    "SET intervalstyle = 'postgres'; SET bytea_output = 'hex'; SELECT pg_catalog.pg_is_in_recovery()";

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
  PgConnection(std::unique_ptr<Session> s, bool read_only) : s_(std::move(s)), read_only_(read_only) {}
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
  void set_progress(std::function<void()> progress) override { s_->set_progress(std::move(progress)); }
  const std::string& user() const override { return s_->user(); }
  bool read_only() const override { return read_only_; }

 private:
  std::unique_ptr<Session> s_;
  bool read_only_;
  ViewSnapshots snapshots_;
  CatalogCache catalog_;
};

std::string trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

bool names_postgres_server(std::string_view database) {
  if (database.starts_with("postgresql://") || database.starts_with("postgres://")) return true;
  // A libpq connection string is keyword=value pairs of libpq's own
  // keywords: a file path never parses as one.
  if (database.find('=') == std::string_view::npos) return false;
  char* message = nullptr;
  PQconninfoOption* options = PQconninfoParse(std::string(database).c_str(), &message);
  PQfreemem(message);
  if (options == nullptr) return false;
  PQconninfoFree(options);
  return true;
}

Error log_on(std::string_view uri, std::string_view user, std::string_view password,
             std::unique_ptr<Connection>& connection) {
  connection.reset();
  std::string role = trimmed(user);
  for (char& c : role) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string dbname(uri), pass(password);
  // Defaults first, so that the URI's or connection string's own
  // parameters win; the logon's role and password last. What none of them
  // gives comes from libpq's environment and files (PGHOST, PGSERVICE,
  // PGSSLMODE, ...): an empty value is no value to libpq, so an empty user
  // id is its default user and an empty password is looked up in the
  // password file. Keepalives and a timeout end the wait for a server that
  // went away; a request the server does not acknowledge within a minute
  // fails too. The application's name is KEPLA's unless the user sets one.
  std::vector<const char*> keywords, values;
  const auto add = [&](const char* keyword, const char* value) {
    keywords.push_back(keyword);
    values.push_back(value);
  };
  if (std::getenv("PGCONNECT_TIMEOUT") == nullptr) add("connect_timeout", "10");
  add("keepalives_idle", "30");
  add("keepalives_interval", "10");
  add("keepalives_count", "3");
  add("tcp_user_timeout", "60000");
  add("fallback_application_name", "kepla");
  add("dbname", dbname.c_str());
  add("user", role.c_str());
  add("password", pass.c_str());
  add(nullptr, nullptr);
  PGconn* conn = PQconnectdbParams(keywords.data(), values.data(), 1);
  if (conn == nullptr) return make_error(kNoListener);
  if (PQstatus(conn) != CONNECTION_OK) {
    Error e = logon_error(PQerrorMessage(conn));
    PQfinish(conn);
    return e;
  }
  // The server's notices and warnings would write over the screen.
  PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
  // One round trip: the settings, then whether the server is a hot
  // standby (which answers every read and refuses every change). A failed
  // setting stops the rest and is the result.
  PGresult* res = PQexec(conn, kSettings);
  const bool set = PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) == 1;
  Error e = set ? Error{} : server_error(conn, res);
  const bool read_only = set && std::string_view(PQgetvalue(res, 0, 0)) == "t";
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
  // A server that has the setting ends a statement whose client went away
  // (killed before it could cancel) within seconds; one without it is used
  // as it is.
  PQclear(PQexec(conn, "SET client_connection_check_interval = '2s'"));
  std::string name = PQuser(conn);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  connection = std::make_unique<PgConnection>(std::make_unique<Session>(conn, name), read_only);
  return {};
}

}  // namespace kepla::engine::postgres
