// Scenarios of the SQL window on the headless backend against a real engine
// database: the window and its key lines, a query in the grid and back, a
// change with commit and rollback, a refused statement, the recall of
// earlier statements and a result longer than any window.
#include "sql/sql_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
#include "sql/history_file.h"
#include "sql/statement_history.h"
#include "sql/sql_window_fixture.h"
#include "support/scenario.h"
#include "value/value.h"

namespace kepla::sql {
namespace {

using screen::kCtrlN;
using screen::kCtrlP;
using screen::kCtrlW;
using screen::kDown;
using screen::kEnter;
using screen::kEsc;
using screen::kF5;
using screen::kF6;
constexpr int kF7 = screen::function_key(7);
using screen::kPgDn;
using screen::kPgUp;
using screen::kUp;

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
  EXPECT_EQ(trimmed_at(18, 3, 74),
            "Ctrl+W - Run          Ctrl+P - Previous     F5 - Commit     F7 - Find");
  EXPECT_EQ(trimmed_at(19, 3, 74), "Esc    - Back Out     Ctrl+N - Next / New   F6 - Rollback");
  EXPECT_EQ(trimmed_at(20, 3, 74),
            "Rows: arrows, PgUp, PgDn, Ctrl+←/→ pan, Esc - back to the text");
  EXPECT_EQ(editor_text(), "");
}

TEST_F(SqlWindowTest, TheCursorsLineAndColumnShowOnTheUpperFrame) {
  add_text("SELECT 1");
  add_keys({kEnter});
  add_text("FROM DUAL");
  struct Step {
    int key;
    const char* shown;
  } steps[] = {
      {0, "┤Ln 2 Col 10├───────"},        {screen::kHome, "┤Ln 2 Col 1├────────"},
      {kUp, "┤Ln 1 Col 1├────────"},       {screen::kEnd, "┤Ln 1 Col 9├────────"},
      {screen::kCtrlPgDn, "┤Ln 2 Col 10├───────"}, {screen::kCtrlHome, "┤Ln 1 Col 1├────────"},
  };
  for (const Step& s : steps) {
    if (s.key != 0) add_keys({s.key});
    replay();
    EXPECT_EQ(text_at(2, 56, 20), s.shown) << s.key;
    EXPECT_EQ(text_at(2, 76, 2), "─┐");
  }
  EXPECT_EQ(screen::cursor_row(), 3) << "the cursor stays in the text";
  EXPECT_EQ(screen::cursor_col(), 2);
}

// A line the editor wraps on screen (here inside a literal) is marked in
// the window's last column; the literal reaches the server whole.
TEST_F(SqlWindowTest, ALineWrappedOnScreenIsMarkedAndItsLiteralStaysWhole) {
  const std::string literal = "a literal of many words that the editor has to wrap on the screen";
  type("SELECT LENGTH('" + literal + "') FROM DUAL");
  run_window();
  EXPECT_EQ(text_at(3, 2, 75),
            "SELECT LENGTH('a literal of many words that the editor has to wrap on the »");
  EXPECT_EQ(trimmed_at(4, 2, 75), "screen') FROM DUAL");
  EXPECT_EQ(text_at(4, 76, 1), " ") << "a line that ends at a line break has no mark";
  type("SELECT LENGTH('" + literal + "') FROM DUAL");
  keys({kCtrlW});
  run_window();
  EXPECT_EQ(value::trim(text_at(4, 2, 30)), std::to_string(literal.size()));
}

TEST_F(SqlWindowTest, AQueryShowsItsRowsInTheGridAndEscKeepsTheText) {
  const std::string query = "SELECT ENAME, SAL FROM EMP ORDER BY EMPNO";
  add_text(query);
  add_keys({kCtrlW});
  replay();
  EXPECT_EQ(text_at(1, 1, 1), "┌");
  EXPECT_EQ(text_at(21, 79, 1), "┘");
  EXPECT_EQ(trimmed_at(2, 2, 20), "ENAME      SAL");
  EXPECT_EQ(trimmed_at(4, 2, 21), "SMITH             800");
  EXPECT_EQ(trimmed_at(17, 2, 21), "MILLER           1300");
  EXPECT_EQ(trimmed_at(18, 2, 21), "");
  EXPECT_EQ(status_text(), "14 rows, N ms");

  add_keys({kDown, kDown});
  replay();
  EXPECT_EQ(colour_at(6, 2), "W+/B") << "the third row highlighted";

  add_keys({kEsc});
  replay();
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
  replay();
  // The engine records a server error with a negative number: the error
  // box shows it from column 5.
  EXPECT_EQ(trimmed_at(24, 5, 59), " Error:ORA-00942: table or view does not exist");
  EXPECT_EQ(text_at(24, 64, 16), " .... Hit Esc   ");

  add_keys({kEsc});
  replay();
  EXPECT_EQ(editor_text(), bad);
  EXPECT_EQ(trimmed_at(24, 12, 57), "");
  EXPECT_EQ(access::O_ERRNO().number_or_zero(), 0);
}

// A query whose error the server finds only on a row: on its first batch
// no grid opens; further on, the rows read before it stay in the grid.
TEST_F(SqlWindowTest, AQueryFailingOnARowShowsTheServersError) {
  add_text("SELECT ENAME, SAL / (DEPTNO - 10) FROM EMP ORDER BY EMPNO");
  add_keys({kCtrlW});
  replay();
  EXPECT_EQ(trimmed_at(24, 5, 59), " Error:ORA-01476: divisor is equal to zero");
  add_keys({kEsc});
  replay();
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
  replay();
  EXPECT_EQ(trimmed_at(24, 5, 59), " Error:ORA-01476: divisor is equal to zero");
  add_keys({kEsc});
  for (int i = 0; i < 40; ++i) add_keys({kDown});
  replay();
  EXPECT_EQ(status_text(), "100 rows, N ms") << "the error cleared, the rows read told";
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
  replay();
  EXPECT_EQ(trimmed_at(24, 5, 59), " Error:ORA-01013: user requested cancel of current operatio");
  ASSERT_FALSE(status_messages().empty());
  EXPECT_EQ(status_messages().back(), "Running, Esc cancels");
  // Longer than the status line has room for, the message is shown whole.
  EXPECT_EQ(text_at(12, 4, 11), "┌─┤Message├");
  EXPECT_EQ(trimmed_at(13, 6, 68), "ORA-01013: user requested cancel of current operation");
  add_keys({kEsc});
  replay();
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
    replay();
    EXPECT_EQ(editor_text(), s.shown) << s.key;
  }
}

// Ctrl+P on the statement just run gives the one before it; a text typed
// and not run is the newest entry of the walk, and is there again after
// Esc when the window opens next.
TEST_F(SqlWindowTest, TheStatementJustRunAndATextNotRunAreNotLost) {
  const std::string first = "UPDATE EMP SET SAL = SAL WHERE 1 = 0";
  const std::string second = "UPDATE EMP SET SAL = SAL WHERE 2 = 0";
  add_text(first);
  add_keys({kCtrlW, kCtrlN});
  add_text(second);
  add_keys({kCtrlW});
  struct Step {
    int key;  // 0: none; -1: type "DRAFT"
    std::string shown;
  } steps[] = {
      {0, second},      {kCtrlP, first}, {kCtrlN, second}, {kCtrlN, second},
      {kCtrlN, ""},     {-1, "DRAFT"},   {kCtrlP, second}, {kCtrlP, first},
      {kCtrlN, second}, {kCtrlN, "DRAFT"},
  };
  for (const Step& s : steps) {
    if (s.key > 0) add_keys({s.key});
    if (s.key == -1) add_text("DRAFT");
    statement_history() = value::Value(value::make_array(0));
    replay();
    EXPECT_EQ(editor_text(), s.shown) << s.key;
  }

  type("SELECT 'NOT RUN' FROM DUAL");
  keys({kEsc});
  EXPECT_NO_THROW(O_DBU41());
  run_window();
  EXPECT_EQ(editor_text(), "SELECT 'NOT RUN' FROM DUAL");
}

// The history lasts across runs of the program, and a statement another
// KEPLA on the same database ran meanwhile is in it, in the order run.
TEST_F(SqlWindowTest, HistoryLastsAcrossRunsAndKeepsWhatAnotherProgramRan) {
  const std::string first = "UPDATE EMP SET SAL = SAL WHERE 1 = 0";
  const std::string second = "GRANT CONNECT TO SCOTT IDENTIFIED BY TIGER";
  const std::string other = "UPDATE DEPT SET LOC = LOC WHERE 3 = 0";
  type(first);
  keys({kCtrlW, kCtrlN});
  type(second);
  keys({kCtrlW});
  run_window();
  ASSERT_TRUE(add_to_history(history_path(), other, kHistoryLength));

  start_again();
  log_on("SCOTT", "TIGER");
  struct Step {
    int key;
    std::string shown;
  } steps[] = {
      {0, ""},
      {kCtrlP, other},
      {kCtrlP, "GRANT CONNECT TO SCOTT IDENTIFIED BY"},
      {kCtrlP, first},
      {kCtrlP, first},
      {kCtrlN, "GRANT CONNECT TO SCOTT IDENTIFIED BY"},
      {kCtrlN, other},
      {kCtrlN, ""},
  };
  for (const Step& s : steps) {
    if (s.key != 0) add_keys({s.key});
    replay();
    EXPECT_EQ(editor_text(), s.shown) << s.key;
  }
}

// A history file that cannot be written is told (once), and the statement
// still runs and stays in the run's history.
TEST_F(SqlWindowTest, AHistoryFileThatCannotBeWrittenIsTold) {
  const std::filesystem::path blocked = directory() / "not-a-directory";
  std::ofstream(blocked) << "x";
  ::setenv("XDG_STATE_HOME", blocked.c_str(), 1);
  type("SELECT 'KEPT' FROM DUAL");
  keys({kCtrlW});
  EXPECT_THROW(O_DBU41(), screen::ScriptExhausted);
  EXPECT_EQ(trimmed_at(24, 12, 52), "History file not writable: kept for this run only");
  ASSERT_FALSE(statement_history().array()->empty());
  EXPECT_EQ(statement_history().array()->back().text(), "SELECT 'KEPT' FROM DUAL");
}

TEST_F(SqlWindowTest, F7FindsEarlierStatementsByAnyTextTheyHold) {
  const std::string on_emp = "UPDATE EMP SET SAL = SAL WHERE 1 = 0";
  const std::string on_dept = "UPDATE DEPT SET LOC = LOC WHERE 1 = 0";
  add_text(on_emp);
  add_keys({kCtrlW, kCtrlN});
  add_text(on_dept);
  add_keys({kCtrlW, kCtrlN, kF7});
  replay();
  EXPECT_EQ(text_at(6, 12, 17), "┤Find in history├");
  add_text("emp set");
  add_keys({kEnter});
  replay();
  EXPECT_EQ(editor_text(), on_emp);
  // The text asked for last is offered again; nothing older holds it.
  add_keys({kF7, kEnter});
  replay();
  EXPECT_EQ(editor_text(), on_emp);
  add_keys({kCtrlN});
  replay();
  EXPECT_EQ(editor_text(), on_dept);
}

TEST_F(SqlWindowTest, ALongResultPagesToItsLastRowAndBack) {
  run("CREATE TABLE PAIRS (A NUMBER, B NUMBER)");
  run("INSERT INTO PAIRS SELECT X.EMPNO, Y.EMPNO FROM EMP X, EMP Y");
  add_text("SELECT P.A, P.B, E.EMPNO FROM PAIRS P, EMP E ORDER BY 1, 2, 3");
  add_keys({kCtrlW});
  replay();
  EXPECT_EQ(status_text(), "100+ rows, N ms") << "more may follow the first batch";
  for (int i = 0; i < 160; ++i) add_keys({kPgDn});
  for (int i = 0; i < 30; ++i) add_keys({kDown});
  replay();
  // 2744 rows: the last one, 7934 7934 7934, on the highlighted line.
  int last = -1;
  for (int row = 4; row <= 20; ++row) {
    if (colour_at(row, 2) == "W+/B") last = row;
  }
  ASSERT_NE(last, -1);
  EXPECT_EQ(trimmed_at(last, 2, 32), "      7934       7934       7934");
  EXPECT_EQ(status_text(), "2744 rows, N ms") << "the end read, the count final";

  for (int i = 0; i < 160; ++i) add_keys({kPgUp});
  for (int i = 0; i < 30; ++i) add_keys({kUp});
  replay();
  EXPECT_EQ(colour_at(4, 2), "W+/B");
  EXPECT_EQ(trimmed_at(4, 2, 32), "      7369       7369       7369");
  EXPECT_EQ(trimmed_at(5, 2, 32), "      7369       7369       7499");
}

}  // namespace
}  // namespace kepla::sql
