// The PostgreSQL driver through driver.h and the client library, on the
// throw-away cluster: logon failures, types, exact numbers, ROWIDs, rights
// both ways (as psql sees them), the password never in clear, Oracle's
// transaction rules, cancel, a server that goes away, and sequences.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/client/cursor.h"
#include "engine/client/number_form.h"
#include "engine/driver.h"
#include "engine/errors.h"
#include "support/driver_calls.h"
#include "support/scratch_server.h"

namespace kepla::engine {
namespace {

using kepla::test_support::logon;
using kepla::test_support::run;
using test_support::ScratchServer;

// The rows of a query, or the error in error.
std::vector<Row> rows(Connection& c, const std::string& sql, std::vector<Cell> binds = {}, Error* error = nullptr) {
  std::vector<Row> out;
  std::unique_ptr<Statement> st;
  Error e = c.prepare(sql, st);
  // Bind positions count from 1, so binds[0] goes to position 1. The first bind that fails ends
  // the loop and skips the execute.
  for (std::size_t i = 0; !e && i < binds.size(); ++i) e = st->bind(static_cast<int>(i + 1), binds[i]);
  if (!e) e = st->execute();
  // The loop ends at the end of the rows or at an error. Rows fetched before an error stay in the
  // result.
  while (!e) {
    Row row;
    bool end = false;
    e = st->fetch(row, end);
    if (end) break;
    if (!e) out.push_back(row);
  }
  // Without an error pointer a failure fails the test, but the function still returns. Callers
  // that index the result directly rely on the query having worked.
  if (error) *error = e;
  else EXPECT_FALSE(e) << e.text << " [" << sql << "]";
  return out;
}

// Nulls, dates and doubles have no text here and give "?", so the tests read those cells with
// std::get.
std::string text(const Cell& c) {
  if (auto* s = std::get_if<std::string>(&c)) return *s;
  if (auto* d = std::get_if<Decimal>(&c)) return d->text;
  if (auto* i = std::get_if<std::int64_t>(&c)) return std::to_string(*i);
  return "?";
}

class PostgresDriver : public ::testing::Test {
 protected:
  // GoogleTest makes a new fixture object for each test, so tables and roles are made inside the
  // test that needs them.
  void SetUp() override { KEPLA_NEED_SERVER(server_); }
  ScratchServer server_;
};

TEST_F(PostgresDriver, BadLogonsGetClearMessages) {
  ASSERT_TRUE(server_.admin("CREATE ROLE nologin_role NOLOGIN PASSWORD 'pw'"));
  const std::string port = server_.uri().substr(server_.uri().rfind(':') + 1, server_.uri().rfind('/') - server_.uri().rfind(':') - 1);
  // A port that takes connections and never answers: the logon times out.
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string silent = std::to_string(ntohs(address.sin_port));
  struct Case {
    std::string uri;
    const char* user;
    const char* password;
    int code;
    const char* reason = "";  // words of libpq's reason within Oracle's 70 characters
  };
  const Case cases[] = {
      {server_.uri(), "SCOTT", "tiger", 1017},          // a password compares its case
      {server_.uri(), "NOBODY", "TIGER", 1017},
      {server_.uri(), "NOLOGIN_ROLE", "pw", 1045},
      {"postgresql://127.0.0.1:1/kepla_test", "SCOTT", "TIGER", 12541, "Connection refused"},
      {"postgresql://127.0.0.1:" + port + "/no_such_db", "SCOTT", "TIGER", 12514},
      {"postgresql://127.0.0.1:" + port + "/kepla_test?sslmode=require", "SCOTT", "TIGER", 28860,
       "server does not support SSL"},
      {"postgresql://no-such-host.invalid/kepla_test", "SCOTT", "TIGER", 12545},
      {"postgresql://127.0.0.1:" + silent + "/kepla_test?connect_timeout=2", "SCOTT", "TIGER", 12170, "timeout expired"},
      {"postgresql://127.0.0.1:" + port + "/kepla_test?no_such_parameter=1", "SCOTT", "TIGER", 12154},
      {"postgresql://[bad", "SCOTT", "TIGER", 12154},
  };
  for (const Case& c : cases) {
    setenv("KEPLA_DATABASE", c.uri.c_str(), 1);
    std::unique_ptr<Connection> connection;
    Error e = connect(c.user, c.password, connection);
    EXPECT_EQ(e.code, c.code) << c.uri << " " << c.user << ": " << e.text;
    EXPECT_EQ(e.text.rfind("ORA-", 0), 0u) << e.text;
    EXPECT_NE(e.text.substr(0, 70).find(c.reason), std::string::npos) << e.text;
    EXPECT_EQ(connection, nullptr);
  }
  close(listener);
  setenv("KEPLA_DATABASE", server_.uri().c_str(), 1);
  auto scott = logon("scott", "TIGER");
  ASSERT_TRUE(scott);
  EXPECT_EQ(scott->user(), "SCOTT");
}

TEST_F(PostgresDriver, EveryTypeIsDescribedAndFetched) {
  // SET ROLE makes scott the owner of the table, so his session can read it without a grant.
  ASSERT_TRUE(server_.admin(
      "SET ROLE scott; CREATE TABLE scott.odd(b boolean, u uuid, j jsonb, y bytea, a int[], tz timestamptz, n numeric(38,2), "
      "f float8, t text, i int4, big int8, d date, ch char(3));"
      "INSERT INTO scott.odd VALUES (true, 'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11', '{\"k\": 1}', '\\x0102', "
      "'{1,2}', '2020-05-06 07:08:09+00', 123456789012345678901234567890123456.78, 1.5, 'long', 42, "
      "-9000000000000000000, '2021-02-03', 'ab')"));
  auto scott = logon("SCOTT", "TIGER");
  ASSERT_TRUE(scott);
  std::unique_ptr<Statement> st;
  // An Error counts as true when something failed, so ASSERT_FALSE here means that prepare went
  // through. The columns are known at this point, before any execute.
  ASSERT_FALSE(scott->prepare("SELECT * FROM ODD", st));
  std::string described;
  for (const ColumnInfo& c : st->columns())
    described += c.name + " " + std::to_string(c.type) + " " + std::to_string(c.size) + "\n";
  // Integers, the float and the numeric are all described alike, as are date and timestamptz.
  // Types without an Oracle counterpart, such as jsonb and arrays, are described as text of 255.
  EXPECT_EQ(described,
            "B 1 5\nU 1 36\nJ 1 255\nY 1 255\nA 1 255\nTZ 12 7\nN 2 22\nF 2 22\nT 8 0\nI 2 22\nBIG 2 22\n"
            "D 12 7\nCH 1 3\n");
  auto got = rows(*scott, "SELECT * FROM ODD");
  ASSERT_EQ(got.size(), 1u);
  const auto& cells = got[0].cells;
  EXPECT_EQ(text(cells[0]), "t");
  EXPECT_EQ(text(cells[1]), "a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11");
  EXPECT_EQ(text(cells[2]), "{\"k\": 1}");
  EXPECT_EQ(text(cells[3]), "\\x0102");
  EXPECT_EQ(text(cells[4]), "{1,2}");
  // The type is asserted first because std::get throws on a cell that holds something else. Just
  // the year is checked, as the hour of a timestamptz depends on the session's time zone.
  ASSERT_TRUE(std::holds_alternative<DateTime>(cells[5]));
  EXPECT_EQ(std::get<DateTime>(cells[5]).year, 2020);
  // 38 digits stay exact.
  EXPECT_EQ(std::get<Decimal>(cells[6]).text, "123456789012345678901234567890123456.78");
  EXPECT_DOUBLE_EQ(std::get<double>(cells[7]), 1.5);
  EXPECT_EQ(text(cells[8]), "long");
  // Both integer widths arrive as 64-bit integers, while numeric arrives as decimal text and
  // float8 as a double.
  EXPECT_EQ(std::get<std::int64_t>(cells[9]), 42);
  EXPECT_EQ(std::get<std::int64_t>(cells[10]), -9000000000000000000);
  EXPECT_EQ(std::get<DateTime>(cells[11]), (DateTime{2021, 2, 3, 0, 0, 0}));
  // The server pads char(3) with blanks, and the driver passes the padding on.
  EXPECT_EQ(text(cells[12]), "ab ");
}

// A 38-digit numeric reaches Oracle's number form through the client
// library digit for digit.
TEST_F(PostgresDriver, ExactNumbersReachTheNumberForm) {
  // The value has 34 digits before the point and 4 after it, which uses up the 38 digits of the
  // column.
  ASSERT_TRUE(server_.admin("SET ROLE scott; CREATE TABLE scott.money(v numeric(38,4)); "
                            "INSERT INTO scott.money VALUES (1234567890123456789012345678901234.5678)"));
  auto scott = logon("SCOTT", "TIGER");
  ASSERT_TRUE(scott);
  Cursor cursor(*scott);
  ASSERT_EQ(cursor.parse("SELECT V FROM MONEY"), 0);
  std::uint8_t slot[kVarNumSize] = {};
  // The output slot is defined between parse and execute, and fetch writes into it, so it has to
  // outlive the fetch.
  ASSERT_EQ(cursor.define(1, slot, kVarNumSize, 6), 0);
  ASSERT_EQ(cursor.execute(1, 0), 0);
  int delivered = 0;
  cursor.fetch(1, delivered);
  ASSERT_EQ(delivered, 1);
  std::uint8_t expected[kVarNumSize];
  const int length = encode_varnum(Decimal{"1234567890123456789012345678901234.5678"}, expected);
  // Number digits are stored in pairs: 17 pairs before the point and 2 after it, plus the exponent
  // byte and the leading length byte, make 21.
  ASSERT_EQ(length, 21);
  // Just the first length bytes are compared, because the rest of expected is not initialized. As
  // ints the bytes print as numbers when the test fails.
  EXPECT_EQ(std::vector<int>(slot, slot + length), std::vector<int>(expected, expected + length));
}

TEST_F(PostgresDriver, RowidsAreCtidsAndFindTheirRowAgain) {
  auto scott = logon("SCOTT", "TIGER");
  ASSERT_TRUE(scott);
  auto rowids = rows(*scott, "SELECT ROWID FROM EMP");
  ASSERT_EQ(rowids.size(), 14u);
  for (std::size_t k : {0u, 7u, 13u}) {
    // A ROWID is written as block, row and file, as in "00000000.0001.0000": 8, 4 and 4 digits
    // with two dots make 18 characters. The first 14 therefore keep the block, the row and both
    // dots, and a different file can be put behind them.
    const std::string rowid = text(rowids[k].cells[0]);
    EXPECT_EQ(rowid.size(), 18u);
    EXPECT_TRUE(rowids[k].has_address);
    auto row = rows(*scott, "SELECT * FROM EMP WHERE ROWID = :1", {rowid});
    ASSERT_EQ(row.size(), 1u) << rowid;
  }
  // A view row's ROWID (file 1) names no table row.
  const std::string view_rowid = text(rowids[0].cells[0]).substr(0, 14) + "0001";
  EXPECT_TRUE(rows(*scott, "SELECT * FROM EMP WHERE ROWID = :1", {view_rowid}).empty());
  Error e;
  // A malformed text is an error, unlike the well-formed ROWID above, which just finds no row.
  rows(*scott, "SELECT * FROM EMP WHERE ROWID = :1", {std::string("not a rowid")}, &e);
  EXPECT_EQ(e.code, 1410);
  // A ROWID written as a literal is read as a ctid too.
  EXPECT_EQ(rows(*scott, "SELECT * FROM EMP WHERE ROWID = '00000000.0001.0000'").size(), 1u);
}

TEST_F(PostgresDriver, RightsHoldBothWays) {
  // Made with psql: shown as they are.
  ASSERT_TRUE(server_.admin("CREATE ROLE made_in_psql LOGIN PASSWORD 'x'; CREATE SCHEMA made_in_psql "
                            "AUTHORIZATION made_in_psql; CREATE ROLE reader LOGIN PASSWORD 'x'"));
  auto system = logon("SYSTEM", "MANAGER");
  ASSERT_TRUE(system);
  auto list = rows(*system, "SELECT Username, Connectauth, Resourceauth, Dbaauth FROM SYSUSERLIST ORDER BY Username");
  std::string shown;
  for (const Row& r : list) shown += text(r.cells[0]) + text(r.cells[1]) + text(r.cells[2]) + text(r.cells[3]) + " ";
  // The three letters are the connect, resource and DBA rights. The role with a schema of its own
  // shows the resource right, the one without does not, and SYSTEM has all three.
  EXPECT_EQ(shown, "MADE_IN_PSQLYYN READERYNN SCOTTYYN SYSTEMYYY ");
  // Made with KEPLA: what psql reads.
  ASSERT_FALSE(run(*system, "GRANT CONNECT,RESOURCE TO NEWBIE IDENTIFIED BY Pw1"));
  ASSERT_FALSE(run(*system, "REVOKE CONNECT FROM made_in_psql"));
  ASSERT_FALSE(run(*system, "GRANT DBA TO reader"));
  // The function is given the role's name as the schema's name as well, so it suits roles that own
  // a schema named after them. reader was made without one and is looked up separately below.
  auto psql = rows(*system, "SELECT rolname || ':' || rolcanlogin || rolsuper || "
                            "has_schema_privilege(rolname, rolname, 'CREATE') FROM pg_roles WHERE rolname IN "
                            "('newbie', 'made_in_psql') ORDER BY 1");
  ASSERT_EQ(psql.size(), 2u);
  // Losing CONNECT takes away the login, but the right to create in the schema stays.
  EXPECT_EQ(text(psql[0].cells[0]), "made_in_psql:falsefalsetrue");
  EXPECT_EQ(text(psql[1].cells[0]), "newbie:truefalsetrue");
  auto reader = rows(*system, "SELECT rolname FROM pg_roles WHERE rolname = 'reader' AND rolsuper = TRUE");
  ASSERT_EQ(reader.size(), 1u);
  EXPECT_EQ(text(reader[0].cells[0]), "reader");
  // The new role logs on with its password as typed and creates in its schema.
  auto newbie = logon("NEWBIE", "Pw1");
  ASSERT_TRUE(newbie);
  EXPECT_FALSE(run(*newbie, "CREATE TABLE MINE(A NUMBER)"));
  // A CONNECT-only role is refused by the server, with Oracle's code.
  ASSERT_FALSE(run(*system, "GRANT CONNECT TO WATCHER IDENTIFIED BY w"));
  auto watcher = logon("WATCHER", "w");
  ASSERT_TRUE(watcher);
  // Creating a table, granting and reading another user's table all end in the same code, while
  // the TABLE_AUDIT query below still answers.
  EXPECT_EQ(run(*watcher, "CREATE TABLE T(A NUMBER)").code, 1031);
  EXPECT_EQ(run(*watcher, "GRANT CONNECT TO X IDENTIFIED BY y").code, 1031);
  EXPECT_EQ(run(*watcher, "SELECT * FROM SCOTT.EMP").code, 1031);
  EXPECT_EQ(rows(*watcher, "SELECT COUNT(*) FROM TABLE_AUDIT").size(), 1u);
}

// The password is hashed before it leaves KEPLA: the server's log of every
// statement and its catalog hold only the SCRAM hash; a statement that
// would carry one otherwise never reaches the server.
TEST_F(PostgresDriver, PasswordsNeverTravelInClear) {
  const char* log = std::getenv("KEPLA_TEST_POSTGRES_LOG");
  ASSERT_NE(log, nullptr) << "KEPLA_TEST_POSTGRES_LOG names the server's log";
  // Every statement of SYSTEM's sessions from now on goes to the log.
  ASSERT_TRUE(server_.admin("ALTER ROLE system SET log_statement = 'all'"));
  auto system = logon("SYSTEM", "MANAGER");
  ASSERT_TRUE(system);
  ASSERT_FALSE(run(*system, "GRANT CONNECT TO SECRETIVE IDENTIFIED BY Sesame4711"));
  ASSERT_TRUE(logon("SECRETIVE", "Sesame4711"));
  // Statements that would carry a password as written are refused before
  // they leave KEPLA, and nothing of them is rewritten.
  for (const char* typed : {"ALTER USER bobby IDENTIFIED BY Zed7Secret", "alter user SECRETIVE identified by Zed7Secret",
                            "CREATE USER bobby IDENTIFIED BY Zed7Secret", "CREATE ROLE bobby PASSWORD 'Zed7Secret'",
                            "ALTER ROLE secretive PASSWORD 'Zed7Secret'"})
    EXPECT_EQ(run(*system, typed).code, 439) << typed;
  {
    std::unique_ptr<Connection> refused;
    EXPECT_EQ(engine::connect("SECRETIVE", "Zed7Secret", refused).code, 1017);
  }
  // A column of that name is no password.
  EXPECT_FALSE(run(*system, "CREATE TABLE ACCOUNTS(PASSWORD CHAR(10))"));
  auto stored = rows(*system, "SELECT rolpassword FROM pg_authid WHERE rolname = 'secretive'");
  EXPECT_EQ(text(stored[0].cells[0]).rfind("SCRAM-SHA-256$", 0), 0u);
  system.reset();
  ASSERT_TRUE(server_.admin("ALTER ROLE system RESET log_statement"));
  std::ifstream in(log);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find("CREATE ROLE \"secretive\""), std::string::npos) << "statements were not logged";
  EXPECT_EQ(all.find("Sesame4711"), std::string::npos);
  EXPECT_EQ(all.find("Zed7Secret"), std::string::npos);
  EXPECT_EQ(all.find("upper(current_user) bobby"), std::string::npos);
}

// Two sessions of one user watch DEPT, which starts with 4 rows. Session a changes the table and b
// sees what has been committed, so each step depends on the state the one before it left.
TEST_F(PostgresDriver, TransactionsFollowOracle) {
  auto a = logon("SCOTT", "TIGER");
  auto b = logon("SCOTT", "TIGER");
  ASSERT_TRUE(a && b);
  auto count = [&](Connection& c) { return text(rows(c, "SELECT COUNT(*) FROM DEPT")[0].cells[0]); };
  ASSERT_FALSE(run(*a, "INSERT INTO DEPT VALUES (50, 'X', 'Y')"));
  // The new row is not committed yet, so the other session still counts 4.
  EXPECT_EQ(count(*b), "4");
  // A failed statement takes back only itself.
  EXPECT_EQ(run(*a, "INSERT INTO DEPT VALUES ('x', 'X', 'Y')").code, 1722);
  // The failed insert leaves the open transaction usable and the first insert in place.
  EXPECT_EQ(count(*a), "5");
  // DDL commits what is open.
  ASSERT_FALSE(run(*a, "CREATE TABLE MARK(A NUMBER)"));
  EXPECT_EQ(count(*b), "5");
  ASSERT_FALSE(run(*a, "DELETE FROM DEPT WHERE DEPTNO = 50"));
  ASSERT_FALSE(a->rollback());
  // The rollback brings back the deleted row but not more, because the insert had already been
  // committed by the CREATE TABLE.
  EXPECT_EQ(count(*b), "5");
  // Logging off commits.
  ASSERT_FALSE(run(*a, "DELETE FROM DEPT WHERE DEPTNO = 50"));
  // Destroying the connection is the logoff. The delete is committed by it and b is back at 4.
  a.reset();
  EXPECT_EQ(count(*b), "4");
}

TEST_F(PostgresDriver, BreakCancelsTheRunningStatement) {
  auto scott = logon("SCOTT", "TIGER");
  ASSERT_TRUE(scott);
  // The interrupt comes from a second thread because the main one is blocked in the statement. The
  // pause gives the statement time to start.
  std::thread breaker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    scott->interrupt();
  });
  const auto start = std::chrono::steady_clock::now();
  Error e = run(*scott, "SELECT COUNT(*) FROM EMP WHERE pg_sleep(30) IS NOT NULL");
  // The thread is joined before the checks, since it uses scott and a thread that is still
  // joinable when destroyed ends the program.
  breaker.join();
  EXPECT_EQ(e.code, 1013) << e.text;
  // One sleep alone takes 30 seconds, so finishing within 20 means that the statement was cut
  // short.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  // The cancel ends the statement and not the session.
  EXPECT_EQ(rows(*scott, "SELECT COUNT(*) FROM DEPT").size(), 1u);
}

TEST_F(PostgresDriver, AServerThatGoesAwayGivesACleanError) {
  auto scott = logon("SCOTT", "TIGER");
  ASSERT_TRUE(scott);
  std::unique_ptr<Statement> lookup;
  // This statement is prepared while the server is still there, so that its later execute meets a
  // connection already lost.
  ASSERT_FALSE(scott->prepare("SELECT * FROM EMP WHERE ROWID = :1", lookup));
  ASSERT_TRUE(server_.admin("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = 'scott'"));
  // The first call after the loss reports that the connection broke; the calls after it report
  // that there is none.
  EXPECT_EQ(run(*scott, "SELECT COUNT(*) FROM EMP").code, 3113);
  EXPECT_EQ(run(*scott, "SELECT COUNT(*) FROM EMP").code, 3114);
  // Binding succeeds without a connection, and the loss is reported at execute.
  ASSERT_FALSE(lookup->bind(1, std::string("00000000.0001.0000")));
  EXPECT_EQ(lookup->execute().code, 3114);
  EXPECT_EQ(scott->commit().code, 3114);
}

TEST_F(PostgresDriver, ATableDroppedWhileBrowsedIsReportedCleanly) {
  auto scott = logon("SCOTT", "TIGER");
  ASSERT_TRUE(scott);
  std::unique_ptr<Statement> lookup;
  // The prepare happens while the table still exists, so the missing table is first met at
  // execute.
  ASSERT_FALSE(scott->prepare("SELECT * FROM SALGRADE WHERE ROWID = :1", lookup));
  ASSERT_TRUE(server_.admin("DROP TABLE scott.salgrade"));
  ASSERT_FALSE(lookup->bind(1, std::string("00000000.0001.0000")));
  EXPECT_EQ(lookup->execute().code, 942);
  // The failed lookup must not leave the session in a broken transaction, so another query has to
  // work.
  EXPECT_EQ(rows(*scott, "SELECT COUNT(*) FROM DEPT").size(), 1u);
}

// A query is read from a server-side cursor in batches, and the cursor
// goes when its rows are done; an idle logon holds no transaction.
TEST_F(PostgresDriver, QueriesAreReadFromAServerCursorInBatches) {
  ASSERT_TRUE(server_.admin("SET ROLE scott; CREATE TABLE scott.many AS SELECT g AS n FROM generate_series(1, 20000) g"));
  auto scott = logon("SCOTT", "TIGER");
  ASSERT_TRUE(scott);
  // The server's cursors over MANY (the pattern does not match its own text).
  auto cursors = [&] {
    // pg_cursors lists the cursors of the session that asks, so the question has to go through the
    // same connection as the query being read.
    return text(rows(*scott, "SELECT COUNT(*) FROM pg_cursors WHERE strpos(statement, 'FROM \"scott\".\"man' || 'y\"') > 0")[0].cells[0]);
  };
  std::unique_ptr<Statement> st;
  ASSERT_FALSE(scott->prepare("SELECT N FROM MANY", st));
  ASSERT_FALSE(st->execute());
  Row row;
  bool end = false;
  // With one row of 20000 fetched the query is far from done, so its cursor must still be open at
  // the next line.
  ASSERT_FALSE(st->fetch(row, end));
  EXPECT_EQ(cursors(), "1");
  // Counting starts at 1 for the row fetched above. An error also ends the loop, and n would then
  // fall short of 20000.
  std::int64_t n = 1;
  while (!st->fetch(row, end) && !end) ++n;
  EXPECT_EQ(n, 20000);
  EXPECT_EQ(cursors(), "0");
  // In ROWID order from a ROWID on, across many blocks, as the browser
  // reads its chunks.
  auto all = rows(*scott, "SELECT ROWID FROM MANY ORDER BY ROWID");
  ASSERT_EQ(all.size(), 20000u);
  // Block and row are joined into one number, the block times 65536 plus the row, so that a single
  // comparison checks the order across blocks.
  for (std::size_t k = 1; k < all.size(); ++k)
    ASSERT_LT(all[k - 1].address.block * 65536ull + all[k - 1].address.row,
              all[k].address.block * 65536ull + all[k].address.row) << k;
  auto after = rows(*scott, "SELECT ROWID FROM MANY WHERE ROWID > :1 ORDER BY ROWID", {text(all[12345].cells[0])});
  // The lower bound is excluded: rows 0 to 12345 drop out, which are 12346, and 7654 remain.
  ASSERT_EQ(after.size(), 20000u - 12346u);
  EXPECT_EQ(text(after[0].cells[0]), text(all[12346].cells[0]));
  auto between = rows(*scott, "SELECT ROWID FROM MANY WHERE ROWID >= :1 AND ROWID < :2 ORDER BY ROWID",
                      {text(all[200].cells[0]), text(all[9400].cells[0])});
  // The lower bound is included and the upper one is not, so the rows 200 to 9399 come back, 9200
  // in all.
  ASSERT_EQ(between.size(), 9200u);
  EXPECT_EQ(text(between.back().cells[0]), text(all[9399].cells[0]));
  // The block raises an error if a session of scott sits idle inside a transaction, which makes
  // admin return false.
  ASSERT_TRUE(server_.admin("DO $$ BEGIN IF EXISTS (SELECT 1 FROM pg_stat_activity WHERE usename = 'scott' "
                            "AND state = 'idle in transaction') THEN RAISE 'a transaction stays open'; END IF; END $$"))
      << server_.error();
}

TEST_F(PostgresDriver, ViewRowsComeBackByTheirRowid) {
  // A view has no ctid of its own to serve as a ROWID, so the driver has to keep track of its
  // rows.
  ASSERT_TRUE(server_.admin("SET ROLE scott; CREATE VIEW scott.big AS SELECT g AS n FROM generate_series(1, 5000) g"));
  auto scott = logon("SCOTT", "TIGER");
  ASSERT_TRUE(scott);
  auto rowids = rows(*scott, "SELECT ROWID FROM BIG");
  ASSERT_EQ(rowids.size(), 5000u);
  // The lookups jump to the end, the start and backwards in the middle, so they cannot depend on
  // reading in order. Row k holds the number k + 1.
  for (std::size_t k : {4999u, 0u, 2500u, 2499u}) {
    auto row = rows(*scott, "SELECT * FROM BIG WHERE ROWID = :1", {text(rowids[k].cells[0])});
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(std::get<std::int64_t>(row[0].cells[0]), static_cast<std::int64_t>(k + 1));
  }
  // The browser's chunk reads go on in the same snapshot from a ROWID; a
  // read without a lower bound takes a new snapshot.
  auto rowid = [&](std::size_t k) { return Cell{text(rowids[k].cells[0])}; };
  auto on = rows(*scott, "SELECT ROWID FROM BIG WHERE ROWID > :1 ORDER BY ROWID", {rowid(99)});
  // The row at 99 is excluded, which drops 100 of the 5000 rows and leaves 100 as the first.
  ASSERT_EQ(on.size(), 4900u);
  EXPECT_EQ(text(on[0].cells[0]), text(rowids[100].cells[0]));
  EXPECT_EQ(rows(*scott, "SELECT ROWID FROM BIG WHERE ROWID >= :1 AND ROWID < :2 ORDER BY ROWID",
                 {rowid(10), rowid(20)})
                .size(),
            10u);
  auto fresh = rows(*scott, "SELECT ROWID FROM BIG");
  ASSERT_EQ(fresh.size(), 5000u);
  // The view's data is unchanged, yet the same row has another ROWID, since the second full read
  // made a new snapshot.
  EXPECT_NE(text(fresh[17].cells[0]), text(rowids[17].cells[0]));
  // ROWIDs of the replaced snapshot find nothing, for a range as for a single row, instead of
  // matching rows of the new one.
  EXPECT_TRUE(rows(*scott, "SELECT ROWID FROM BIG WHERE ROWID > :1 ORDER BY ROWID", {rowid(99)}).empty());
  EXPECT_TRUE(rows(*scott, "SELECT * FROM BIG WHERE ROWID = :1", {text(rowids[17].cells[0])}).empty());
}

TEST_F(PostgresDriver, TheSynonymsViewIsEmptyWithTheEmbeddedEnginesColumns) {
  auto scott = logon("SCOTT", "TIGER");
  ASSERT_TRUE(scott);
  // The doubled and trailing blanks must make no difference. An aggregate over no rows still gives
  // one row, which holds 0.
  auto count = rows(*scott, "SELECT  COUNT(SYNONYM_NAME) FROM ALL_SYNONYMS ");
  ASSERT_EQ(count.size(), 1u);
  EXPECT_EQ(text(count[0].cells[0]), "0");
  EXPECT_TRUE(rows(*scott, "SELECT OWNER, SYNONYM_NAME, TABLE_OWNER, TABLE_NAME FROM ALL_SYNONYMS "
                           "ORDER BY SYNONYM_NAME, OWNER")
                  .empty());
  for (const char* view : {"USER_SYNONYMS", "SYN"}) {
    Error e;
    // The error is collected here so that the check below can name the view it came from.
    EXPECT_TRUE(rows(*scott, std::string("SELECT SYNONYM_NAME, TABLE_OWNER, TABLE_NAME, DB_LINK FROM ") + view, {}, &e)
                    .empty());
    EXPECT_FALSE(e) << view << ": " << e.text;
  }
}

TEST_F(PostgresDriver, SynonymsAreRefusedAsAFeatureThatIsNotThere) {
  auto system = logon("SYSTEM", "MANAGER");
  ASSERT_TRUE(system);
  for (const char* sql : {"CREATE SYNONYM WORKERS FOR SCOTT.EMP", "CREATE PUBLIC SYNONYM WORKERS FOR SCOTT.EMP",
                          "DROP SYNONYM WORKERS", "DROP PUBLIC SYNONYM WORKERS"}) {
    // The four statements differ in form but must give the same code and the same full text.
    const Error e = run(*system, sql);
    EXPECT_EQ(e.code, kFeatureNotEnabled) << sql;
    EXPECT_EQ(e.text, "ORA-00439: feature not enabled: synonyms") << sql;
  }
}

// VIEWS shows a view's text as typed while the view is the one KEPLA made,
// and the server's text once it is replaced elsewhere.
TEST_F(PostgresDriver, AViewsTextIsTheTypedOneUntilReplacedElsewhere) {
  auto scott = logon("SCOTT", "TIGER");
  ASSERT_TRUE(scott);
  // The text holds what is easily lost or broken on the way: a doubled blank, a line break, a
  // dollar-quote tag inside a string, and an apostrophe in a comment at the end.
  const std::string typed = "SELECT ENAME, DECODE(DEPTNO, 10, 'TEN', '$kepla$')  GRP\n  FROM EMP -- it's mine";
  // The line break ends the trailing comment. It and the blank after it are not part of the text
  // shown later.
  const Error e = run(*scott, "CREATE VIEW TYPED AS " + typed + "\n ");
  ASSERT_FALSE(e) << e.text;
  const std::string query = "SELECT Viewtext FROM VIEWS WHERE Viewname = 'TYPED'";
  auto shown = rows(*scott, query);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(text(shown[0].cells[0]), typed);
  // PostgreSQL lets OR REPLACE through when the existing columns keep their names and types, hence
  // the cast to text and the name grp.
  ASSERT_TRUE(server_.admin("SET ROLE scott; CREATE OR REPLACE VIEW scott.typed AS SELECT ename, 'X'::text AS grp "
                            "FROM scott.emp"));
  shown = rows(*scott, query);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(text(shown[0].cells[0]).find("'X'::text AS grp"), std::string::npos) << text(shown[0].cells[0]);
}

// The names a session has looked up are kept, and what other sessions
// change is seen at the next statement: a column added, a table made
// again with other columns, a column made wider, a table of the same name
// earlier on the search path; and the session's own DDL.
TEST_F(PostgresDriver, TheCatalogCacheFollowsChangesMadeElsewhere) {
  ASSERT_TRUE(server_.admin("CREATE TABLE public.shared(a numeric); INSERT INTO public.shared VALUES (1); "
                            "GRANT SELECT ON public.shared TO PUBLIC; "
                            "SET ROLE scott; CREATE TABLE scott.t(a numeric); INSERT INTO scott.t VALUES (1)"));
  auto scott = logon("SCOTT", "TIGER");
  ASSERT_TRUE(scott);
  auto columns = [&](const std::string& sql) {
    std::unique_ptr<Statement> st;
    const Error e = scott->prepare(sql, st);
    EXPECT_FALSE(e) << e.text << " [" << sql << "]";
    std::string names;
    if (st)
      for (const ColumnInfo& c : st->columns()) names += (names.empty() ? "" : ",") + c.name;
    return names;
  };
  EXPECT_EQ(columns("SELECT * FROM T"), "A");
  ASSERT_TRUE(server_.admin("ALTER TABLE scott.t ADD COLUMN b numeric"));
  EXPECT_EQ(columns("SELECT * FROM T"), "A,B");
  ASSERT_TRUE(server_.admin("SET ROLE scott; DROP TABLE scott.t; CREATE TABLE scott.t(c varchar(3))"));
  EXPECT_EQ(columns("SELECT * FROM T"), "C");
  EXPECT_EQ(columns("SELECT C FROM T"), "C");
  // A wider column, which the server changes without rewriting the table.
  ASSERT_TRUE(server_.admin("ALTER TABLE scott.t ALTER COLUMN c TYPE varchar(20)"));
  {
    std::unique_ptr<Statement> st;
    ASSERT_FALSE(scott->prepare("SELECT C FROM T", st));
    EXPECT_EQ(st->columns()[0].size, 20);
  }
  // An unqualified name is the user's own object: public's table of that
  // name is not found, the user's own is once it is made.
  EXPECT_EQ(columns("SELECT * FROM PUBLIC.SHARED"), "A");
  {
    std::unique_ptr<Statement> st;
    EXPECT_EQ(scott->prepare("SELECT * FROM SHARED", st).code, 942);
  }
  ASSERT_TRUE(server_.admin("SET ROLE scott; CREATE TABLE scott.shared(d numeric)"));
  EXPECT_EQ(columns("SELECT * FROM SHARED"), "D");
  ASSERT_FALSE(run(*scott, "DROP TABLE T"));
  ASSERT_FALSE(run(*scott, "CREATE TABLE T (E DATE)"));
  EXPECT_EQ(columns("SELECT * FROM T"), "E");
  std::unique_ptr<Statement> st;
  ASSERT_FALSE(scott->prepare("SELECT E FROM T", st));
  EXPECT_EQ(st->columns()[0].type, 12);
}

// Oracle's sequences are the server's own: psql sees what KEPLA creates (no
// server cache, Oracle's CACHE and ORDER in the comment, the schema's user
// as owner), KEPLA shows what psql creates, the server's rights decide, and
// its refusals read as Oracle's.
TEST_F(PostgresDriver, SequencesAreTheServersOwnBothWays) {
  auto scott = logon("SCOTT", "TIGER");
  auto system = logon("SYSTEM", "MANAGER");
  ASSERT_TRUE(scott && system);
  ASSERT_FALSE(run(*scott, "CREATE SEQUENCE UP MAXVALUE 3"));
  // A descending sequence starts at its maximum, which is -1 by default, so DOWN has the three
  // numbers -1, -2 and -3. UP has 1, 2 and 3.
  ASSERT_FALSE(run(*scott, "CREATE SEQUENCE DOWN INCREMENT BY -1 MINVALUE -3 NOCACHE ORDER"));
  // SYSTEM creates this one in scott's schema, and the query below expects scott as its owner.
  ASSERT_FALSE(run(*system, "CREATE SEQUENCE SCOTT.GIVEN START WITH 7"));
  // The comment is stored on the pg_class entry, so the sequence is matched there by schema and
  // name to get at its oid.
  auto psql = rows(*system, "SELECT s.sequencename || ':' || s.sequenceowner || ':' || s.cache_size || ':' || "
                            "s.max_value || ':' || obj_description(c.oid, 'pg_class') FROM pg_sequences s, "
                            "pg_namespace n, pg_class c WHERE n.nspname = s.schemaname AND c.relnamespace = n.oid "
                            "AND c.relname = s.sequencename AND s.schemaname = 'scott' ORDER BY 1");
  ASSERT_EQ(psql.size(), 3u);
  // The server's cache size is 1 for all three sequences, whatever Oracle's CACHE says, and the
  // comment carries the Oracle setting.
  EXPECT_EQ(text(psql[0].cells[0]), "down:scott:1:-1:Oracle: NOCACHE ORDER");
  EXPECT_EQ(text(psql[1].cells[0]), "given:scott:1:9223372036854775807:Oracle: CACHE 20 NOORDER");
  EXPECT_EQ(text(psql[2].cells[0]), "up:scott:1:3:Oracle: CACHE 20 NOORDER");

  ASSERT_TRUE(server_.admin("CREATE SEQUENCE public.system_only; SET ROLE scott; "
                            "CREATE SEQUENCE scott.from_psql INCREMENT 3 CACHE 5"));
  auto shown = rows(*scott, "SELECT SEQUENCE_NAME, INCREMENT_BY, CACHE_SIZE, ORDER_FLAG, LAST_NUMBER "
                            "FROM USER_SEQUENCES WHERE SEQUENCE_NAME = 'FROM_PSQL'");
  ASSERT_EQ(shown.size(), 1u);
  // The cells are joined into one text: the name, increment 3, cache 5, order flag N and last
  // number 1. This sequence was made without an Oracle comment, so its cache is the server's own.
  EXPECT_EQ(text(shown[0].cells[0]) + text(shown[0].cells[1]) + text(shown[0].cells[2]) + text(shown[0].cells[3]) +
                text(shown[0].cells[4]),
            "FROM_PSQL35N1");

  struct Case {
    const char* sql;
    const char* message;
  };
  // The CURRVAL case has to run before the first NEXTVAL of UP in this session, because after that
  // the value is defined. Dropping EMP, which is a table, reads like dropping a sequence that does
  // not exist.
  const Case refusals[] = {
      {"SELECT UP.CURRVAL FROM DUAL", "ORA-08002: sequence UP.CURRVAL is not yet defined in this session"},
      {"SELECT PUBLIC.SYSTEM_ONLY.NEXTVAL FROM DUAL", "ORA-01031: insufficient privileges"},
      {"DROP SEQUENCE NOSUCH", "ORA-02289: sequence does not exist"},
      {"DROP SEQUENCE EMP", "ORA-02289: sequence does not exist"},
      {"CREATE SEQUENCE UP", "ORA-00955: name is already used by an existing object"},
  };
  for (const Case& c : refusals) {
    Error e;
    rows(*scott, c.sql, {}, &e);
    EXPECT_EQ(e.text, c.message) << c.sql;
  }
  // Up to each end: one number a row, however often the row names it.
  auto pairs = rows(*scott, "SELECT UP.NEXTVAL, UP.NEXTVAL FROM EMP WHERE EMPNO IN (7369, 7499)");
  ASSERT_EQ(pairs.size(), 2u);
  // Both mentions in a row share one number: the first row holds 1 and 1, the second 2 and 2.
  EXPECT_EQ(text(pairs[0].cells[0]) + text(pairs[0].cells[1]) + text(pairs[1].cells[0]) + text(pairs[1].cells[1]),
            "1122");
  // This takes 3, the last number of UP, and the three rows of the next query use up DOWN. The
  // errors below depend on both sequences being spent.
  EXPECT_EQ(rows(*scott, "SELECT UP.NEXTVAL FROM DUAL").size(), 1u);
  EXPECT_EQ(rows(*scott, "SELECT DOWN.NEXTVAL FROM SCOTT.EMP WHERE EMPNO IN (7369, 7499, 7521)").size(), 3u);
  const Case ends[] = {
      {"SELECT UP.NEXTVAL FROM DUAL", "ORA-08004: sequence UP.NEXTVAL exceeds MAXVALUE and cannot be instantiated"},
      {"SELECT DOWN.NEXTVAL FROM DUAL",
       "ORA-08004: sequence DOWN.NEXTVAL goes below MINVALUE and cannot be instantiated"},
  };
  for (const Case& c : ends) {
    Error e;
    rows(*scott, c.sql, {}, &e);
    EXPECT_EQ(e.text, c.message) << c.sql;
  }
  // A right the server gives is one KEPLA uses.
  ASSERT_TRUE(server_.admin("GRANT USAGE ON SEQUENCE public.system_only TO scott"));
  auto granted = rows(*scott, "SELECT PUBLIC.SYSTEM_ONLY.NEXTVAL FROM DUAL");
  ASSERT_EQ(granted.size(), 1u);
  // The first number is still there, so the attempt refused earlier did not use one up.
  EXPECT_EQ(text(granted[0].cells[0]), "1");
  auto all = rows(*scott, "SELECT SEQUENCE_OWNER, SEQUENCE_NAME FROM ALL_SEQUENCES ORDER BY 1, 2");
  std::string listed;
  for (const Row& r : all) listed += text(r.cells[0]) + "." + text(r.cells[1]) + " ";
  // SYSTEM_ONLY is in the list now that scott holds a right on it, next to the sequences in his
  // own schema, sorted by owner and name.
  EXPECT_EQ(listed, "PUBLIC.SYSTEM_ONLY SCOTT.DOWN SCOTT.FROM_PSQL SCOTT.GIVEN SCOTT.UP ");
}

}  // namespace
}  // namespace kepla::engine
