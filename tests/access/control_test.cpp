/*
 * Exercises the calls that run and steer statements outside a named cursor: immediate execution,
 * commit and rollback, cancelling, the long width and the break check. Each test starts in a new
 * database, logged on as SCOTT, with an empty table T. The tests make a call and then read the
 * status it recorded through errno_() and errmess(). Where the effect lies in the data, they count
 * or fetch the rows of T through a cursor of their own, which replaces that status, so the status
 * is checked first.
 */
#include "access/control.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "access/cursor.h"
#include "access/fetch.h"
#include "access_fixture.h"

namespace kepla::access {
namespace {

using testing::AccessTest;
using value::blanks;
using value::ref;
using value::Value;

class ControlTest : public AccessTest {
 protected:
  void SetUp() override {
    // The base class must run first: it points the engine at the new database and drops old logons
    // before SCOTT logs on.
    AccessTest::SetUp();
    logon_scott();
    O_INSTRU("CREATE TABLE T (S CHAR(10))");
    ASSERT_EQ(errno_(), 0) << errmess();
  }

  // The rows of T, as the first byte pair of an internal-form count.
  int rows_in_t() {
    // The count comes back in the server's internal number form, not as digits. Zero is the pair
    // 01 80; otherwise the third byte holds the count plus one, so 3 there means 2 rows. This
    // reads a single base-100 digit and so serves counts up to 99.
    Value count = blanks(22);
    O_CRCURS("COUNT", "SELECT COUNT(*) FROM T", 1);
    O_FTCURS("COUNT", ref(count));
    O_CLCURS("COUNT");
    if (count.text().substr(0, 2) == std::string("\x01\x80", 2)) return 0;
    return static_cast<unsigned char>(count.text()[2]) - 1;
  }
};

// The first DROP fails because the table does not exist yet, and the CREATE must then replace that
// error with success. The misspelt statement shows that a refused one leaves no cursor behind
// either.
TEST_F(ControlTest, InstruRecordsTheServerErrorThenSuccess) {
  O_INSTRU("DROP TABLE Kepla_Catalog");
  EXPECT_EQ(errno_(), -942);
  EXPECT_EQ(errmess(), "ORA-00942: table or view does not exist");
  O_INSTRU("CREATE TABLE Kepla_Catalog (OWNER CHAR(20), TABLE_NAME CHAR(20), COL_NAME CHAR(20))");
  EXPECT_EQ(errno_(), 0);
  EXPECT_EQ(errmess(), "SUCCESS");
  O_INSTRU("SELEC nonsense");
  EXPECT_EQ(errno_(), -900);
  EXPECT_EQ(state().first_cursor, nullptr);
}

TEST_F(ControlTest, InstruTurnsDoubleQuotesIntoSingleQuotesAndLeavesNoCursor) {
  std::size_t used = pool_bytes_in_use();
  O_INSTRU("INSERT INTO T VALUES (\"quoted\")");
  EXPECT_EQ(errno_(), 0) << errmess();
  EXPECT_EQ(state().first_cursor, nullptr);
  EXPECT_EQ(pool_bytes_in_use(), used);
  Value s = blanks(10);
  O_CRCURS("KEPLA", "SELECT S FROM T WHERE S = 'quoted'", 1);
  O_FTCURS("KEPLA", ref(s));
  EXPECT_EQ(s.text(), "quoted    ");
  O_CLCURS("KEPLA");
  O_INSTRU(ref(s));
  EXPECT_EQ(errno_(), kWrongKind);
  O_INSTRU(5);
  EXPECT_EQ(errno_(), kWrongKind);
}

// Regression: freed pool memory kept whole statement texts, so a GRANT's
// password stayed readable in the pool after O_INSTRU had run.
TEST_F(ControlTest, InstruLeavesNoStatementTextInFreedMemory) {
  O_INSTRU("GRANT CONNECT TO PEEKED IDENTIFIED BY SECRETWORD");  // refused: SCOTT is no DBA
  const std::string secret = "SECRETWORD";
  // The walk takes in each block of the chain whatever its state, and searches its full size.
  for (const PoolBlock* block = pool_first_block(); block; block = block->next) {
    std::string bytes(reinterpret_cast<const char*>(block->data), block->size);
    EXPECT_EQ(bytes.find(secret), std::string::npos);
  }
}

TEST_F(ControlTest, CommitRollbackAndAutoCommit) {
  const std::tuple<const char*, std::function<void()>, int> cases[] = {
      {"rollback", [] { O_ROLLBK(); }, 0},
      {"commit", [] { O_COMMIT(); }, 1},
      {"commit then rollback", [] { O_COMMIT(); O_ROLLBK(); }, 1},
  };
  for (const auto& [what, after_insert, rows] : cases) {
    O_INSTRU("DELETE FROM T");
    // Committing the delete fixes an empty table as the starting point, so a rollback in the case
    // cannot bring back an earlier row.
    O_COMMIT();
    O_INSTRU("INSERT INTO T VALUES ('x')");
    after_insert();
    EXPECT_EQ(errno_(), 0) << what;
    EXPECT_EQ(errmess(), "SUCCESS") << what;
    EXPECT_EQ(rows_in_t(), rows) << what;
  }
  // T holds the one committed 'x' of the last case. With auto-commit on, 'y' survives the rollback
  // and makes 2; with it off again, 'z' is undone and the count stays 2.
  O_AUTOON();
  EXPECT_EQ(errno_(), 0);
  O_INSTRU("INSERT INTO T VALUES ('y')");
  O_ROLLBK();
  EXPECT_EQ(rows_in_t(), 2);
  O_AUTOOF();
  EXPECT_EQ(errno_(), 0);
  O_INSTRU("INSERT INTO T VALUES ('z')");
  O_ROLLBK();
  EXPECT_EQ(rows_in_t(), 2);
  O_BREAK();
  EXPECT_EQ(errno_(), 0) << errmess();
}

// "Sxyz" shares only its first letter with SEL_CURS, yet cancels it, and its row count falls from
// 1 to 0. SUB also begins with S but was opened later, so it keeps its 1 throughout.
TEST_F(ControlTest, CanFindsTheCursorByItsFirstCharacterOnly) {
  O_CRCURS("KEPLA", "SELECT * FROM DEPT", 1);
  O_CRCURS("SEL_CURS", "SELECT * FROM DEPT", 1);
  O_CRCURS("SUB", "SELECT * FROM DEPT", 1);
  Value v = blanks(2);
  O_FTCURS("SEL_CURS", ref(v));
  O_FTCURS("SUB", ref(v));
  EXPECT_EQ(O_READTOT("SEL_CURS").number(), 1);
  const std::tuple<const char*, int, double, double> cases[] = {
      // given, code, rows of SEL_CURS after, rows of SUB after
      {"Sxyz", 0, 0, 1},
      {"Q", kCursorNotFound, 0, 1},
      {"", kCursorNotFound, 0, 1},
  };
  for (auto [given, code, sel, sub] : cases) {
    O_CAN(given);
    EXPECT_EQ(errno_(), code) << given;
    EXPECT_EQ(O_READTOT("SEL_CURS").number(), sel) << given;
    EXPECT_EQ(O_READTOT("SUB").number(), sub) << given;
  }
  O_CAN();
  EXPECT_EQ(errno_(), kWrongCount);
  O_CAN("S", "U");
  EXPECT_EQ(errno_(), kWrongCount);
  for (const char* name : {"KEPLA", "SEL_CURS", "SUB"}) O_CLCURS(name);
}

TEST_F(ControlTest, SetLongReadsAndSetsTheLongWidth) {
  EXPECT_EQ(O_SETLONG().number(), 1024);
  Value width = 3000;
  const std::tuple<const char*, std::function<void()>, int, double> cases[] = {
      {"number", [] { O_SETLONG(2000); }, 0, 2000},
      {"text", [] { O_SETLONG("x"); }, kWrongKind, 2000},
      {"by reference", [&] { O_SETLONG(ref(width)); }, 0, 3000},
  };
  for (const auto& [what, call, code, after] : cases) {
    // Without this the kWrongKind left by the text case could be mistaken for the result of the
    // next one, which expects 0.
    O_ERRCLEAR();
    call();
    EXPECT_EQ(errno_(), code) << what;
    EXPECT_EQ(O_SETLONG().number(), after) << what;
  }
  EXPECT_TRUE(O_SETLONG(100).is_nil());
  O_CONECT("SCOTT", "TIGER");
  EXPECT_EQ(O_SETLONG().number(), 1024);  // every logon resets it
}

TEST_F(ControlTest, LibverIsTheLayersVersion) {
  EXPECT_EQ(O_LIBVER().text(), "1.55");
}

// The break check runs during the server's work; O_BREAK from inside it
// stops the statement with ORA-01013, and without the check the same
// statement runs to its end.
int break_checks = 0;
void break_at_once() {
  ++break_checks;
  O_BREAK();
}

TEST_F(ControlTest, BreakCheckStopsALongStatementWithOBreak) {
  // Each row gets the same 'x', so the self-join below matches every pair: n rows in T give n
  // times n matches, enough work for the break check to be called.
  O_INSTRU("INSERT INTO T SELECT 'x' FROM EMP A, EMP B");
  ASSERT_EQ(errno_(), 0) << errmess();
  const std::string long_count = "SELECT COUNT(*) FROM T A, T B WHERE A.S = B.S";
  Value count = blanks(22);
  set_break_check(break_at_once);
  // The engine counts while it executes the query.
  O_CRCURS("LONG", long_count, 1);
  EXPECT_EQ(errno_(), -1013);
  EXPECT_EQ(errmess(), "ORA-01013: user requested cancel of current operation");
  EXPECT_GT(break_checks, 0);
  O_CLCURS("LONG");

  set_break_check(nullptr);
  // The count is taken after the hook is removed; finding it unchanged at the end shows that the
  // second run never called the hook.
  const int checks = break_checks;
  O_CRCURS("LONG", long_count, 1);
  O_FTCURS("LONG", ref(count));
  EXPECT_EQ(errno_(), 0) << errmess();
  O_CLCURS("LONG");
  EXPECT_EQ(break_checks, checks);
}

}  // namespace
}  // namespace kepla::access
