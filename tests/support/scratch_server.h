// A fresh PostgreSQL database for one test on the throw-away cluster the
// test command starts (scripts/postgres-cluster.sh): the environment's
// KEPLA_TEST_POSTGRES (a URI without database, any role) and
// KEPLA_TEST_POSTGRES_ADMIN (the same for the cluster's administrator)
// name it. Every database but the cluster's own and every role but the
// administrator's are dropped, the database kepla_test is made anew,
// SYSTEM/MANAGER and SCOTT/TIGER with the demo schema are set up, and
// KEPLA_DATABASE names the database.
//
// KEPLA_TEST_POSTGRES_STANDBY and KEPLA_TEST_POSTGRES_POOLER, where set,
// name a hot standby of the cluster and a PgBouncer in front of it in
// transaction pooling mode (scripts/postgres-cluster.sh starts both).
//
// Without those variables available() is false: a test then skips, unless
// KEPLA_REQUIRE_POSTGRES is set (as the test command sets it), which makes
// it fail. Tests on it share the cluster's roles, so CTest runs them one at
// a time (the resource lock "postgres").
#pragma once

#include <string>

namespace kepla::test_support {

class ScratchServer {
 public:
  ScratchServer();
  ScratchServer(const ScratchServer&) = delete;
  ScratchServer& operator=(const ScratchServer&) = delete;

  // True when the cluster is named and the database was set up; error()
  // says why not.
  bool available() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // Whether a missing cluster must fail the test.
  static bool required();

  const std::string& uri() const { return uri_; }              // as KEPLA reaches it
  const std::string& admin_uri() const { return admin_uri_; }  // the administrator's, same database
  // Runs sql as the administrator; false (and error()) when it fails.
  bool admin(const std::string& sql);

  // The test database on the standby and through the pooler (in
  // transaction and in session pooling mode), as KEPLA reaches them; empty
  // where none is named.
  const std::string& standby_uri() const { return standby_uri_; }
  const std::string& pooler_uri() const { return pooler_uri_; }
  const std::string& session_pooler_uri() const { return session_pooler_uri_; }
  // Waits (at most 30 s) until the standby has replayed everything the
  // cluster has written so far; false (and error()) when it has not.
  bool wait_for_standby();

 private:
  std::string uri_, admin_uri_, standby_uri_, pooler_uri_, session_pooler_uri_, error_;
};

}  // namespace kepla::test_support

// Skips (or, under the test command, fails) a test without a cluster.
#define KEPLA_NEED_SERVER(server)                                                       \
  do {                                                                                  \
    if (!(server).available()) {                                                        \
      if (::kepla::test_support::ScratchServer::required()) FAIL() << (server).error(); \
      GTEST_SKIP() << (server).error();                                                 \
    }                                                                                   \
  } while (0)
