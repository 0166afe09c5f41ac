// The table data browser against the engine database: the demo tables and
// view, and tables made by the tests, browsed in the frame the screens use
// (rows 1-21, columns 1-79: headings on row 2, the rule on row 3, 17 data
// lines on rows 4-20).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "access/logon.h"
#include "browse/row_browser.h"
#include "lists/working_variable.h"
#include "screen/headless/headless_backend.h"
#include "tables/tables_fixture.h"
#include "value/text.h"

namespace kepla::browse {
namespace {

using screen::kCtrlLeft;
using screen::kCtrlRight;
using screen::kDown;
using screen::kEsc;
using screen::kPgDn;
using screen::kPgUp;
using screen::kRight;
using screen::kUp;
using tables::testing::TablesScreenTest;

constexpr int kFirstLine = 4;
constexpr int kLines = 17;

class RowBrowserTest : public TablesScreenTest {
 protected:
  // A key script kept by the test: each browse runs a new browse of the
  // table with the whole script so far, until it is used up, so that a test
  // looks at the screen at several points of one flow.
  void add(int key, int times = 1) { script_.insert(script_.end(), static_cast<std::size_t>(times), key); }
  void browse(std::string_view table) {
    screen::push_keys(script_);
    EXPECT_THROW(TV_BROWSE(table, 1, 1, 21, 79), screen::ScriptExhausted);
  }

  // The text of data line `line` (from 0) at col over width, without
  // leading and trailing blanks.
  static std::string cell(int line, int col, int width) {
    return value::trim(text_at(kFirstLine + line, col, width));
  }

  // The first column's numbers on the data lines, 0 for a blank line.
  static std::vector<int> first_column_numbers() {
    std::vector<int> numbers;
    for (int line = 0; line < kLines; ++line) {
      const std::string text = cell(line, 2, 10);
      numbers.push_back(text.empty() ? 0 : std::stoi(text));
    }
    return numbers;
  }

  // first, first + 1, ... up to last_row on the lines from `from` on; 0 on
  // the other lines.
  static std::vector<int> run_of_rows(int first, int from = 0, int last_row = 1 << 30) {
    std::vector<int> numbers(static_cast<std::size_t>(kLines), 0);
    for (int line = from; line < kLines && first + line - from <= last_row; ++line) {
      numbers[static_cast<std::size_t>(line)] = first + line - from;
    }
    return numbers;
  }

  // The data line whose first cell is highlighted, or -1.
  static int highlighted_line() {
    for (int line = 0; line < kLines; ++line) {
      if (colour_at(kFirstLine + line, 2) == "W+/B") return line;
    }
    return -1;
  }

  static std::string status_line() { return value::trim(text_at(24, 0, 80)); }

 private:
  std::vector<int> script_;
};

// MANY holds rows 1 to 450 in insertion order: N is the row's number, so
// ROWID chunks of 200 end at rows 200 and 400.
class ManyRowsTest : public RowBrowserTest {
 protected:
  static constexpr int kRows = 450;
  void SetUp() override {
    RowBrowserTest::SetUp();
    run("CREATE TABLE MANY(N NUMBER, NAME CHAR(12))");
    for (int i = 1; i <= kRows; ++i) {
      run("INSERT INTO MANY VALUES (" + std::to_string(i) + ", 'ROW" + std::to_string(i) + "')");
    }
  }
};

TEST_F(RowBrowserTest, EmpShowsHeadingsRowsAndColumnWidths) {
  browse("SCOTT.EMP");
  EXPECT_EQ(text_at(1, 1, 1), "┌");
  EXPECT_EQ(text_at(21, 79, 1), "┘");
  // N columns take 10 places, right-aligned; D columns 8, as dd/mm/yy.
  EXPECT_EQ(trimmed_at(2, 2, 77), "EMPNO      ENAME      JOB       MGR        HIREDATE SAL        COMM");
  EXPECT_EQ(text_at(3, 2, 3), "───");
  EXPECT_EQ(text_at(4, 2, 73),
            "      7369 SMITH      CLERK           7902 17/12/80        800           ");
  EXPECT_EQ(text_at(5, 2, 73),
            "      7499 ALLEN      SALESMAN        7698 20/02/81       1600        300");
  // KING has no manager: a NULL number is blank, not 0; TURNER's 0 is 0.
  EXPECT_EQ(cell(8, 2, 10), "7839");
  EXPECT_EQ(cell(8, 34, 10), "");
  EXPECT_EQ(cell(9, 65, 10), "0");
  EXPECT_EQ(cell(13, 13, 10), "MILLER");
  EXPECT_EQ(cell(13, 45, 8), "23/01/82");
  EXPECT_EQ(cell(14, 2, 10), "");
  EXPECT_EQ(highlighted_line(), 0);
  EXPECT_EQ(colour_at(4, 2), "W+/B");
  EXPECT_EQ(colour_at(4, 13), "B+/W");
  EXPECT_EQ(colour_at(22, 2), "N/N");  // the shadow under the frame
}

TEST_F(RowBrowserTest, DownReachesTheLastRowAndUpTheFirst) {
  add(kDown, 20);
  browse("SCOTT.EMP");
  EXPECT_EQ(highlighted_line(), 13);
  EXPECT_EQ(cell(13, 13, 10), "MILLER");
  add(kUp, 20);
  browse("SCOTT.EMP");
  EXPECT_EQ(highlighted_line(), 0);
  EXPECT_EQ(cell(0, 13, 10), "SMITH");
}

TEST_F(RowBrowserTest, RightMovesTheHighlightAndPansToColumnsBeyondTheWindow) {
  add(kRight, 7);
  browse("SCOTT.EMP");
  EXPECT_NE(text_at(2, 0, 80).find("DEPTNO"), std::string::npos);
  EXPECT_EQ(trimmed_at(2, 2, 6), "ENAME");
  add(kCtrlLeft, 3);
  add(kCtrlRight);
  browse("SCOTT.EMP");
  EXPECT_EQ(trimmed_at(2, 2, 6), "ENAME");
}

TEST_F(RowBrowserTest, OneRowTableShowsItsRowAndDownAndPgDnDoNothing) {
  run("CREATE TABLE ONE(A CHAR(5), D DATE)");
  run("INSERT INTO ONE VALUES ('ONLY', NULL)");
  add(kDown);
  add(kPgDn);
  add(kDown);
  browse("SCOTT.ONE");
  EXPECT_EQ(cell(0, 2, 5), "ONLY");
  EXPECT_EQ(cell(1, 2, 5), "");
  EXPECT_EQ(highlighted_line(), 0);
}

TEST_F(RowBrowserTest, ViewOverOneTableShowsItsRows) {
  add(kDown);
  add(kDown);
  browse("SCOTT.SALES_STAFF");
  EXPECT_EQ(text_at(2, 2, 38), "EMPNO      ENAME      JOB       SAL   ");
  const std::vector<std::string> names{"ALLEN", "WARD", "MARTIN", "BLAKE", "TURNER", "JAMES", ""};
  for (int line = 0; line < static_cast<int>(names.size()); ++line) {
    EXPECT_EQ(cell(line, 13, 10), names[static_cast<std::size_t>(line)]) << line;
  }
  EXPECT_EQ(highlighted_line(), 2);
}

// Cells are measured by characters and by the cells they take, never by
// bytes: a column is as many cells wide as its length in bytes, NAME
// (columns 2-18) shows its 13 characters of 17 bytes with four blanks
// after them, TAG (20-27) 'ab', an emoji of two cells and 'cd' with two
// blanks, and two emoji with four; the number column and the frame's right
// border keep their places.
TEST_F(RowBrowserTest, TextsAreCutByCharactersAndCellsNeverByBytes) {
  const std::string emoji = "\xF0\x9F\x98\x80";
  const std::string name = "Zo\xC3\xAB M\xC3\xBCller \xC3\xA9\xC3\xA9";
  run("CREATE TABLE PEOPLE(NAME CHAR(17), TAG CHAR(8), N NUMBER)");
  run("INSERT INTO PEOPLE VALUES ('" + name + "', 'ab" + emoji + "cd', 1)");
  run("INSERT INTO PEOPLE VALUES ('x', '" + emoji + emoji + "', 2)");
  browse("SCOTT.PEOPLE");
  EXPECT_EQ(text_at(4, 2, 17), name + "    ");
  EXPECT_EQ(text_at(4, 20, 8), "ab" + emoji + "cd  ");
  EXPECT_EQ(text_at(5, 20, 8), emoji + emoji + "    ");
  EXPECT_EQ(cell(0, 29, 10), "1");
  EXPECT_EQ(cell(1, 29, 10), "2");
  for (int row : {4, 5}) {
    EXPECT_EQ(text_at(row, 19, 1), " ") << row;
    EXPECT_EQ(text_at(row, 79, 1), "│") << row;
  }
}

// A view over a join has ROWIDs of its own: its chunks are read by them
// too, in the same order.
TEST_F(RowBrowserTest, ViewOverAJoinShowsEveryRowOnce) {
  run("CREATE VIEW EMP_DEPT AS SELECT E.EMPNO, D.DNAME FROM EMP E, DEPT D WHERE E.DEPTNO = D.DEPTNO");
  browse("SCOTT.EMP_DEPT");
  EXPECT_EQ(text_at(2, 2, 16), "EMPNO      DNAME");
  std::vector<int> numbers = first_column_numbers();
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(std::vector<int>(numbers.begin() + 3, numbers.end()),
            (std::vector<int>{7369, 7499, 7521, 7566, 7654, 7698, 7782, 7788, 7839, 7844, 7876, 7900, 7902, 7934}));
}

TEST_F(RowBrowserTest, HeadingsAreCutAtTwentyCharacters) {
  run("CREATE TABLE WIDE(ABCDEFGHIJKLMNOPQRSTUVWXYZ CHAR(26), B NUMBER)");
  run("INSERT INTO WIDE VALUES ('x', 1)");
  browse("SCOTT.WIDE");
  EXPECT_EQ(text_at(2, 2, 27), "ABCDEFGHIJKLMNOPQRST       ");
  EXPECT_EQ(cell(0, 2, 26), "x");
}

// A LONG column is fitted to its values on the first page (at most 40
// columns): it shows beside the others, and its NULL is blank.
TEST_F(RowBrowserTest, LongColumnIsFittedToItsValuesBesideTheOthers) {
  run("CREATE TABLE NOTES(ID NUMBER, BODY LONG)");
  run("INSERT INTO NOTES VALUES (1, 'first note')");
  run("INSERT INTO NOTES VALUES (2, NULL)");
  browse("SCOTT.NOTES");
  EXPECT_EQ(trimmed_at(2, 2, 77), "ID         BODY");
  add(kRight);
  add(kDown);
  browse("SCOTT.NOTES");
  EXPECT_EQ(cell(0, 13, 66), "first note");
  EXPECT_EQ(cell(1, 13, 66), "");
  EXPECT_EQ(colour_at(kFirstLine + 1, 13), "W+/B");
}

TEST_F(RowBrowserTest, EmptyTableShowsNoRecordsToBrowse) {
  browse("SCOTT.BONUS");
  EXPECT_NE(status_line().find("No Records to Browse"), std::string::npos) << status_line();
  EXPECT_EQ(text_at(1, 1, 1), " ");
  const screen::ScreenImage before = screen::save_screen();
  keys({kEsc});
  EXPECT_FALSE(TV_BROWSE("SCOTT.BONUS", 1, 1, 21, 79));
  EXPECT_EQ(screen::save_screen(), before);
  EXPECT_EQ(access::O_ERRNO().number_or_zero(), 0);
}

TEST_F(RowBrowserTest, TableThatCannotBeReadShowsTheServersMessage) {
  browse("SCOTT.NOSUCH");
  EXPECT_NE(status_line().find("942"), std::string::npos) << status_line();
  keys({kEsc});
  EXPECT_FALSE(TV_BROWSE("SCOTT.NOSUCH", 1, 1, 21, 79));
  EXPECT_EQ(access::O_ERRNO().number_or_zero(), 0);
}

TEST_F(RowBrowserTest, EscRestoresTheScreenAndClosesTheCursors) {
  screen::say(10, 10, "under the browser");
  const screen::ScreenImage before = screen::save_screen();
  keys({kDown, kEsc});
  EXPECT_TRUE(TV_BROWSE("SCOTT.DEPT", 1, 1, 21, 79));
  EXPECT_EQ(screen::save_screen(), before);
  // A run ended otherwise (here by the key script) closes them too: the
  // next browse opens its cursors again.
  add(kDown);
  browse("SCOTT.DEPT");
  const screen::ScreenImage left_drawn = screen::save_screen();
  keys({kDown, kEsc});
  EXPECT_TRUE(TV_BROWSE("SCOTT.DEPT", 1, 1, 21, 79));
  EXPECT_EQ(screen::save_screen(), left_drawn);
  EXPECT_EQ(access::O_ERRNO().number_or_zero(), 0);
  access::O_CRCURS("LOC_CURS", "SELECT * FROM DEPT", 1);
  EXPECT_EQ(access::O_ERRNO().number_or_zero(), 0);
  access::O_CLCURS("LOC_CURS");
}

// The fault: after a refused skip (at the end of a table shorter than the
// window, here the last page) the next values came from the row below the
// one the grid stood on.
TEST_F(ManyRowsTest, RefusedSkipDoesNotShiftTheNextValuesByOneRow) {
  add(kPgDn, 26);  // to row 443: rows 443-450 on the page, the rest refused
  browse("SCOTT.MANY");
  EXPECT_EQ(first_column_numbers(), run_of_rows(443, 0, kRows));
  add(kUp);  // scrolls: the top line needs the values of row 442
  browse("SCOTT.MANY");
  EXPECT_EQ(first_column_numbers(), run_of_rows(442, 0, kRows));
  EXPECT_EQ(cell(0, 13, 12), "ROW442");
  EXPECT_EQ(highlighted_line(), 0);
}

TEST_F(ManyRowsTest, DownAndUpAcrossTheChunkBoundariesShowTheRightRows) {
  // To row 188 on the top line, then down to the bottom line (204) and on
  // until row 201 stands on the top line.
  add(kPgDn, 11);
  add(kDown, 16 + 13);
  browse("SCOTT.MANY");
  EXPECT_EQ(first_column_numbers(), run_of_rows(201));
  // Up to the top line, then once more: the ROWID query runs again and the
  // top line shows row 200.
  add(kUp, 16 + 1);
  browse("SCOTT.MANY");
  EXPECT_EQ(first_column_numbers(), run_of_rows(200));
  EXPECT_EQ(highlighted_line(), 0);
  EXPECT_EQ(cell(0, 13, 12), "ROW200");
  // Pages on across row 400 and 401, and back.
  add(kPgDn, 12);  // row 404 on the top line
  browse("SCOTT.MANY");
  EXPECT_EQ(first_column_numbers(), run_of_rows(404));
  add(kUp, 4);
  browse("SCOTT.MANY");
  EXPECT_EQ(first_column_numbers(), run_of_rows(400));
  add(kPgUp);
  browse("SCOTT.MANY");
  EXPECT_EQ(first_column_numbers(), run_of_rows(383));
  add(kDown, 16 + 2);  // scroll past 400 again: chunk 3 from the open query
  browse("SCOTT.MANY");
  EXPECT_EQ(first_column_numbers(), run_of_rows(385));
  EXPECT_EQ(cell(16, 13, 12), "ROW401");
}

// A view keeps its query's order, which its ROWIDs (MANY's rows, in
// insertion order) do not follow: regression for reading a view's ROWIDs
// by ROWID ranges, which showed the rows in MANY's order.
TEST_F(ManyRowsTest, AViewShowsItsQuerysOrderAcrossTheChunkBoundaries) {
  run("CREATE VIEW BACKWARDS AS SELECT N, NAME FROM MANY ORDER BY N DESC");
  browse("SCOTT.BACKWARDS");
  EXPECT_EQ(cell(0, 2, 10), "450");
  EXPECT_EQ(cell(16, 2, 10), "434");
  // Row 201 on the top line is N 250; one line up, across the chunk
  // boundary, row 200 is N 251.
  add(kPgDn, 11);
  add(kDown, 16 + 13);
  browse("SCOTT.BACKWARDS");
  EXPECT_EQ(cell(0, 2, 10), "250");
  add(kUp, 16 + 1);
  browse("SCOTT.BACKWARDS");
  EXPECT_EQ(cell(0, 2, 10), "251");
  EXPECT_EQ(cell(0, 13, 12), "ROW251");
  // On to the last row: N 1.
  add(kPgDn, 14);
  add(kDown, 40);
  browse("SCOTT.BACKWARDS");
  EXPECT_EQ(cell(highlighted_line(), 2, 10), "1");
}

TEST_F(ManyRowsTest, LastRowIsReachedWithPgDnAndDown) {
  add(kPgDn, 30);  // stops at row 443: no further page of 19 rows
  add(kDown, 10);
  browse("SCOTT.MANY");
  EXPECT_EQ(highlighted_line(), 7);
  EXPECT_EQ(cell(7, 2, 10), "450");
  EXPECT_EQ(cell(8, 2, 10), "");
}

// With the frame of rows 1-21 the page guard counts 19 rows: PgDn only
// when 19 rows follow the current one, PgUp only from row 20 on.
TEST_F(ManyRowsTest, PageKeysActOnlyWithNineteenRowsToGo) {
  add(kPgUp);
  browse("SCOTT.MANY");
  EXPECT_EQ(first_column_numbers(), run_of_rows(1));

  add(kDown, 18);  // row 19 on the bottom line: PgUp does nothing
  add(kPgUp);
  browse("SCOTT.MANY");
  EXPECT_EQ(first_column_numbers(), run_of_rows(3));
  EXPECT_EQ(highlighted_line(), 16);

  add(kDown);
  add(kPgUp);  // from row 20: a page up, to row 3 on the same line
  browse("SCOTT.MANY");
  EXPECT_EQ(highlighted_line(), 16);
  EXPECT_EQ(first_column_numbers(), run_of_rows(1, 14));
  EXPECT_EQ(cell(16, 13, 12), "ROW3");
}

TEST_F(ManyRowsTest, PgDnNearTheEndDoesNothingWithFewerThanNineteenRowsToGo) {
  add(kPgDn, 25);  // row 426 on the top line
  add(kDown, 6);   // row 432: 432 + 19 > 450
  add(kPgDn);
  browse("SCOTT.MANY");
  EXPECT_EQ(first_column_numbers(), run_of_rows(426));
  EXPECT_EQ(highlighted_line(), 6);
  add(kUp);
  add(kPgDn);  // row 431: 431 + 19 = 450, a page on
  browse("SCOTT.MANY");
  EXPECT_EQ(first_column_numbers(), run_of_rows(443, 0, kRows));
  EXPECT_EQ(highlighted_line(), 5);
  EXPECT_EQ(cell(5, 2, 10), "448");
}

}  // namespace
}  // namespace kepla::browse
