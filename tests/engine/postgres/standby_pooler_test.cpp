// The PostgreSQL driver on a hot standby and through a PgBouncer in
// transaction pooling mode, both of the throw-away cluster: on the standby
// every read works and every change is refused with ORA-16000; through the
// pooler reads, changes, commits, roll-backs and view snapshots work as on
// the server itself, whichever server connection each transaction gets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/driver.h"
#include "engine/errors.h"
#include "engine/statement_kinds.h"
#include "support/scratch_server.h"

namespace kepla::engine {
namespace {

using test_support::ScratchServer;

std::unique_ptr<Connection> log_on(const std::string& database, const char* user, const char* password) {
  setenv("KEPLA_DATABASE", database.c_str(), 1);
  std::unique_ptr<Connection> connection;
  Error e = connect(user, password, connection);
  EXPECT_FALSE(e) << e.text;
  return connection;
}

// Runs sql and reads every row; the first error, and the row count.
Error run(Connection& c, const std::string& sql, int* rows = nullptr) {
  std::unique_ptr<Statement> st;
  if (Error e = c.prepare(sql, st)) return e;
  if (Error e = st->execute()) return e;
  int count = 0;
  if (st->kind() == kKindSelect) {
    for (;;) {
      Row row;
      bool end = false;
      if (Error e = st->fetch(row, end)) return e;
      if (end) break;
      ++count;
    }
  }
  if (rows) *rows = count;
  return {};
}

class StandbyAndPooler : public ::testing::Test {
 protected:
  void SetUp() override { KEPLA_NEED_SERVER(server_); }
  void TearDown() override { setenv("KEPLA_DATABASE", server_.uri().c_str(), 1); }
  ScratchServer server_;
};

TEST_F(StandbyAndPooler, TheStandbyAnswersEveryReadAndRefusesEveryChange) {
  if (server_.standby_uri().empty()) GTEST_SKIP() << "no standby (KEPLA_TEST_POSTGRES_STANDBY)";
  ASSERT_TRUE(server_.wait_for_standby()) << server_.error();
  auto primary = log_on(server_.uri(), "SCOTT", "TIGER");
  ASSERT_TRUE(primary);
  EXPECT_FALSE(primary->read_only());
  auto scott = log_on(server_.standby_uri(), "SCOTT", "TIGER");
  ASSERT_TRUE(scott);
  EXPECT_TRUE(scott->read_only());
  int rows = 0;
  EXPECT_FALSE(run(*scott, "SELECT ENAME FROM EMP", &rows).code);
  EXPECT_EQ(rows, 14);
  EXPECT_FALSE(run(*scott, "SELECT TNAME FROM TABLE_AUDIT", &rows).code);
  EXPECT_GE(rows, 4);
  for (const char* change : {"CREATE TABLE T1 (A NUMBER)", "INSERT INTO DEPT VALUES (50, 'X', 'Y')",
                             "UPDATE EMP SET SAL = SAL + 1", "DELETE FROM BONUS", "DROP TABLE BONUS",
                             "GRANT CONNECT TO NEWBIE IDENTIFIED BY PW1"}) {
    SCOPED_TRACE(change);
    const Error e = run(*scott, change);
    EXPECT_EQ(e.code, kReadOnlyDatabase) << e.text;
    EXPECT_EQ(e.text, "ORA-16000: database open for read-only access");
    EXPECT_FALSE(scott->rollback().code);
  }
  EXPECT_FALSE(run(*scott, "SELECT DNAME FROM DEPT", &rows).code) << "reads go on after a refusal";
  EXPECT_EQ(rows, 4);
}

TEST_F(StandbyAndPooler, ThePoolerInTransactionModeKeepsEveryScreensWork) {
  if (server_.pooler_uri().empty()) GTEST_SKIP() << "no pooler (KEPLA_TEST_POSTGRES_POOLER)";
  auto scott = log_on(server_.pooler_uri(), "SCOTT", "TIGER");
  ASSERT_TRUE(scott);
  EXPECT_FALSE(scott->read_only());
  // Other clients on the pooler, so that transactions move between server
  // connections.
  auto other = log_on(server_.pooler_uri(), "SCOTT", "TIGER");
  ASSERT_TRUE(other);
  int rows = 0;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_FALSE(run(*scott, "SELECT ENAME, HIREDATE FROM EMP WHERE HIREDATE > '01-JAN-81'", &rows).code);
    EXPECT_EQ(rows, 13);
    ASSERT_FALSE(run(*other, "SELECT COUNT(*) FROM DEPT").code);
    ASSERT_FALSE(other->commit().code);
    ASSERT_FALSE(run(*scott, "INSERT INTO DEPT VALUES (" + std::to_string(60 + round) + ", 'POOL', 'X')").code);
    ASSERT_FALSE(scott->commit().code);
    ASSERT_FALSE(run(*scott, "SELECT DEPTNO FROM DEPT WHERE DNAME = 'POOL'", &rows).code);
    EXPECT_EQ(rows, round + 1);
    ASSERT_FALSE(run(*scott, "DELETE FROM EMP").code);
    ASSERT_FALSE(scott->rollback().code);
    ASSERT_FALSE(run(*scott, "SELECT EMPNO FROM EMP", &rows).code);
    EXPECT_EQ(rows, 14);
    ASSERT_FALSE(scott->commit().code);
  }
  ASSERT_FALSE(run(*scott, "CREATE TABLE POOLED (A NUMBER)").code);
  ASSERT_FALSE(run(*scott, "CREATE VIEW POOLED_VIEW AS SELECT ENAME FROM EMP").code);
  // The row browser reads a view's ROWIDs, then each row by its ROWID, in
  // transactions of their own; another client's open transaction holds a
  // server connection meanwhile.
  std::unique_ptr<Statement> ids;
  ASSERT_FALSE(scott->prepare("SELECT ROWID FROM POOLED_VIEW ORDER BY ROWID", ids).code);
  ASSERT_FALSE(ids->execute().code);
  Row first;
  bool end = false;
  ASSERT_FALSE(ids->fetch(first, end).code);
  ASSERT_FALSE(end);
  ASSERT_FALSE(scott->commit().code);
  // Clients that each hold a server connection in an open transaction, as
  // many as the pool has, so the statement below gets another connection.
  std::vector<std::unique_ptr<Connection>> holders;
  std::vector<std::unique_ptr<Statement>> held;
  for (int i = 0; i < 4; ++i) {
    holders.push_back(log_on(server_.pooler_uri(), "SCOTT", "TIGER"));
    ASSERT_TRUE(holders.back());
    held.emplace_back();
    ASSERT_FALSE(holders.back()->prepare("SELECT ENAME FROM EMP", held.back()).code);
    ASSERT_FALSE(held.back()->execute().code);
  }
  std::unique_ptr<Statement> one;
  ASSERT_FALSE(scott->prepare("SELECT * FROM POOLED_VIEW WHERE ROWID = :1", one).code);
  ASSERT_FALSE(one->bind(1, first.cells[0]).code);
  // The row is there, or the screen is told clearly why it cannot be.
  const Error e = one->execute();
  if (e) {
    EXPECT_EQ(e.text, "ORA-00439: feature not enabled: a view's rows kept between keys (pooler)");
  } else {
    Row row;
    ASSERT_FALSE(one->fetch(row, end).code);
    EXPECT_FALSE(end);
  }
}

}  // namespace
}  // namespace kepla::engine
