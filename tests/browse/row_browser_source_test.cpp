// The table data browser's row source against the engine database: rows
// reached by number through ROWID chunks, and rows deleted by another
// connection to the same database file while a table or view is browsed;
// views in their query's order, over one table, a join and DISTINCT.
#include "browse/row_browser_source.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/driver.h"
#include "lists/list_query.h"
#include "screen/input.h"
#include "screen/keys.h"
#include "tables/tables_fixture.h"

namespace kepla::browse {
namespace {

using screen::RowRead;
using tables::testing::TablesScreenTest;

// MANY holds rows 1 to 1000 (N is the row's number in insertion order):
// five chunks of 200 ROWIDs.
class RowBrowserSourceTest : public TablesScreenTest {
 protected:
  static constexpr int kRows = 1000;
  void SetUp() override {
    TablesScreenTest::SetUp();
    run("CREATE TABLE MANY(N NUMBER, NAME CHAR(12))");
    // One array insert: the slots are as wide as the first element when bound.
    value::Array numbers = value::make_array(kRows, value::Value(std::string(4, ' ')));
    access::O_CRCURS("KEPLA_INSERT", "INSERT INTO MANY VALUES (:1, 'ROW')");
    access::O_CUBNDN("KEPLA_INSERT", numbers, value::make_array({value::Value("C")}));
    for (int n = 1; n <= kRows; ++n) (*numbers)[static_cast<std::size_t>(n - 1)] = value::Value(std::to_string(n));
    access::O_CUEXEC("KEPLA_INSERT", numbers);
    access::O_CLCURS("KEPLA_INSERT");
    access::O_COMMIT();
    ASSERT_EQ(access::O_ERRNO().number_or_zero(), 0);
    source_ = std::make_unique<RowBrowserSource>(
        "SCOTT.MANY", std::vector<BrowsedColumn>{{"N", 22, "N"}, {"NAME", 12, "C"}}, kRows, 1024);
  }
  void TearDown() override {
    source_.reset();
    TablesScreenTest::TearDown();
  }

  // Browses object (a view whose first column is N) instead, counting its
  // rows.
  void browse_view(const std::string& object) {
    source_.reset();
    value::Value raw(value::blanks(lists::kCountWidth)), total(0);
    lists::count_rows("SELECT  COUNT(*) FROM " + object + " ", raw, total);
    ASSERT_EQ(access::O_ERRNO().number_or_zero(), 0);
    const auto rows = static_cast<std::int64_t>(total.number_or_zero());
    source_ = std::make_unique<RowBrowserSource>(object, std::vector<BrowsedColumn>{{"N", 22, "N"}}, rows, 1024);
  }

  // Row `row`: its N, 0 when it is gone, -1 past the end, -2 when stopped.
  int n_of(std::int64_t row) {
    std::vector<value::Value> cells;
    switch (source_->read_row(row, cells)) {
      case RowRead::row: return static_cast<int>(cells.at(0).number());
      case RowRead::gone: return 0;
      case RowRead::past_end: return -1;
      case RowRead::stopped: return -2;
    }
    return -3;
  }

  // Deletes rows on a second connection to the same database file, and
  // commits.
  static void delete_elsewhere(const std::string& condition) {
    std::unique_ptr<engine::Connection> other;
    ASSERT_FALSE(engine::connect("SCOTT", "TIGER", other));
    std::unique_ptr<engine::Statement> st;
    ASSERT_FALSE(other->prepare("DELETE FROM MANY WHERE " + condition, st));
    ASSERT_FALSE(st->execute());
    ASSERT_FALSE(other->commit());
  }

  std::unique_ptr<RowBrowserSource> source_;
};

TEST_F(RowBrowserSourceTest, AnyRowIsReachedInAnyOrder) {
  for (std::int64_t row : {1, 200, 201, 999, 1000, 400, 401, 1, 600, 599, 2}) {
    EXPECT_EQ(n_of(row), row) << "row " << row;
  }
  EXPECT_EQ(n_of(1001), -1);
  EXPECT_EQ(n_of(0), -1);
  EXPECT_EQ(source_->row_count(), kRows);
  EXPECT_EQ(source_->column(1).heading, "NAME");
  EXPECT_EQ(source_->column(0).width, 10);
}

// The fault: rows deleted by another process made the browser show the row
// before in their place, jump over rows, and leave rows that still exist
// out of reach at the end.
TEST_F(RowBrowserSourceTest, RowsDeletedElsewhereShowAsGoneAndEveryOtherRowStaysReachable) {
  EXPECT_EQ(n_of(5), 5);  // chunk 1 held
  delete_elsewhere("N BETWEEN 10 AND 20 OR N BETWEEN 390 AND 410 OR N > 960");
  EXPECT_EQ(n_of(15), 0);  // its ROWID is held, the row is gone
  EXPECT_EQ(n_of(21), 21);
  // The ROWIDs end before the counted total: the total follows.
  EXPECT_EQ(n_of(1000), -1);
  EXPECT_EQ(source_->row_count(), kRows - 21 - 40);  // chunk 1 still held the 11 gone
  std::multiset<int> seen;
  for (std::int64_t row = 1; row <= source_->row_count(); ++row) {
    if (const int n = n_of(row); n > 0) seen.insert(n);
  }
  std::multiset<int> there;
  for (int n = 1; n <= 960; ++n) {
    if (!(n >= 10 && n <= 20) && !(n >= 390 && n <= 410)) there.insert(n);
  }
  EXPECT_EQ(seen, there);
}

TEST_F(RowBrowserSourceTest, ARowDeletedUnderTheCurrentRowIsGoneWhenReadAgain) {
  EXPECT_EQ(n_of(450), 450);
  delete_elsewhere("N = 450");
  EXPECT_EQ(n_of(450), 0);
  EXPECT_EQ(n_of(449), 449);
  EXPECT_EQ(n_of(451), 451);
}

TEST_F(RowBrowserSourceTest, EscStopsALongReadAndKeepsOtherKeys) {
  screen::unread_key(screen::kEsc);
  EXPECT_EQ(n_of(1000), -2);
  screen::unread_key(screen::kDown);
  EXPECT_EQ(n_of(1000), 1000);
  EXPECT_EQ(screen::poll_key(), screen::kDown);
}

// After End the last rows are read from the far end: no walk from the first
// row, so no look for Esc; the rows between are reached from either side.
TEST_F(RowBrowserSourceTest, AfterEndTheLastRowsAreReadFromTheFarEnd) {
  source_->expect_far_end();
  screen::unread_key(screen::kEsc);
  for (std::int64_t row : {1000, 999, 801, 800, 601, 1000, 1, 200, 201, 401, 400}) {
    EXPECT_EQ(n_of(row), row) << "row " << row;
  }
  EXPECT_EQ(screen::poll_key(), screen::kEsc);
  EXPECT_EQ(source_->row_count(), kRows);
}

// A search runs on the server from the row given, then round; the rows
// about the row found are reached without a walk from the first row.
TEST_F(RowBrowserSourceTest, FindRunsOnTheServerAndTheRowsAboutItsRowAreReachedAtOnce) {
  run("UPDATE MANY SET NAME = 'NEEDLE' WHERE N IN (20, 700)");
  struct Case {
    std::int64_t from;
    bool forward;
    std::int64_t found;
  };
  for (const Case& c : {Case{1, true, 20}, Case{20, true, 700}, Case{700, true, 20}, Case{20, false, 700},
                        Case{700, false, 20}, Case{999, true, 20}}) {
    std::int64_t row = 0;
    EXPECT_EQ(source_->find(c.from, "EEDL", c.forward, row), screen::Found::row) << c.from;
    EXPECT_EQ(row, c.found) << c.from << (c.forward ? " forward" : " back");
  }
  std::int64_t row = 0;
  EXPECT_EQ(source_->find(1, "EEDL", true, row), screen::Found::row);
  EXPECT_EQ(source_->find(row, "EEDL", true, row), screen::Found::row);
  EXPECT_EQ(row, 700);
  screen::unread_key(screen::kEsc);
  for (std::int64_t r : {700, 699, 701, 601, 800}) EXPECT_EQ(n_of(r), r) << "row " << r;
  EXPECT_EQ(screen::poll_key(), screen::kEsc);
  EXPECT_EQ(source_->find(1, "HAY", true, row), screen::Found::none);
  EXPECT_EQ(source_->find(1, "_", true, row), screen::Found::none);
}

// A view's snapshot is read forward: a view refuses its ROWIDs in
// descending order, and its last rows come from its first.
TEST_F(RowBrowserSourceTest, AViewsDescendingRowidsAreRefusedAndItsLastRowsComeFromItsFirst) {
  run("CREATE VIEW ALL_MANY AS SELECT N FROM MANY");
  access::O_CRCURS("KEPLA", "SELECT ROWID FROM ALL_MANY WHERE ROWID < :1 ORDER BY ROWID DESC", 1);
  EXPECT_EQ(access::O_ERRNO().number_or_zero(), -439);
  access::O_CLCURS("KEPLA");
  access::O_ERRCLEAR();
  browse_view("ALL_MANY");
  source_->expect_far_end();
  for (std::int64_t row : {1000, 999, 1, 801}) EXPECT_EQ(n_of(row), row) << "row " << row;
}

// Rows deleted by others after the count: from the far end the ROWIDs end
// early, and the count follows, as it does from the first row.
TEST_F(RowBrowserSourceTest, RowsDeletedElsewhereAreFollowedFromTheFarEndToo) {
  source_->expect_far_end();
  EXPECT_EQ(n_of(1000), 1000);
  delete_elsewhere("N <= 300");
  std::set<int> seen;
  for (std::int64_t row = 1000; row >= 1; --row)
    if (const int n = n_of(row); n > 0) seen.insert(n);
  EXPECT_EQ(seen.size(), 700u);
  EXPECT_EQ(*seen.begin(), 301);
  EXPECT_EQ(source_->row_count(), 700);
}

// A view is read in its query's order by ROWID ranges: the fault was that
// a move back into an earlier chunk read the view again from its first
// row, and a view with no rowid read the whole view for every row. Each
// view here gives row r the N of MANY's row 1001 - r; PAIRS has two rows
// for each (more than one piece of the snapshot).
TEST_F(RowBrowserSourceTest, AViewIsReadInItsOrderForwardAndFarBack) {
  run("CREATE TABLE TWO(K NUMBER)");
  run("INSERT INTO TWO VALUES (1)");
  run("INSERT INTO TWO VALUES (2)");
  run("CREATE VIEW BACKWARDS AS SELECT N, NAME FROM MANY ORDER BY N DESC");
  run("CREATE VIEW DISTINCT_N AS SELECT DISTINCT N FROM MANY ORDER BY N DESC");
  run("CREATE VIEW PAIRS AS SELECT M.N, T.K FROM MANY M, TWO T ORDER BY M.N DESC, T.K");
  const struct {
    const char* view;
    int per_row;  // rows of the view for each N
  } views[] = {{"SCOTT.BACKWARDS", 1}, {"SCOTT.DISTINCT_N", 1}, {"SCOTT.PAIRS", 2}};
  for (const auto& v : views) {
    browse_view(v.view);
    const std::int64_t rows = kRows * v.per_row;
    EXPECT_EQ(source_->row_count(), rows) << v.view;
    for (std::int64_t row : {std::int64_t{1}, rows - 1, rows, std::int64_t{201}, std::int64_t{200}, std::int64_t{2},
                             rows / 2 + 1, std::int64_t{401}, std::int64_t{400}}) {
      EXPECT_EQ(n_of(row), kRows + 1 - (row + v.per_row - 1) / v.per_row) << v.view << " row " << row;
    }
    EXPECT_EQ(n_of(rows + 1), -1) << v.view;
  }
}

// A row of a view over one table deleted meanwhile is gone, as a table's
// is, and the rows around it keep their numbers; a view over a join shows
// its rows as the snapshot took them.
TEST_F(RowBrowserSourceTest, ARowDeletedUnderAViewIsGoneInAViewOverOneTable) {
  run("CREATE TABLE ONE(K NUMBER)");
  run("INSERT INTO ONE VALUES (7)");
  run("CREATE VIEW BACKWARDS AS SELECT N, NAME FROM MANY ORDER BY N DESC");
  run("CREATE VIEW JOINED AS SELECT M.N, O.K FROM MANY M, ONE O ORDER BY M.N DESC");
  browse_view("SCOTT.BACKWARDS");
  EXPECT_EQ(n_of(5), 996);
  EXPECT_EQ(n_of(700), 301);
  delete_elsewhere("N = 996 OR N = 301 OR N BETWEEN 2 AND 10");
  EXPECT_EQ(n_of(5), 0);
  EXPECT_EQ(n_of(4), 997);
  EXPECT_EQ(n_of(6), 995);
  EXPECT_EQ(n_of(700), 0);
  EXPECT_EQ(n_of(995), 0);
  EXPECT_EQ(n_of(1000), 1);
  EXPECT_EQ(n_of(1), 1000);
  browse_view("SCOTT.JOINED");
  EXPECT_EQ(n_of(3), 998);
  delete_elsewhere("N = 998");
  EXPECT_EQ(n_of(3), 998);
  EXPECT_EQ(n_of(989), 1);
}

// While a view is browsed its snapshot may hold a read of the file (the
// rows not yet stored); once the browser is left nothing holds it, so
// another process can checkpoint the whole journal.
TEST_F(RowBrowserSourceTest, LeavingAViewLeavesNoReadOfTheFileHeld) {
  run("CREATE VIEW BACKWARDS AS SELECT N, NAME FROM MANY ORDER BY N DESC");
  browse_view("SCOTT.BACKWARDS");
  EXPECT_EQ(n_of(1), 1000);
  delete_elsewhere("N = 5");
  // The journal's last frames cannot be checkpointed past the read.
  auto checkpoint_busy = [&] {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(database().c_str(), &db), SQLITE_OK);
    int busy = -1;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA wal_checkpoint(TRUNCATE)", -1, &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW) busy = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return busy;
  };
  EXPECT_EQ(checkpoint_busy(), 1);
  source_.reset();
  EXPECT_EQ(checkpoint_busy(), 0);
}

}  // namespace
}  // namespace kepla::browse
