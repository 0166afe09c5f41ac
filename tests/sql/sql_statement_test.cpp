// One statement of the SQL window: the text as read, and what running it
// comes to against the engine (the status line's message, the error kept
// pending, the cursor left open only for a query), its text sent exactly.
#include "sql/sql_statement.h"

#include <gtest/gtest.h>

#include "access/cursor.h"
#include "access/fetch.h"
#include "access/logon.h"
#include "support/scenario.h"
#include "value/text.h"

namespace kepla::sql {
namespace {

// The byte 8D before a line feed marks a wrap: both go and nothing replaces them, so "ENAME",
// mark, "S" becomes ENAMES. A typed CR LF becomes a bare LF. In the last case 8D is the second
// byte of a UTF-8 letter and must survive.
TEST(StatementTextTest, WrapPointsGoLineBreaksStayAndEndsAreTrimmed) {
  struct Case {
    const char* edited;
    const char* sent;
  } cases[] = {
      {"SELECT ENAME \x8d\nFROM EMP", "SELECT ENAME FROM EMP"},
      {"SELECT ENAME\x8d\nS FROM EMP", "SELECT ENAMES FROM EMP"},
      {"SELECT 'A\r\nB' FROM DUAL", "SELECT 'A\nB' FROM DUAL"},
      {"\r\n  DELETE FROM EMP;  \r\n", "DELETE FROM EMP;"},
      {"   \r\n ", ""},
      {"\xc4\x8d\r\nX", "\xc4\x8d\nX"},
  };
  for (const Case& c : cases) EXPECT_EQ(statement_text(c.edited), c.sent) << c.edited;
}

class RunStatementTest : public testing::ScenarioTest {
 protected:
  void SetUp() override {
    ScenarioTest::SetUp();
    log_on("SCOTT", "TIGER");
    clear_status_messages();
  }
  // Open means that asking for the cursor's information leaves error number 0. A pending error
  // must be cleared before the call, and the probe's own is cleared after it.
  static bool sql_cursor_open() {
    access::O_CUINFO(kSqlCursor, 1);
    const bool open = access::O_ERRNO().number_or_zero() == 0;
    access::O_ERRCLEAR();
    return open;
  }
};

TEST_F(RunStatementTest, OutcomesMessagesAndTheCursorLeftOpen) {
  struct Case {
    const char* statement;
    Ran ran;
    // For a query this is empty and not compared.
    const char* message;  // on the status line, or the pending error's text
    bool open;
  } cases[] = {
      {"SELECT ENAME FROM EMP", Ran::query, "", true},
      {"UPDATE EMP SET SAL = SAL + 1 WHERE DEPTNO = 30", Ran::done, "6 rows processed", false},
      {"DELETE FROM EMP WHERE DEPTNO = 99", Ran::done, "0 rows processed", false},
      {"INSERT INTO DEPT VALUES (50, 'SALES2', 'ROME')", Ran::done, "1 rows processed", false},
      {"CREATE TABLE T1 (A NUMBER)", Ran::done, "Statement processed", false},
      {"SELECT * FROM NO_SUCH_TABLE", Ran::refused, "ORA-00942: table or view does not exist",
       false},
      {"INSERT INTO DEPT VALUES (10, 'X', 'Y', 'Z')", Ran::refused, "ORA-00913: too many values", false},
      {"SELECT \"ENAME\" FROM \"EMP\"", Ran::query, "", true},
      {"SELECT ENAME FROM EMP WHERE ENAME = :1", Ran::query, "", true},
      {"UPDATE EMP SET JOB = 'A \"B\" :C' WHERE EMPNO = 7369", Ran::done, "1 rows processed",
       false},
  };
  for (const Case& c : cases) {
    // Messages of the case before would upset the count of exactly one below.
    clear_status_messages();
    EXPECT_EQ(run_statement(c.statement), c.ran) << c.statement << access::O_ERRMESS().text_or_empty();
    if (c.ran == Ran::refused) {
      EXPECT_NE(access::O_ERRNO().number_or_zero(), 0) << c.statement;
      EXPECT_EQ(value::trim_right(access::O_ERRMESS().text_or_empty()), c.message) << c.statement;
      // Cleared before the cursor is probed, since the probe reads the same error number.
      access::O_ERRCLEAR();
    }
    EXPECT_EQ(sql_cursor_open(), c.open) << c.statement;
    if (c.ran == Ran::done) {
      // Fatal on a mismatch, because front() needs a message to be there.
      ASSERT_EQ(status_messages().size(), 1u) << c.statement;
      EXPECT_EQ(status_messages().front(), c.message);
    }
    // Closed here so that the next case's probe tells of its own statement.
    if (c.ran == Ran::query) access::O_CLCURS(kSqlCursor);
  }
}

}  // namespace
}  // namespace kepla::sql
