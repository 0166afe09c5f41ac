// The keys both row grids share, on both drivers: the table data browser
// over a table and the SQL window's grid over a query's result, in the
// frame the screens use (rows 1-21, columns 1-79: headings on row 2, the
// rule on row 3, 17 data lines on rows 4-20, the frame line on row 21).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "browse/row_browser.h"
#include "screen/headless/headless_backend.h"
#include "sql/query_browser.h"
#include "sql/sql_statement.h"
#include "support/postgres_scenario.h"
#include "tables/tables_fixture.h"
#include "value/text.h"

namespace kepla::browse {
namespace {

using screen::kCtrlRight;
using screen::kDown;
using screen::kEnd;
using screen::kEnter;
using screen::kEsc;
using screen::kHome;
using screen::kPgDn;
using screen::kPgUp;
using screen::kRight;
using screen::kUp;

constexpr int kFirstLine = 4;
constexpr int kFrameLine = 21;
constexpr int kRows = 450;

// MANY holds rows 1 to 450 in insertion order (N is the row's number) and
// text columns wider than the window holds, so both grids show the same
// rows in the same order; EXTRA holds "needle" in rows 5, 300 and 420.
template <class Base>
class GridKeys : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    if (::testing::Test::IsSkipped()) return;
    Base::run("CREATE TABLE MANY(N NUMBER, NAME CHAR(12), NOTE CHAR(40), EXTRA CHAR(30))");
    for (int i = 1; i <= kRows; ++i)
      Base::run("INSERT INTO MANY VALUES (" + std::to_string(i) + ", 'ROW" + std::to_string(i) + "', 'note " +
                std::to_string(i) + "', '" + (i == 5 || i == 300 || i == 420 ? "needle" : "x") + "')");
  }

  void add(int key, int times = 1) { script_.insert(script_.end(), static_cast<std::size_t>(times), key); }

  // Runs a new browse with the whole script so far, until it is used up:
  // the table browser over MANY, or the SQL window's grid over its rows.
  void browse_table() {
    screen::push_keys(script_);
    EXPECT_THROW(TV_BROWSE("SCOTT.MANY", 1, 1, 21, 79), screen::ScriptExhausted);
  }
  void browse_query() {
    const std::string query = "SELECT N, NAME, NOTE, EXTRA FROM MANY ORDER BY N";
    ASSERT_EQ(sql::run_statement(query), sql::Ran::query);
    screen::push_keys(script_);
    EXPECT_THROW(sql::browse_query(sql::BoundStatement(query), std::chrono::steady_clock::now()), screen::ScriptExhausted);
  }

  // The number in the first column of data line `line` (from 0), 0 when blank.
  static int number_on(int line) {
    const std::string text = value::trim(Base::text_at(kFirstLine + line, 2, 10));
    return text.empty() ? 0 : std::stoi(text);
  }
  // The data line whose first cell is highlighted, or -1.
  static int highlighted_line() {
    for (int line = 0; line < 17; ++line)
      if (Base::colour_at(kFirstLine + line, 2) == "W+/B") return line;
    return -1;
  }
  static std::string frame_line() { return Base::row_text(kFrameLine); }

  std::vector<int> script_;
};

using Drivers = ::testing::Types<tables::testing::TablesScreenTest,
                                 kepla::testing::OnPostgres<tables::testing::TablesScreenTest>>;
TYPED_TEST_SUITE(GridKeys, Drivers);

TYPED_TEST(GridKeys, TheFrameLineSaysWhichRowOfHowManyAndMarksHiddenColumns) {
  this->add(kDown, 3);
  this->browse_table();
  EXPECT_EQ(this->text_at(kFrameLine, 64, 14), "┤row 4 of 450├");
  EXPECT_EQ(this->text_at(kFrameLine, 1, 3), "└──");
  // EXTRA's 30 columns do not fit beside the others: it lies beyond the right edge.
  EXPECT_EQ(this->text_at(kFrameLine, 78, 1), "►");
  this->add(kCtrlRight, 2);
  this->browse_table();
  EXPECT_EQ(this->text_at(kFrameLine, 2, 1), "◄");
  EXPECT_EQ(this->text_at(kFrameLine, 78, 1), "─");

  // The query's count is known once its last row has been read.
  this->script_.clear();
  this->add(kDown, 3);
  this->browse_query();
  EXPECT_NE(this->frame_line().find("┤row 4├"), std::string::npos) << this->frame_line();
  EXPECT_EQ(this->text_at(kFrameLine, 78, 1), "►");
  this->add(kPgDn, 30);
  this->browse_query();
  EXPECT_NE(this->frame_line().find("of 450├"), std::string::npos) << this->frame_line();
}

// End shows the last rows with the highlight on the last line, Home the
// first; in a table shorter than the window End moves the highlight down.
TYPED_TEST(GridKeys, HomeAndEndGoToTheFirstAndTheLastRow) {
  auto expect_last_page = [this](int first) {
    for (int line = 0; line < 17; ++line) EXPECT_EQ(this->number_on(line), first + line) << line;
    EXPECT_EQ(this->highlighted_line(), 16);
  };
  this->add(kEnd);
  this->browse_table();
  expect_last_page(kRows - 16);
  EXPECT_EQ(this->text_at(kFrameLine, 62, 17), "┤row 450 of 450├►");
  // From the end, back up across the last chunks and down again.
  this->add(kUp, 16 + 250);
  this->browse_table();
  EXPECT_EQ(this->number_on(0), kRows - 16 - 250);
  EXPECT_EQ(this->highlighted_line(), 0);
  this->add(kDown, 3);
  this->browse_table();
  EXPECT_EQ(this->number_on(this->highlighted_line()), kRows - 16 - 250 + 3);
  this->add(kHome);
  this->browse_table();
  EXPECT_EQ(this->number_on(0), 1);
  EXPECT_EQ(this->highlighted_line(), 0);
  this->add(kEnd);
  this->add(kPgUp, 10);
  this->browse_table();
  EXPECT_EQ(this->number_on(this->highlighted_line()), kRows - 170);

  this->script_.clear();
  this->add(kEnd);
  this->browse_query();
  expect_last_page(kRows - 16);
  EXPECT_NE(this->frame_line().find("┤row 450 of 450├"), std::string::npos) << this->frame_line();
  this->add(kHome);
  this->browse_query();
  EXPECT_EQ(this->number_on(0), 1);

  this->script_.clear();
  this->add(kDown);
  this->add(kEnd);
  screen::push_keys(this->script_);
  EXPECT_THROW(TV_BROWSE("SCOTT.EMP", 1, 1, 21, 79), screen::ScriptExhausted);
  EXPECT_EQ(this->highlighted_line(), 13);
  EXPECT_EQ(value::trim(this->text_at(kFirstLine + 13, 13, 10)), "MILLER");
  EXPECT_EQ(value::trim(this->text_at(kFirstLine, 13, 10)), "SMITH");
}

// A view is read forward only: End reaches its last rows from the first.
TYPED_TEST(GridKeys, EndInAViewShowsItsLastRows) {
  this->run("CREATE VIEW MANY_DOWN AS SELECT N, NAME FROM MANY WHERE N > 5");
  this->add(kEnd);
  screen::push_keys(this->script_);
  EXPECT_THROW(TV_BROWSE("SCOTT.MANY_DOWN", 1, 1, 21, 79), screen::ScriptExhausted);
  std::vector<int> shown;
  for (int line = 0; line < 17; ++line) shown.push_back(this->number_on(line));
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown.back(), kRows);
  EXPECT_EQ(shown.front(), kRows - 16);
  EXPECT_NE(this->frame_line().find("┤row 445 of 445├"), std::string::npos) << this->frame_line();
}

// Enter shows the highlighted cell's whole value: a LONG longer than the
// long-column setting read again in full, scrolled to its end; Esc puts
// the grid back as it was.
TYPED_TEST(GridKeys, EnterShowsTheWholeValueOfTheHighlightedCell) {
  this->run("CREATE TABLE NOTES(ID NUMBER, BODY LONG)");
  const std::string first(1500, 'a'), second = std::string(1497, 'b') + "END";
  this->run("INSERT INTO NOTES VALUES (1, '" + first + "' || '" + second + "')");
  this->run("INSERT INTO NOTES VALUES (2, 'short one')");
  this->add(kDown);
  this->add(kRight);
  screen::push_keys(this->script_);
  EXPECT_THROW(TV_BROWSE("SCOTT.NOTES", 1, 1, 21, 79), screen::ScriptExhausted);
  const screen::ScreenImage grid = screen::save_screen();
  this->add(kEnter);
  screen::push_keys(this->script_);
  EXPECT_THROW(TV_BROWSE("SCOTT.NOTES", 1, 1, 21, 79), screen::ScriptExhausted);
  EXPECT_EQ(this->text_at(3, 4, 1), "┌");
  EXPECT_EQ(this->text_at(3, 6, 22), "┤BODY, 9 characters├──");
  EXPECT_EQ(value::trim(this->text_at(4, 5, 20)), "short one");
  this->add(kEsc);
  screen::push_keys(this->script_);
  EXPECT_THROW(TV_BROWSE("SCOTT.NOTES", 1, 1, 21, 79), screen::ScriptExhausted);
  EXPECT_EQ(screen::save_screen(), grid);

  this->script_.clear();
  this->add(kRight);
  this->add(kEnter);
  this->add(screen::kCtrlPgDn);
  screen::push_keys(this->script_);
  EXPECT_THROW(TV_BROWSE("SCOTT.NOTES", 1, 1, 21, 79), screen::ScriptExhausted);
  EXPECT_NE(this->row_text(3).find("┤BODY, 3000 characters├"), std::string::npos) << this->row_text(3);
  bool end_shown = false;
  for (int row = 4; row <= 18; ++row) end_shown = end_shown || this->row_text(row).find("bEND") != std::string::npos;
  EXPECT_TRUE(end_shown);

  // The query's grid: the value as the query gave it (a CHAR blank-padded).
  this->script_.clear();
  this->add(kDown, 2);
  this->add(kRight);
  this->add(kEnter);
  this->browse_query();
  EXPECT_NE(this->row_text(3).find("┤NAME, 12 characters├"), std::string::npos) << this->row_text(3);
  EXPECT_EQ(value::trim(this->text_at(4, 5, 20)), "ROW3");
}

// A LONG (on PostgreSQL a text) is as wide as its widest value on the first
// page, at most 40, a cut value marked, so the columns beside it show.
TYPED_TEST(GridKeys, ALongColumnIsAsWideAsItsValuesUpToFortyWithCutValuesMarked) {
  this->run("CREATE TABLE NOTES(ID NUMBER, BODY LONG, TAG CHAR(5))");
  this->run("INSERT INTO NOTES VALUES (1, 'short', 'a')");
  this->run("INSERT INTO NOTES VALUES (2, 'rather longer one', 'b')");
  screen::push_keys(this->script_);
  EXPECT_THROW(TV_BROWSE("SCOTT.NOTES", 1, 1, 21, 79), screen::ScriptExhausted);
  EXPECT_EQ(this->trimmed_at(2, 2, 77), "ID         BODY              TAG");
  EXPECT_EQ(this->text_at(kFirstLine + 1, 13, 23), "rather longer one b    ");
  this->run("INSERT INTO NOTES VALUES (3, '" + std::string(45, 'z') + "', 'c')");
  screen::push_keys(this->script_);
  EXPECT_THROW(TV_BROWSE("SCOTT.NOTES", 1, 1, 21, 79), screen::ScriptExhausted);
  EXPECT_EQ(this->text_at(kFirstLine + 2, 13, 42), std::string(39, 'z') + "… c");
  EXPECT_EQ(this->text_at(kFirstLine, 13, 42), "short" + std::string(35, ' ') + " a");

  ASSERT_EQ(sql::run_statement("SELECT BODY, ID FROM NOTES ORDER BY ID"), sql::Ran::query);
  screen::push_keys(this->script_);
  EXPECT_THROW(sql::browse_query(sql::BoundStatement("SELECT BODY, ID FROM NOTES ORDER BY ID"), std::chrono::steady_clock::now()), screen::ScriptExhausted);
  EXPECT_EQ(this->trimmed_at(2, 2, 77), "BODY                                     ID");
  EXPECT_EQ(this->text_at(kFirstLine + 2, 2, 40), std::string(39, 'z') + "…");
}

// "/" finds the next row holding a text (from the highlighted one, then
// round), "n" the next, "N" the previous; a text no row holds says so.
TYPED_TEST(GridKeys, FindNextAndPreviousFromTheHighlightedRowThenRound) {
  auto find_steps = [this](const std::vector<int>& more) {
    this->script_.clear();
    this->add('/');
    for (char c : std::string("eedl")) this->add(c);
    this->add(kEnter);
    for (int key : more) this->add(key);
  };
  bool query = false;
  auto expect_found = [this, &query](int n) {
    EXPECT_EQ(this->number_on(0), n);
    EXPECT_EQ(this->highlighted_line(), 0);
    // The query's count is known only once its rows are read to the end.
    const std::string where = "┤row " + std::to_string(n) + (query ? "" : " of 450├");
    EXPECT_NE(this->frame_line().find(where), std::string::npos) << this->frame_line();
  };
  for (bool in_query : {false, true}) {
    query = in_query;
    SCOPED_TRACE(query ? "query" : "table");
    auto browse = [this, query] { query ? this->browse_query() : this->browse_table(); };
    find_steps({});
    browse();
    expect_found(5);
    find_steps({'n'});
    browse();
    expect_found(300);
    find_steps({'n', 'n'});
    browse();
    expect_found(420);
    find_steps({'n', 'n', 'n'});  // round to the first
    browse();
    expect_found(5);
    find_steps({'N'});  // back from row 5, round to the last
    browse();
    expect_found(420);
    this->script_.clear();
    this->add(kEnd);
    this->add('/');
    for (char c : std::string("hay")) this->add(c);
    this->add(kEnter);
    browse();
    EXPECT_NE(this->frame_line().find("┤not found, row 450 of 450├"), std::string::npos) << this->frame_line();
    EXPECT_EQ(this->highlighted_line(), 16);
    // A text with LIKE's own characters is looked for as it is.
    this->script_.clear();
    this->add('/');
    for (char c : std::string("%")) this->add(c);
    this->add(kEnter);
    browse();
    EXPECT_NE(this->frame_line().find("not found"), std::string::npos) << this->frame_line();
  }
}

// F1 shows the grid's keys in a box; the next key only closes it.
TYPED_TEST(GridKeys, F1ShowsTheKeysAndTheNextKeyClosesTheBox) {
  this->add(kDown);
  this->browse_table();
  const screen::ScreenImage grid = screen::save_screen();
  this->add(screen::kF1);
  this->browse_table();
  EXPECT_EQ(this->text_at(5, 14, 6), "┤Keys├");
  EXPECT_EQ(value::trim(this->text_at(8, 14, 50)), "Home End       the first row, the last row");
  this->add(kDown);
  this->browse_table();
  EXPECT_EQ(screen::save_screen(), grid);
  EXPECT_EQ(this->highlighted_line(), 1);

  this->script_.clear();
  this->add(screen::kF1);
  this->browse_query();
  EXPECT_EQ(value::trim(this->text_at(11, 14, 50)), "/              find a text");
}

// "s" orders the rows by the highlighted column, again in reverse, again in
// the table's own order; keyset reads cross the chunks both ways, ties go
// in ROWID order and NULLs last (first in reverse).
TYPED_TEST(GridKeys, SortByTheHighlightedColumnReversesAndGoesBack) {
  this->add('s', 2);
  this->browse_table();
  EXPECT_EQ(this->number_on(0), kRows);
  EXPECT_EQ(this->number_on(16), kRows - 16);
  EXPECT_NE(this->frame_line().find("┤N ↓, row 1 of 450├"), std::string::npos) << this->frame_line();
  this->add(kPgDn, 12);  // row 205 on the top line
  this->add(kUp, 5);     // back across the chunk boundary to row 200
  this->browse_table();
  EXPECT_EQ(this->number_on(0), kRows - 199);
  this->add(kPgDn, 14);
  this->browse_table();
  EXPECT_EQ(this->number_on(0), kRows - 199 - 14 * 17);
  this->add('s');
  this->browse_table();
  EXPECT_EQ(this->number_on(0), 1);
  EXPECT_NE(this->frame_line().find("┤row 1 of 450├"), std::string::npos) << this->frame_line();

  // Ties in ROWID order: EXTRA is "needle" in rows 5, 300 and 420, "x" elsewhere.
  this->script_.clear();
  this->add(kCtrlRight, 2);
  this->add(kRight);
  this->add(kRight);
  this->add(kRight);
  this->add('s');
  this->browse_table();
  EXPECT_NE(this->frame_line().find("EXTRA ↑"), std::string::npos) << this->frame_line();
  EXPECT_EQ(value::trim(this->text_at(kFirstLine, 2 + 41, 10)), "needle");
  EXPECT_EQ(value::trim(this->text_at(kFirstLine + 2, 2, 40)), "note 420");
  EXPECT_EQ(value::trim(this->text_at(kFirstLine + 3, 2, 40)), "note 1");
  EXPECT_EQ(value::trim(this->text_at(kFirstLine + 3, 2 + 41, 10)), "x");

  this->run("CREATE TABLE GAPS(K NUMBER, V NUMBER)");
  for (const char* row : {"(1, 20)", "(2, NULL)", "(3, 10)", "(4, 20)", "(5, NULL)"})
    this->run(std::string("INSERT INTO GAPS VALUES ") + row);
  this->script_.clear();
  this->add(kRight);
  this->add('s');
  screen::push_keys(this->script_);
  EXPECT_THROW(TV_BROWSE("SCOTT.GAPS", 1, 1, 21, 79), screen::ScriptExhausted);
  std::vector<int> keys;
  for (int line = 0; line < 5; ++line) keys.push_back(this->number_on(line));
  EXPECT_EQ(keys, (std::vector<int>{3, 1, 4, 2, 5}));
  this->add('s');
  screen::push_keys(this->script_);
  EXPECT_THROW(TV_BROWSE("SCOTT.GAPS", 1, 1, 21, 79), screen::ScriptExhausted);
  keys.clear();
  for (int line = 0; line < 5; ++line) keys.push_back(this->number_on(line));
  EXPECT_EQ(keys, (std::vector<int>{5, 2, 4, 1, 3}));

  // The query's rows, in the order of a query over it.
  this->script_.clear();
  this->add('s', 2);
  screen::push_keys(this->script_);
  ASSERT_EQ(sql::run_statement("SELECT N, NAME FROM MANY"), sql::Ran::query);
  EXPECT_THROW(sql::browse_query(sql::BoundStatement("SELECT N, NAME FROM MANY"), std::chrono::steady_clock::now()), screen::ScriptExhausted);
  EXPECT_EQ(this->number_on(0), kRows);
  EXPECT_EQ(this->number_on(1), kRows - 1);

  // A query with its own ORDER BY is reordered too.
  screen::push_keys(this->script_);
  ASSERT_EQ(sql::run_statement("SELECT N, NAME FROM MANY ORDER BY N"), sql::Ran::query);
  EXPECT_THROW(sql::browse_query(sql::BoundStatement("SELECT N, NAME FROM MANY ORDER BY N"), std::chrono::steady_clock::now()), screen::ScriptExhausted);
  EXPECT_EQ(this->number_on(0), kRows);
}

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// "e" writes every row as CSV to the file named: a header, numbers as the
// server holds them, dates in ISO 8601, NULL empty, a comma quoted; a file
// that exists is overwritten only on Y; Esc stops and leaves no file.
TYPED_TEST(GridKeys, ExportWritesEveryRowAsCsvAndAsksBeforeOverwriting) {
  const std::filesystem::path path = this->directory() / "emp.csv";
  auto export_to = [this, &path](std::vector<int> after) {
    this->script_.clear();
    this->add('e');
    for (char c : path.string()) this->add(c);
    this->add(kEnter);
    for (int key : after) this->add(key);
  };
  export_to({});
  screen::push_keys(this->script_);
  EXPECT_THROW(TV_BROWSE("SCOTT.EMP", 1, 1, 21, 79), screen::ScriptExhausted);
  EXPECT_NE(this->frame_line().find("┤14 rows written, row 1 of 14├"), std::string::npos) << this->frame_line();
  const std::string written = file_text(path);
  EXPECT_EQ(written.substr(0, written.find("\r\n", written.find("\r\n") + 2) + 2),
            "EMPNO,ENAME,JOB,MGR,HIREDATE,SAL,COMM,DEPTNO\r\n"
            "7369,SMITH,CLERK,7902,1980-12-17T00:00:00,800,,20\r\n");
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 15);

  export_to({'N'});
  this->run("UPDATE EMP SET JOB = 'A,B' WHERE EMPNO = 7369");
  screen::push_keys(this->script_);
  EXPECT_THROW(TV_BROWSE("SCOTT.EMP", 1, 1, 21, 79), screen::ScriptExhausted);
  EXPECT_NE(this->frame_line().find("not written"), std::string::npos) << this->frame_line();
  EXPECT_EQ(file_text(path), written);

  export_to({'Y'});
  ASSERT_EQ(sql::run_statement("SELECT ENAME, JOB FROM EMP ORDER BY EMPNO"), sql::Ran::query);
  screen::push_keys(this->script_);
  EXPECT_THROW(sql::browse_query(sql::BoundStatement("SELECT ENAME, JOB FROM EMP ORDER BY EMPNO"), std::chrono::steady_clock::now()), screen::ScriptExhausted);
  EXPECT_EQ(file_text(path).substr(0, 30), "ENAME,JOB\r\nSMITH,\"A,B\"\r\nALLEN,");

  // 7200 rows: more batches than the polls a scripted key waits for.
  this->run("CREATE TABLE MORE(N NUMBER)");
  this->run("INSERT INTO MORE SELECT A.N FROM MANY A, MANY B WHERE B.N <= 16");
  const std::filesystem::path more = this->directory() / "more.csv";
  this->script_.clear();
  this->add('e');
  for (char c : more.string()) this->add(c);
  this->add(kEnter);
  this->add(kEsc);
  screen::push_keys(this->script_);
  EXPECT_THROW(TV_BROWSE("SCOTT.MORE", 1, 1, 21, 79), screen::ScriptExhausted);
  EXPECT_NE(this->frame_line().find("export stopped"), std::string::npos) << this->frame_line();
  EXPECT_FALSE(std::filesystem::exists(more));
  // Without Esc every batch is written (a key typed meanwhile waits).
  this->script_.back() = kDown;
  screen::push_keys(this->script_);
  EXPECT_THROW(TV_BROWSE("SCOTT.MORE", 1, 1, 21, 79), screen::ScriptExhausted);
  const std::string all = file_text(more);
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 7201);
}

}  // namespace
}  // namespace kepla::browse
