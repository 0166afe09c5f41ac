/*
 * Rebuilds one PostgreSQL test database on a shared cluster and opens the connections that tests
 * need beside the program's own. The constructor wipes old databases and roles, creates the
 * database, loads the demo schema and only then publishes the address in KEPLA_DATABASE. The first
 * step that fails puts its message in error_ and ends the sequence, and an empty error_ is what
 * counts as success. The later calls admin() and wait_for_standby() use short connections of their
 * own and report through the same error_.
 */
#include "support/scratch_server.h"

#include <libpq-fe.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/postgres/demo_schema.h"

namespace kepla::test_support {

namespace {

constexpr const char* kDatabase = "kepla_test";

// Unset and empty variables both come back as "", so callers test only empty(); building a
// std::string from getenv's null would be undefined.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Runs sql on conn; the server's message when it fails.
std::string exec(PGconn* conn, const std::string& sql) {
  PGresult* res = PQexec(conn, sql.c_str());
  const ExecStatusType status = PQresultStatus(res);
  // The message belongs to the connection, so it is copied into a string that outlives PQfinish.
  std::string error = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK ? "" : PQerrorMessage(conn);
  PQclear(res);
  return error;
}

}  // namespace

bool ScratchServer::required() { return !env("KEPLA_REQUIRE_POSTGRES").empty(); }

ScratchServer::ScratchServer() {
  const std::string base = env("KEPLA_TEST_POSTGRES"), admin_base = env("KEPLA_TEST_POSTGRES_ADMIN");
  if (base.empty() || admin_base.empty()) {
    error_ = "no PostgreSQL cluster: KEPLA_TEST_POSTGRES and KEPLA_TEST_POSTGRES_ADMIN are not set "
             "(scripts/test.sh starts one)";
    return;
  }
  uri_ = base + "/" + kDatabase;
  admin_uri_ = admin_base + "/" + kDatabase;
  if (const std::string standby = env("KEPLA_TEST_POSTGRES_STANDBY"); !standby.empty())
    standby_uri_ = standby + "/" + kDatabase;
  if (const std::string pooler = env("KEPLA_TEST_POSTGRES_POOLER"); !pooler.empty()) {
    pooler_uri_ = pooler + "/" + kDatabase;
    // The pooler tells the two modes apart by database name: kepla_test for transaction pooling,
    // kepla_test_session for session pooling.
    session_pooler_uri_ = pooler + "/" + kDatabase + "_session";
  }
  // A session cannot drop the database it is connected to, and kepla_test may not exist yet, so
  // this work runs from the postgres database.
  PGconn* conn = PQconnectdb((admin_base + "/postgres").c_str());
  if (PQstatus(conn) != CONNECTION_OK) {
    error_ = PQerrorMessage(conn);
    PQfinish(conn);
    return;
  }
  // Without a processor of its own, libpq would print the server's notices to stderr.
  PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
  // Every database but the cluster's own goes (the roles may own objects
  // there), then every role but the administrator's.
  PGresult* databases = PQexec(conn, "SELECT quote_ident(datname) FROM pg_database WHERE datname "
                                     "NOT IN ('postgres', 'template0', 'template1')");
  // FORCE ends sessions still connected to the database, which would otherwise make the server
  // refuse the drop. The loop stops at the first error, so that message is the one kept.
  for (int i = 0; error_.empty() && i < PQntuples(databases); ++i)
    error_ = exec(conn, std::string("DROP DATABASE ") + PQgetvalue(databases, i, 0) + " WITH (FORCE)");
  PQclear(databases);
  PGresult* roles = PQexec(conn, "SELECT quote_ident(rolname) FROM pg_roles WHERE rolname !~ '^pg_' "
                                 "AND rolname <> current_user");
  for (int i = 0; error_.empty() && i < PQntuples(roles); ++i)
    error_ = exec(conn, std::string("DROP ROLE ") + PQgetvalue(roles, i, 0));
  PQclear(roles);
  // CREATE DATABASE, like DROP DATABASE, cannot run inside a transaction block, so each goes to
  // the server as a statement of its own.
  if (error_.empty()) error_ = exec(conn, std::string("CREATE DATABASE ") + kDatabase);
  PQfinish(conn);
  if (!error_.empty()) return;
  if (engine::Error e = engine::postgres::create_demo(admin_uri_, "system", uri_, "MANAGER")) {
    error_ = e.text;
    return;
  }
  setenv("KEPLA_DATABASE", uri_.c_str(), 1);
}

bool ScratchServer::wait_for_standby() {
  if (standby_uri_.empty()) {
    error_ = "no standby: KEPLA_TEST_POSTGRES_STANDBY is not set";
    return false;
  }
  PGconn* primary = PQconnectdb(admin_uri_.c_str());
  // The position is read once, before the loop, so writes made while waiting do not move the goal.
  PGresult* res = PQexec(primary, "SELECT pg_catalog.pg_current_wal_lsn()");
  const std::string written = PQresultStatus(res) == PGRES_TUPLES_OK ? PQgetvalue(res, 0, 0) : "";
  PQclear(res);
  PQfinish(primary);
  if (written.empty()) {
    error_ = "the cluster's WAL position cannot be read";
    return false;
  }
  // The cast compares positions as numbers. As text, 0/9000000 would sort after 0/10000000
  // although it is the earlier one.
  const std::string check = "SELECT pg_catalog.pg_last_wal_replay_lsn() >= '" + written + "'::pg_lsn";
  for (int attempt = 0; attempt < 300; ++attempt) {
    const char* keys[] = {"dbname", "user", "password", nullptr};
    const char* values[] = {standby_uri_.c_str(), "scott", "TIGER", nullptr};
    // The final 1 lets dbname hold a whole URI; user and password come after it and so override
    // any in that URI. Each attempt connects afresh, and a refused connection counts as not caught
    // up yet.
    PGconn* standby = PQconnectdbParams(keys, values, 1);
    bool replayed = false;
    if (PQstatus(standby) == CONNECTION_OK) {
      res = PQexec(standby, check.c_str());
      replayed = PQresultStatus(res) == PGRES_TUPLES_OK && std::string(PQgetvalue(res, 0, 0)) == "t";
      PQclear(res);
    }
    PQfinish(standby);
    if (replayed) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  error_ = "the standby did not catch up within 30 s";
  return false;
}

bool ScratchServer::admin(const std::string& sql) {
  PGconn* conn = PQconnectdb(admin_uri_.c_str());
  error_ = PQstatus(conn) == CONNECTION_OK ? exec(conn, sql) : PQerrorMessage(conn);
  PQfinish(conn);
  return error_.empty();
}

}  // namespace kepla::test_support
