// The SQLite driver through driver.h: NUMBER precision at the driver level,
// no clear passwords in the file, and committed work surviving kill -9.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/driver.h"
#include "engine/sqlite/scratch_database.h"
#include "support/driver_calls.h"

namespace kepla::engine {
namespace {

using kepla::test_support::logon;
using kepla::test_support::run;

std::vector<Row> rows(Connection& c, const std::string& sql) {
  std::unique_ptr<Statement> st;
  std::vector<Row> out;
  Error e = c.prepare(sql, st);
  if (!e) e = st->execute();
  EXPECT_FALSE(e) << e.text;
  if (e) return out;
  while (true) {
    Row row;
    bool end = false;
    e = st->fetch(row, end);
    EXPECT_FALSE(e) << e.text;
    if (e || end) break;
    out.push_back(row);
  }
  return out;
}

TEST(Driver, NumbersRoundTripWithOraclePrecision) {
  test_support::ScratchDatabase scratch;
  auto c = logon("scott", "tiger");
  ASSERT_FALSE(run(*c, "CREATE TABLE N(V NUMBER)"));
  struct Case {
    Cell in;
    Cell out;
  };
  const Case cases[] = {
      {std::int64_t{0}, std::int64_t{0}},
      {std::int64_t{999999999999999999}, std::int64_t{999999999999999999}},
      {std::int64_t{-999999999999999999}, std::int64_t{-999999999999999999}},
      {1.5, 1.5},
      {-0.001, -0.001},
      {1.0 / 3.0, 0.333333333333333},
      {123456789.123456789, 123456789.123457},
      {1e100, 1e100},
      {2.0, std::int64_t{2}},
      {Cell{}, Cell{}},
  };
  for (const Case& k : cases) {
    ASSERT_FALSE(run(*c, "DELETE FROM N"));
    ASSERT_FALSE(run(*c, "INSERT INTO N VALUES (:1)", {k.in}));
    auto got = rows(*c, "SELECT V FROM N");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].cells[0], k.out);
    EXPECT_TRUE(got[0].has_address);
  }
}

TEST(Driver, NumberColumnsRoundToScaleAndRejectPrecision) {
  test_support::ScratchDatabase scratch;
  auto c = logon("scott", "tiger");
  ASSERT_FALSE(run(*c, "CREATE TABLE N(V NUMBER(5,2))"));
  ASSERT_FALSE(run(*c, "INSERT INTO N VALUES (:1)", {999.994}));
  EXPECT_EQ(run(*c, "INSERT INTO N VALUES (:1)", {999.996}).code, 1438);
  EXPECT_EQ(run(*c, "INSERT INTO N VALUES (:1)", {std::string("x")}).code, 1722);
  auto got = rows(*c, "SELECT V FROM N");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].cells[0], Cell{999.99});
}

TEST(Driver, DatesRoundTrip) {
  test_support::ScratchDatabase scratch;
  auto c = logon("scott", "tiger");
  ASSERT_FALSE(run(*c, "CREATE TABLE D(V DATE)"));
  DateTime when{1992, 11, 30, 15, 17, 0};
  ASSERT_FALSE(run(*c, "INSERT INTO D VALUES (:1)", {when}));
  auto got = rows(*c, "SELECT V FROM D");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].cells[0], Cell{when});
}

TEST(Driver, PasswordsAreNeverStoredInClear) {
  test_support::ScratchDatabase scratch;
  setenv("KEPLA_SYSTEM_PASSWORD", "ZEBRA77", 1);
  {
    auto c = logon("system", "zebra77");
    ASSERT_FALSE(run(*c, "GRANT CONNECT TO alice IDENTIFIED BY SECRETWORD42"));
  }
  std::string bytes;
  for (const char* suffix : {"", "-wal"}) {
    std::ifstream in(scratch.path() + suffix, std::ios::binary);
    bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_FALSE(bytes.empty());
  for (const char* clear : {"SECRETWORD42", "secretword42", "ZEBRA77", "TIGER"})
    EXPECT_EQ(bytes.find(clear), std::string::npos) << clear;
  EXPECT_NE(bytes.find("$argon2id$"), std::string::npos);
  EXPECT_FALSE(logon("alice", "secretword42") == nullptr);
}

TEST(Driver, WithoutDemoOnlySystemExists) {
  test_support::ScratchDatabase scratch;
  setenv("KEPLA_DEMO", "0", 1);
  setenv("KEPLA_SYSTEM_PASSWORD", "Sesame", 1);
  std::unique_ptr<Connection> c;
  EXPECT_EQ(connect("scott", "tiger", c).code, 1017);
  EXPECT_EQ(connect("system", "manager", c).code, 1017);
  auto system = logon("SYSTEM", "sesame");
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(rows(*system, "SELECT USERNAME FROM SYSUSERLIST").size(), 1u);
}

// A file made before sequences and synonyms existed gets their tables and
// dictionary views at its next logon, and keeps what it held.
TEST(Driver, FileOfAnEarlierVersionGetsSequencesSynonymsAndTheViewsOfSpaces) {
  test_support::ScratchDatabase scratch;
  logon("scott", "tiger").reset();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(scratch.path().c_str(), &db), SQLITE_OK);
  const char* older =
      "DROP VIEW kepla_dict_user_sequences; DROP VIEW kepla_dict_all_sequences; "
      "DROP VIEW kepla_dict_user_synonyms; DROP VIEW kepla_dict_all_synonyms; "
      "DROP TABLE kepla_sequences; DROP TABLE kepla_synonyms; "
      "DROP VIEW kepla_dict_dba_tablespaces; DROP VIEW kepla_dict_all_tables;";
  ASSERT_EQ(sqlite3_exec(db, older, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
  auto c = logon("scott", "tiger");
  ASSERT_NE(c, nullptr);
  ASSERT_FALSE(run(*c, "CREATE SEQUENCE S"));
  ASSERT_FALSE(run(*c, "CREATE SYNONYM E FOR EMP"));
  EXPECT_EQ(rows(*c, "SELECT S.NEXTVAL FROM E").size(), 14u);
  EXPECT_EQ(rows(*c, "SELECT SYNONYM_NAME FROM USER_SYNONYMS").size(), 1u);
  EXPECT_EQ(rows(*c, "SELECT SEQUENCE_NAME FROM USER_SEQUENCES").size(), 1u);
  EXPECT_EQ(rows(*c, "SELECT TABLESPACE_NAME FROM DBA_TABLESPACES").size(), 2u);
  EXPECT_EQ(rows(*c, "SELECT TABLE_NAME FROM ALL_TABLES WHERE OWNER = 'SCOTT'").size(), 4u);
}

// A file made before the rights generation existed gets it at its next
// logon, and rights statements advance it from then on.
TEST(Driver, FileOfAnEarlierVersionGetsTheRightsGeneration) {
  test_support::ScratchDatabase scratch;
  logon("scott", "tiger").reset();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(scratch.path().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "DROP TABLE kepla_rights_generation", nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);
  auto scott = logon("scott", "tiger");
  auto system = logon("system", "manager");
  ASSERT_NE(scott, nullptr);
  ASSERT_NE(system, nullptr);
  ASSERT_FALSE(run(*system, "CREATE TABLE T(A NUMBER)"));
  ASSERT_FALSE(run(*system, "GRANT DBA TO scott"));
  std::unique_ptr<Statement> read;
  ASSERT_FALSE(scott->prepare("SELECT A FROM SYSTEM.T", read));
  ASSERT_FALSE(read->execute());
  ASSERT_FALSE(run(*system, "REVOKE DBA FROM scott"));
  EXPECT_EQ(read->execute().code, 1031);
}

// The page size a logon leaves a file with: 64 KB for a file it creates;
// a file made elsewhere with 4 KB pages keeps them and is used as before.
TEST(Driver, NewFileHasLargePagesAndAnExistingFileKeepsItsOwn) {
  struct Case {
    int made_with;  // 0: the file is made by the logon
    int expected;
  };
  for (const Case& test : {Case{0, 65536}, Case{4096, 4096}}) {
    test_support::ScratchDatabase scratch;
    if (test.made_with) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(scratch.path().c_str(), &db), SQLITE_OK);
      const std::string made = "PRAGMA page_size=" + std::to_string(test.made_with) +
                               "; PRAGMA journal_mode=WAL; CREATE TABLE other(x);";
      ASSERT_EQ(sqlite3_exec(db, made.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
      sqlite3_close(db);
    }
    auto c = logon("scott", "tiger");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(rows(*c, "SELECT ENAME FROM EMP").size(), 14u);
    c.reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(scratch.path().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), test.expected) << "made with " << test.made_with;
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
}

// The row browser's reading by ROWID works through a synonym: the ROWIDs
// it lists are the table's, and a bound one finds its row.
// A file another SQLite program wrote an infinity into: every read of that
// value is ORA-01426, never a crash or digits; the rows around it read.
TEST(Driver, StoredInfinityIsAnOverflowForThatValueOnly) {
  test_support::ScratchDatabase scratch;
  auto c = logon("scott", "tiger");
  ASSERT_FALSE(run(*c, "CREATE TABLE NUMS(K NUMBER, N NUMBER)"));
  for (int k = 1; k <= 3; ++k)
    ASSERT_FALSE(run(*c, "INSERT INTO NUMS VALUES (:1, :1)", {std::int64_t{k}}));
  ASSERT_FALSE(run(*c, "COMMIT"));
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(scratch.path().c_str(), &db), SQLITE_OK);
    std::string table;
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE '%NUMS'",
                                 -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    table = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    // Another program need not keep the engine's checks (nor does a file
    // made before the range check existed).
    const std::string change =
        "PRAGMA ignore_check_constraints = ON; UPDATE \"" + table + "\" SET N = -9e999 WHERE K = 2";
    ASSERT_EQ(sqlite3_exec(db, change.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  std::unique_ptr<Statement> st;
  ASSERT_FALSE(c->prepare("SELECT N FROM NUMS ORDER BY K", st));
  ASSERT_FALSE(st->execute());
  const int expected[] = {0, 1426, 0};
  for (int code : expected) {
    Row row;
    bool end = false;
    EXPECT_EQ(st->fetch(row, end).code, code);
    EXPECT_FALSE(end);
  }
  const char* const overflowing[] = {
      "SELECT N * 2 FROM NUMS WHERE K = 2",         "SELECT TO_CHAR(N, '9') FROM NUMS WHERE K = 2",
      "SELECT ABS(N) FROM NUMS WHERE K = 2",        "SELECT SUM(N) FROM NUMS",
      "SELECT NVL(N, 0) FROM NUMS WHERE K = 2",     "SELECT MIN(N) FROM NUMS",
      "INSERT INTO NUMS SELECT K, N + 0 FROM NUMS",
  };
  for (const char* sql : overflowing) {
    Error e = run(*c, sql);
    if (!e) {
      Row row;
      bool end = false;
      ASSERT_FALSE(c->prepare(sql, st));
      ASSERT_FALSE(st->execute());
      e = st->fetch(row, end);
    }
    EXPECT_EQ(e.code, 1426) << sql;
  }
}

TEST(Driver, RowsAreReadByRowidThroughASynonym) {
  test_support::ScratchDatabase scratch;
  auto c = logon("scott", "tiger");
  ASSERT_FALSE(run(*c, "CREATE SYNONYM WORKERS FOR EMP"));
  std::vector<Row> listed = rows(*c, "SELECT ROWID FROM WORKERS WHERE EMPNO = 7839");
  ASSERT_EQ(listed.size(), 1u);
  const Cell rowid = listed[0].cells.at(0);
  EXPECT_EQ(
      std::get<std::string>(rowid),
      std::get<std::string>(rows(*c, "SELECT ROWID FROM EMP WHERE EMPNO = 7839")[0].cells.at(0)));
  std::unique_ptr<Statement> st;
  ASSERT_FALSE(c->prepare("SELECT ENAME FROM WORKERS WHERE ROWID = :1", st));
  ASSERT_FALSE(st->bind(1, rowid));
  ASSERT_FALSE(st->execute());
  Row row;
  bool end = false;
  ASSERT_FALSE(st->fetch(row, end));
  ASSERT_FALSE(end);
  EXPECT_EQ(std::get<std::string>(row.cells.at(0)), "KING");
  ASSERT_TRUE(row.has_address);
  EXPECT_EQ(format_rowid(row.address), std::get<std::string>(rowid));
}

// Another process, forked before this one opens the database, that runs
// one rights statement as SYSTEM per request and answers its error code.
class RightsProcess {
 public:
  RightsProcess() {
    if (pipe(requests_) != 0 || pipe(answers_) != 0) return;
    pid_ = fork();
    if (pid_ != 0) {
      close(requests_[0]);
      close(answers_[1]);
      return;
    }
    close(requests_[1]);
    close(answers_[0]);
    char request = 0;
    while (read(requests_[0], &request, 1) == 1) {
      std::unique_ptr<Connection> c;
      int code = connect("system", "manager", c).code;
      if (!code) code = run(*c, request == 'r' ? "REVOKE CONNECT FROM bob" : "GRANT CONNECT TO bob").code;
      c.reset();
      if (write(answers_[1], &code, sizeof code) != sizeof code) _exit(1);
    }
    _exit(0);
  }
  RightsProcess(const RightsProcess&) = delete;
  RightsProcess& operator=(const RightsProcess&) = delete;
  ~RightsProcess() {
    close(requests_[1]);
    close(answers_[0]);
    int status = 0;
    if (pid_ > 0) waitpid(pid_, &status, 0);
  }
  // Runs REVOKE CONNECT FROM bob ('r') or GRANT CONNECT TO bob ('g') in
  // the other process; its error code (0 for success), -1 when it did not
  // answer.
  int ask(char request) {
    int code = -1;
    if (write(requests_[1], &request, 1) != 1 || read(answers_[0], &code, sizeof code) != sizeof code) return -1;
    return code;
  }

 private:
  int requests_[2] = {-1, -1};
  int answers_[2] = {-1, -1};
  pid_t pid_ = -1;
};

// Statements prepared before CONNECT is taken away by another process are
// refused from their next execution on, and work again once it is given
// back: the rights are not taken from an earlier look.
TEST(Driver, RevokeByAnotherProcessStopsKeptStatements) {
  test_support::ScratchDatabase scratch;
  RightsProcess other;
  auto system = logon("system", "manager");
  ASSERT_FALSE(run(*system, "GRANT CONNECT, RESOURCE TO bob IDENTIFIED BY pw"));
  auto bob = logon("bob", "pw");
  // Changes commit at once, so the other process is never kept waiting.
  ASSERT_FALSE(bob->set_autocommit(true));
  ASSERT_FALSE(run(*bob, "CREATE TABLE T(A NUMBER)"));
  ASSERT_FALSE(run(*bob, "INSERT INTO T VALUES (1)"));
  const char* kStatements[] = {"SELECT A FROM T", "SELECT A FROM T WHERE ROWID = :1", "INSERT INTO T VALUES (2)",
                               "UPDATE T SET A = A", "SELECT COUNT(*) FROM SYSUSERLIST"};
  std::string key = format_rowid(rows(*bob, "SELECT A FROM T")[0].address);
  std::vector<std::unique_ptr<Statement>> kept;
  auto execute_all = [&](int expected) {
    for (std::size_t i = 0; i < kept.size(); ++i) {
      if (kept[i]->placeholder_count() == 1) {
        ASSERT_FALSE(kept[i]->bind(1, key));
      }
      Error e = kept[i]->execute();
      EXPECT_EQ(e.code, expected) << kStatements[i] << ": " << e.text;
      if (!e && kept[i]->kind() == 4) {
        Row row;
        bool end = false;
        EXPECT_FALSE(kept[i]->fetch(row, end)) << kStatements[i];
        EXPECT_FALSE(end) << kStatements[i];
      }
    }
  };
  for (const char* sql : kStatements) {
    kept.emplace_back();
    ASSERT_FALSE(bob->prepare(sql, kept.back())) << sql;
  }
  execute_all(0);
  execute_all(0);
  ASSERT_EQ(other.ask('r'), 0);
  execute_all(1045);
  std::unique_ptr<Statement> fresh;
  EXPECT_EQ(bob->prepare("SELECT A FROM T", fresh).code, 1045);
  ASSERT_EQ(other.ask('g'), 0);
  execute_all(0);
  ASSERT_EQ(other.ask('r'), 0);
  execute_all(1045);
}

// A child process inserts rows, committing each and reporting it through a
// pipe; it is killed with SIGKILL mid-stream. The file must then pass the
// integrity check and hold every row reported committed.
TEST(Driver, KillDuringInsertsLosesNoCommittedRow) {
  test_support::ScratchDatabase scratch;
  {
    auto c = logon("scott", "tiger");
    ASSERT_FALSE(run(*c, "CREATE TABLE K(N NUMBER NOT NULL, PAD CHAR(200))"));
  }
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    std::unique_ptr<Connection> c;
    if (connect("scott", "tiger", c)) _exit(2);
    for (std::int64_t n = 1;; ++n) {
      if (run(*c, "INSERT INTO K VALUES (:1, :2)", {n, std::string(150, 'x')})) _exit(3);
      if (n % 3 == 0) {
        if (c->commit()) _exit(4);
        if (write(fds[1], &n, sizeof n) != sizeof n) _exit(5);
      }
    }
  }
  close(fds[1]);
  std::int64_t committed = 0, n = 0;
  while (committed < 60 && read(fds[0], &n, sizeof n) == sizeof n) committed = n;
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  while (read(fds[0], &n, sizeof n) == sizeof n) committed = n;
  close(fds[0]);
  ASSERT_GE(committed, 60);

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(scratch.path().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
  sqlite3_finalize(st);
  sqlite3_close(db);

  auto c = logon("scott", "tiger");
  auto got = rows(*c, "SELECT COUNT(*), MIN(N), MAX(N) FROM K");
  ASSERT_EQ(got.size(), 1u);
  std::int64_t count = std::get<std::int64_t>(got[0].cells[0]);
  EXPECT_GE(count, committed);
  EXPECT_EQ(got[0].cells[1], Cell{std::int64_t{1}});
  EXPECT_EQ(got[0].cells[2], Cell{count});
}

}  // namespace
}  // namespace kepla::engine
