// The PostgreSQL driver under a server that goes away, comes back or stalls
// while a session browses (an open query read in batches): the first call
// that fails says ORA-03113 and every later one ORA-03114, without waiting
// on the server; a key check during a statement's wait can cancel it
// (ORA-01013) at once; a server that answers no cancel is given up.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/driver.h"
#include "support/driver_calls.h"
#include "support/scratch_server.h"
#include "support/server_faults.h"

namespace kepla::engine {
namespace {

using Clock = std::chrono::steady_clock;
using test_support::logon;
using test_support::run;
using test_support::ScratchServer;
using test_support::ServerFaults;

class PostgresServerFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    KEPLA_NEED_SERVER(server_);
    ASSERT_TRUE(faults_.available()) << faults_.error();
  }
  ScratchServer server_;
  ServerFaults faults_{server_};
};

// A query of EMP opened and its first row fetched, as the browser holds it.
std::unique_ptr<Statement> browsing(Connection& c) {
  std::unique_ptr<Statement> st;
  EXPECT_FALSE(c.prepare("SELECT A.EMPNO FROM EMP A, EMP B, EMP C", st));
  EXPECT_FALSE(st->execute());
  Row row;
  bool end = false;
  EXPECT_FALSE(st->fetch(row, end));
  return st;
}

TEST_F(PostgresServerFaults, AStoppedOrRestartedServerIsLostThenNotConnected) {
  struct Case {
    const char* fault;
    bool (ServerFaults::*make)();
  };
  for (const Case& c : {Case{"stop", &ServerFaults::stop}, Case{"restart", &ServerFaults::restart}}) {
    auto scott = logon("SCOTT", "TIGER");
    ASSERT_TRUE(scott);
    std::unique_ptr<Statement> open = browsing(*scott);
    ASSERT_TRUE((faults_.*c.make)()) << c.fault;
    std::unique_ptr<Statement> lookup;
    EXPECT_EQ(scott->prepare("SELECT ENAME FROM EMP WHERE EMPNO = :1", lookup).code, 3113) << c.fault;
    // Rows of the batch read before the fault are still delivered.
    Row row;
    bool end = false;
    Error e;
    while (!e && !end) e = open->fetch(row, end);
    EXPECT_EQ(e.code, 3114) << c.fault;
    EXPECT_EQ(run(*scott, "SELECT COUNT(*) FROM DEPT").code, 3114) << c.fault;
    EXPECT_EQ(scott->commit().code, 3114) << c.fault;
    ASSERT_TRUE(faults_.start()) << c.fault;
    EXPECT_EQ(run(*scott, "SELECT COUNT(*) FROM DEPT").code, 3114) << c.fault;
    EXPECT_TRUE(logon("SCOTT", "TIGER")) << c.fault;
  }
}

// What a key check does while a statement waits: it interrupts after a
// while, as Esc does.
struct InterruptAfter {
  Connection* c;
  Clock::time_point at;
  void operator()() const {
    if (Clock::now() >= at) c->interrupt();
  }
};

TEST_F(PostgresServerFaults, AKeyCheckDuringTheWaitCancelsWithinASecond) {
  auto scott = logon("SCOTT", "TIGER");
  ASSERT_TRUE(scott);
  const Clock::time_point start = Clock::now();
  int checks = 0;
  scott->set_progress([&, c = scott.get()] {
    ++checks;
    InterruptAfter{c, start + std::chrono::milliseconds(300)}();
  });
  Error e = run(*scott, "SELECT COUNT(*) FROM EMP WHERE pg_sleep(30) IS NOT NULL");
  EXPECT_EQ(e.code, 1013) << e.text;
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
  EXPECT_GT(checks, 2);
  scott->set_progress({});
  EXPECT_FALSE(run(*scott, "SELECT COUNT(*) FROM DEPT"));
}

TEST_F(PostgresServerFaults, AStalledServerThatAnswersNoCancelIsGivenUp) {
  auto scott = logon("SCOTT", "TIGER");
  ASSERT_TRUE(scott);
  std::unique_ptr<Statement> open = browsing(*scott);
  ASSERT_TRUE(faults_.pause_backend("scott"));
  const Clock::time_point start = Clock::now();
  scott->set_progress(InterruptAfter{scott.get(), start + std::chrono::milliseconds(200)});
  Row row;
  bool end = false;
  // The first batch is read; the next rows wait on the paused backend.
  Error e;
  for (int i = 0; i < 100 && !e && !end; ++i) e = open->fetch(row, end);
  EXPECT_EQ(e.code, 3113) << e.text;
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(6));
  EXPECT_EQ(run(*scott, "SELECT COUNT(*) FROM DEPT").code, 3114);
  faults_.resume();
  EXPECT_TRUE(logon("SCOTT", "TIGER"));
}

// Whether a statement of SCOTT's is still at work on the server.
bool scott_at_work(ScratchServer& server) {
  return !server.admin(
      "DO $$ BEGIN IF EXISTS (SELECT 1 FROM pg_stat_activity WHERE usename = 'scott' "
      "AND state = 'active') THEN RAISE 'at work'; END IF; END $$");
}

// A program that ends while it waits on a statement leaves no work behind
// on the server: SIGTERM cancels it first; after SIGKILL the server finds
// its client gone within seconds.
TEST_F(PostgresServerFaults, AStatementEndsWithTheProgramThatWaitsOnIt) {
  for (int sig : {SIGTERM, SIGHUP, SIGKILL}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::unique_ptr<Connection> scott;
      // The child is killed while it waits: its outcome is never read.
      if (!connect("SCOTT", "TIGER", scott)) (void)run(*scott, "SELECT COUNT(*) FROM EMP WHERE pg_sleep(60) IS NOT NULL");
      _exit(0);
    }
    const Clock::time_point start = Clock::now();
    while (!scott_at_work(server_) && Clock::now() - start < std::chrono::seconds(10))
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(scott_at_work(server_)) << sig;
    kill(child, sig);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << sig;
    const Clock::time_point killed = Clock::now();
    while (scott_at_work(server_) && Clock::now() - killed < std::chrono::seconds(10))
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_LT(Clock::now() - killed, std::chrono::seconds(4)) << sig;
  }
}

// What the dictionary shows is read when asked: an index made with psql
// while the session runs is listed at once, and one dropped is gone.
TEST_F(PostgresServerFaults, TheDictionaryShowsIndexesMadeElsewhereAtOnce) {
  auto scott = logon("SCOTT", "TIGER");
  ASSERT_TRUE(scott);
  auto indexes = [&] {
    std::unique_ptr<Statement> st;
    Error e = scott->prepare("SELECT DISTINCT COUNT(INAME) FROM SYSINDEXES WHERE TNAME = 'EMP'", st);
    if (!e) e = st->execute();
    Row row;
    bool end = false;
    if (!e) e = st->fetch(row, end);
    EXPECT_FALSE(e) << e.text;
    const auto* n = e || end ? nullptr : std::get_if<std::int64_t>(&row.cells[0]);
    const auto* d = e || end ? nullptr : std::get_if<Decimal>(&row.cells[0]);
    return n ? std::to_string(*n) : d ? d->text : std::string("?");
  };
  const std::string before = indexes();
  ASSERT_TRUE(server_.admin("CREATE INDEX emp_made_elsewhere ON scott.emp (ename)"));
  EXPECT_EQ(indexes(), std::to_string(std::stoi(before) + 1));
  ASSERT_TRUE(server_.admin("DROP INDEX scott.emp_made_elsewhere"));
  EXPECT_EQ(indexes(), before);
}

}  // namespace
}  // namespace kepla::engine
