// Scenarios of the SQL window on the headless backend against a real engine
// database: the window and its key lines, a query in the grid and back, a
// change with commit and rollback, a refused statement, the recall of
// earlier statements and a result longer than any window.
#include "sql/sql_window.h"

#include <gtest/gtest.h>

#include <string>

#include "access/control.h"
#include "access/cursor.h"
#include "access/fetch.h"
#include "access/logon.h"
#include "lists/list_query.h"
#include "screen/headless/headless_backend.h"
#include "screen/keys.h"
#include "screen/memo_view.h"
#include "screen/screen.h"
#include "sql/statement_history.h"
#include "support/scenario.h"
#include "value/value.h"

namespace kepla::sql {
namespace {

using screen::kCtrlN;
using screen::kCtrlP;
using screen::kCtrlW;
using screen::kDown;
using screen::kEsc;
using screen::kF5;
using screen::kF6;
using screen::kPgDn;
using screen::kPgUp;
using screen::kUp;

class SqlWindowTest : public testing::ScenarioTest {
 protected:
  void SetUp() override {
    ScenarioTest::SetUp();
    log_on("SCOTT", "TIGER");
    clear_status_messages();
  }

  static void run_window() { EXPECT_THROW(O_DBU41(), screen::ScriptExhausted); }

  // The editor's rows (3-14, columns 2-76), trimmed, joined by one blank;
  // empty rows left out.
  static std::string editor_text() {
    std::string joined;
    for (int row = 3; row <= 14; ++row) {
      const std::string line = trimmed_at(row, 2, 75);
      if (line.empty()) continue;
      if (!joined.empty()) joined += ' ';
      joined += line;
    }
    return joined;
  }

  // A count of the engine, as a number.
  static double count_of(const std::string& query) {
    value::Value raw(value::blanks(lists::kCountWidth));
    value::Value number(0);
    lists::count_rows(query, raw, number);
    return number.number_or_zero();
  }
};

TEST_F(SqlWindowTest, WindowKeyLinesAndEscLeavesTheScreenAsItWas) {
  const std::string before = row_text(10);
  keys({kEsc});
  EXPECT_NO_THROW(O_DBU41());
  EXPECT_EQ(row_text(10), before);

  run_window();
  EXPECT_EQ(text_at(2, 37, 5), "┤SQL├");
  EXPECT_EQ(text_at(2, 1, 1), "┌");
  EXPECT_EQ(text_at(15, 77, 1), "┘");
  EXPECT_EQ(colour_at(16, 40), "N/N");  // the shadow
  EXPECT_EQ(text_at(17, 33, 13), "┤Key Options├");
  EXPECT_EQ(trimmed_at(18, 3, 74), "Ctrl+W - Run          Ctrl+P - Previous     F5 - Commit");
  EXPECT_EQ(trimmed_at(19, 3, 74), "Esc    - Back Out     Ctrl+N - Next / New   F6 - Rollback");
  EXPECT_EQ(trimmed_at(20, 3, 74),
            "Rows: arrows, PgUp, PgDn, Ctrl+←/→ pan, Esc - back to the text");
  EXPECT_EQ(editor_text(), "");
}

TEST_F(SqlWindowTest, AQueryShowsItsRowsInTheGridAndEscKeepsTheText) {
  const std::string query = "SELECT ENAME, SAL FROM EMP ORDER BY EMPNO";
  add_text(query);
  add_keys({kCtrlW});
  run_script(O_DBU41);
  EXPECT_EQ(text_at(1, 1, 1), "┌");
  EXPECT_EQ(text_at(21, 79, 1), "┘");
  EXPECT_EQ(trimmed_at(2, 2, 20), "ENAME      SAL");
  EXPECT_EQ(trimmed_at(4, 2, 21), "SMITH             800");
  EXPECT_EQ(trimmed_at(17, 2, 21), "MILLER           1300");
  EXPECT_EQ(trimmed_at(18, 2, 21), "");

  add_keys({kDown, kDown});
  run_script(O_DBU41);
  EXPECT_EQ(colour_at(6, 2), "W+/B") << "the third row highlighted";

  add_keys({kEsc});
  run_script(O_DBU41);
  EXPECT_EQ(editor_text(), query);
  EXPECT_EQ(text_at(2, 37, 5), "┤SQL├");
}

// A number column is as wide as its numbers need, up to 40 characters, and
// a number wider than its cell fills it with "*", never with other digits.
TEST_F(SqlWindowTest, NumbersShowEveryDigitOrFillTheirCellWithStars) {
  add_text("SELECT 1.5E-15 SMALL, SUM(SAL) * 1E10 TOTAL, 1E125 BIG FROM EMP");
  add_keys({kCtrlW});
  run_script(O_DBU41);
  EXPECT_EQ(trimmed_at(2, 2, 76), "SMALL" + std::string(13, ' ') + "TOTAL" + std::string(11, ' ') + "BIG");
  EXPECT_EQ(trimmed_at(4, 2, 76), ".0000000000000015 290250000000000 " + std::string(40, '*'));
}

TEST_F(SqlWindowTest, AChangeShowsTheRowsProcessedAndRollbackUndoesIt) {
  type("UPDATE EMP SET SAL = 0 WHERE DEPTNO = 10");
  keys({kCtrlW});
  run_window();
  EXPECT_EQ(trimmed_at(24, 12, 57), "3 rows processed");
  EXPECT_EQ(count_of("SELECT COUNT(*) FROM EMP WHERE SAL = 0"), 3);

  keys({kF6});
  run_window();
  EXPECT_EQ(trimmed_at(24, 12, 57), "Work rolled back");
  EXPECT_EQ(count_of("SELECT COUNT(*) FROM EMP WHERE SAL = 0"), 0);
}

TEST_F(SqlWindowTest, CommitKeepsTheChangeAndDdlSaysStatementProcessed) {
  type("DELETE FROM BONUS");
  keys({kCtrlW, kF5});
  run_window();
  EXPECT_EQ(trimmed_at(24, 12, 57), "Work committed");
  access::O_ROLLBK();
  EXPECT_EQ(count_of("SELECT COUNT(*) FROM BONUS"), 0);

  type("CREATE TABLE SCRATCH (A NUMBER)");
  keys({kCtrlW});
  run_window();
  EXPECT_EQ(trimmed_at(24, 12, 57), "Statement processed");
  EXPECT_EQ(count_of("SELECT COUNT(*) FROM SCRATCH"), 0);
  EXPECT_EQ(access::O_ERRNO().number_or_zero(), 0);
}

TEST_F(SqlWindowTest, AServerErrorGoesThroughTheErrorBoxAndTheTextStays) {
  const std::string bad = "SELECT ENAME FROM NO_SUCH_TABLE";
  add_text(bad);
  add_keys({kCtrlW});
  run_script(O_DBU41);
  // The engine records a server error with a negative number: the error
  // box shows it from column 5.
  EXPECT_EQ(trimmed_at(24, 5, 59), " Error:ORA-00942: table or view does not exist");
  EXPECT_EQ(text_at(24, 64, 16), " .... Hit Esc   ");

  add_keys({kEsc});
  run_script(O_DBU41);
  EXPECT_EQ(editor_text(), bad);
  EXPECT_EQ(trimmed_at(24, 12, 57), "");
  EXPECT_EQ(access::O_ERRNO().number_or_zero(), 0);
}

// A query whose error the server finds only on a row: on its first batch
// no grid opens; further on, the rows read before it stay in the grid.
TEST_F(SqlWindowTest, AQueryFailingOnARowShowsTheServersError) {
  add_text("SELECT ENAME, SAL / (DEPTNO - 10) FROM EMP ORDER BY EMPNO");
  add_keys({kCtrlW});
  run_script(O_DBU41);
  EXPECT_EQ(trimmed_at(24, 5, 59), " Error:ORA-01476: divisor is equal to zero");
  add_keys({kEsc});
  run_script(O_DBU41);
  EXPECT_EQ(text_at(2, 37, 5), "┤SQL├");
  EXPECT_EQ(editor_text(), "SELECT ENAME, SAL / (DEPTNO - 10) FROM EMP ORDER BY EMPNO");
}

TEST_F(SqlWindowTest, AQueryFailingFurtherOnKeepsTheRowsReadBefore) {
  run("CREATE TABLE PAIRS (A NUMBER, B NUMBER)");
  run("INSERT INTO PAIRS SELECT X.EMPNO, Y.EMPNO FROM EMP X, EMP Y ORDER BY X.EMPNO, Y.EMPNO");
  // Read in the order they were stored, rows 183-196 divide by zero: the
  // second batch of 100 fails.
  add_text("SELECT A, B, 1 / (A - 7934) FROM PAIRS");
  add_keys({kCtrlW});
  for (int i = 0; i < 8; ++i) add_keys({kPgDn});
  run_script(O_DBU41);
  EXPECT_EQ(trimmed_at(24, 5, 59), " Error:ORA-01476: divisor is equal to zero");
  add_keys({kEsc});
  for (int i = 0; i < 40; ++i) add_keys({kDown});
  run_script(O_DBU41);
  EXPECT_EQ(trimmed_at(24, 12, 52), "");
  int last = -1;
  for (int row = 4; row <= 20; ++row) {
    if (colour_at(row, 2) == "W+/B") last = row;
  }
  ASSERT_NE(last, -1);
  // The 100th row is the last there is: 7788 paired with 7499.
  EXPECT_EQ(trimmed_at(last, 2, 21), "      7788       7499");
}

// Esc while the server works on a statement stops it: the server's cancel
// error through the error box, the text kept.
TEST_F(SqlWindowTest, EscStopsALongRunningStatement) {
  run("CREATE TABLE PAIRS (A NUMBER, B NUMBER)");
  run("INSERT INTO PAIRS SELECT X.EMPNO, Y.EMPNO FROM EMP X, EMP Y");
  run("CREATE TABLE BIG (A NUMBER)");
  run("INSERT INTO BIG SELECT P.A FROM PAIRS P, EMP E");
  // 2744 * 2744 pairs of rows: far longer than the wait for the Esc.
  const std::string slow = "SELECT COUNT(*) FROM BIG X, BIG Y WHERE X.A + Y.A < 0";
  add_text(slow);
  add_keys({kCtrlW, kEsc});
  run_script(O_DBU41);
  EXPECT_EQ(trimmed_at(24, 5, 59), " Error:ORA-01013: user requested cancel of current operatio");
  add_keys({kEsc});
  run_script(O_DBU41);
  EXPECT_EQ(editor_text(), slow);
  EXPECT_EQ(text_at(2, 37, 5), "┤SQL├");
}

TEST_F(SqlWindowTest, EarlierStatementsAreRecalledNewestFirst) {
  const std::string first = "UPDATE EMP SET SAL = SAL WHERE 1 = 0";
  const std::string second = "UPDATE EMP SET SAL = SAL WHERE 2 = 0";
  add_text(first);
  add_keys({kCtrlW, kCtrlN});
  add_text(second);
  add_keys({kCtrlW, kCtrlN});
  struct Step {
    int key;  // 0: none, the script so far
    std::string shown;
  } steps[] = {
      {0, ""}, {kCtrlP, second}, {kCtrlP, first}, {kCtrlP, first}, {kCtrlN, second}, {kCtrlN, ""},
  };
  for (const Step& s : steps) {
    if (s.key != 0) add_keys({s.key});
    // Each run replays the whole script, on a history of its own.
    statement_history() = value::Value(value::make_array(0));
    run_script(O_DBU41);
    EXPECT_EQ(editor_text(), s.shown) << s.key;
  }
}

TEST_F(SqlWindowTest, ALongResultPagesToItsLastRowAndBack) {
  run("CREATE TABLE PAIRS (A NUMBER, B NUMBER)");
  run("INSERT INTO PAIRS SELECT X.EMPNO, Y.EMPNO FROM EMP X, EMP Y");
  add_text("SELECT P.A, P.B, E.EMPNO FROM PAIRS P, EMP E ORDER BY 1, 2, 3");
  add_keys({kCtrlW});
  for (int i = 0; i < 160; ++i) add_keys({kPgDn});
  for (int i = 0; i < 30; ++i) add_keys({kDown});
  run_script(O_DBU41);
  // 2744 rows: the last one, 7934 7934 7934, on the highlighted line.
  int last = -1;
  for (int row = 4; row <= 20; ++row) {
    if (colour_at(row, 2) == "W+/B") last = row;
  }
  ASSERT_NE(last, -1);
  EXPECT_EQ(trimmed_at(last, 2, 32), "      7934       7934       7934");

  for (int i = 0; i < 160; ++i) add_keys({kPgUp});
  for (int i = 0; i < 30; ++i) add_keys({kUp});
  run_script(O_DBU41);
  EXPECT_EQ(colour_at(4, 2), "W+/B");
  EXPECT_EQ(trimmed_at(4, 2, 32), "      7369       7369       7369");
  EXPECT_EQ(trimmed_at(5, 2, 32), "      7369       7369       7499");
}

}  // namespace
}  // namespace kepla::sql
