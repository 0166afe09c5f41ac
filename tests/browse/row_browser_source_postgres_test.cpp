// The table data browser's row source against PostgreSQL: a view is read
// by ROWID ranges in its query's order, forward and far back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "browse/row_browser_source.h"
#include "screen/format.h"
#include "screen/input.h"
#include "screen/keys.h"
#include "support/postgres_scenario.h"
#include "tables/tables_fixture.h"

namespace kepla::browse {
namespace {

using RowBrowserSourceOnPostgres = kepla::testing::OnPostgres<tables::testing::TablesScreenTest>;

TEST_F(RowBrowserSourceOnPostgres, AViewIsReadInItsOrderForwardAndFarBack) {
  ASSERT_TRUE(server_.admin("SET ROLE scott; CREATE TABLE scott.many AS SELECT g AS n FROM generate_series(1, 1000) g; "
                            "CREATE VIEW scott.backwards AS SELECT n FROM scott.many ORDER BY n DESC"));
  RowBrowserSource source("SCOTT.BACKWARDS", {{"N", 22, "N"}}, 1000, 1024);
  for (std::int64_t row : {1, 999, 1000, 201, 200, 2, 501, 401, 400}) {
    std::vector<value::Value> cells;
    ASSERT_EQ(source.read_row(row, cells), screen::RowRead::row) << row;
    EXPECT_EQ(cells.at(0).number(), 1001 - row) << row;
  }
  std::vector<value::Value> cells;
  EXPECT_EQ(source.read_row(1001, cells), screen::RowRead::past_end);
}

// A value beyond NUMBER's range (numeric(1000) reaches 9E999) marks its row
// with ORA-01426; the rows around it read as ever.
TEST_F(RowBrowserSourceOnPostgres, ARowWithANumberBeyondTheRangeShowsTheOverflow) {
  ASSERT_TRUE(server_.admin("SET ROLE scott; CREATE TABLE scott.wide (k int, n numeric(1000)); "
                            "INSERT INTO scott.wide VALUES (1, 1), (2, 9E999), (3, -1E126), (4, 4)"));
  RowBrowserSource source("SCOTT.WIDE", {{"K", 22, "N"}, {"N", 22, "N"}}, 4, 1024);
  const char* const first_cells[] = {"1", "ORA-01426: numeric overflow", "ORA-01426: numeric overflow", "4"};
  for (std::int64_t row = 1; row <= 4; ++row) {
    std::vector<value::Value> cells;
    ASSERT_EQ(source.read_row(row, cells), screen::RowRead::row) << row;
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(screen::value_text(cells[0]), first_cells[row - 1]) << row;
    if (row == 2 || row == 3) EXPECT_EQ(screen::value_text(cells[1]), "") << row;
    else EXPECT_EQ(cells[1].number(), static_cast<double>(row));
  }
}

// A table's last rows are read in descending windows of blocks from its
// end: no walk from the first row (so Esc is never looked for), over
// several windows, with a bound inside a block too.
TEST_F(RowBrowserSourceOnPostgres, AfterEndATablesLastRowsAreReadFromItsEnd) {
  ASSERT_TRUE(server_.admin("SET ROLE scott; CREATE TABLE scott.many AS SELECT g AS n, repeat('x', 200) AS pad "
                            "FROM generate_series(1, 5000) g"));
  RowBrowserSource source("SCOTT.MANY", {{"N", 22, "N"}}, 5000, 1024);
  source.expect_far_end();
  screen::unread_key(screen::kEsc);
  auto expect_rows = [&source](std::initializer_list<std::int64_t> rows) {
    for (std::int64_t row : rows) {
      std::vector<value::Value> cells;
      ASSERT_EQ(source.read_row(row, cells), screen::RowRead::row) << row;
      EXPECT_EQ(cells.at(0).number(), row) << row;
    }
  };
  expect_rows({5000, 4801, 4800, 4601, 4600, 4999, 1, 2});
  EXPECT_EQ(screen::poll_key(), screen::kEsc);
  expect_rows({2600, 2599, 2601, 3999, 5000});
}

// A view's snapshot is read forward: its last rows come from its first.
TEST_F(RowBrowserSourceOnPostgres, AViewsDescendingRowidsAreRefused) {
  ASSERT_TRUE(server_.admin("SET ROLE scott; CREATE TABLE scott.many AS SELECT g AS n FROM generate_series(1, 10) g; "
                            "CREATE VIEW scott.all_many AS SELECT n FROM scott.many"));
  access::O_CRCURS("KEPLA", "SELECT ROWID FROM SCOTT.ALL_MANY ORDER BY ROWID DESC", 1);
  EXPECT_EQ(access::O_ERRNO().number_or_zero(), -439);
  access::O_CLCURS("KEPLA");
  access::O_ERRCLEAR();
}

}  // namespace
}  // namespace kepla::browse
