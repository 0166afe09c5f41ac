// The tables screen and the row browser against PostgreSQL: SCOTT's tables
// with their creator and indexes, a table's structure in Oracle's types,
// and browsing its rows; a table made with psql in any type is browsed too.
#include <gtest/gtest.h>

#include "support/postgres_scenario.h"
#include "tables/tables_fixture.h"

namespace kepla::tables {
namespace {

using screen::kEnter;
using screen::kEsc;
using screen::kF4;
using screen::kPgDn;

using TablesOnPostgres = kepla::testing::OnPostgres<testing::TablesScreenTest>;

TEST_F(TablesOnPostgres, ListsScottsTablesWithCreatorAndIndexes) {
  run_screen_until_keys_used();
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"BONUS", "DEPT", "EMP", "KEPLA_CATALOG", "SALGRADE"}));
  EXPECT_EQ(trimmed_at(3, 42, 30), "SCOTT");
  add_text("E");
  run_script();
  ASSERT_EQ(trimmed_at(highlighted_row(), 2, 33), "EMP");
  EXPECT_EQ(trimmed_at(7, 42, 13), "Indexes Exist");
}

TEST_F(TablesOnPostgres, ATableTheRoleMayNotReadIsToldOnEnterAndF4) {
  ASSERT_TRUE(server_.admin("CREATE TABLE scott.zsecret (a int)"));
  expect_refused_read_told("ORA-01031: insufficient privileges");
}

TEST_F(TablesOnPostgres, BrowsesEmpAndPagesDown) {
  add_text("E");
  add_keys({kF4});
  run_script();
  EXPECT_EQ(trimmed_at(2, 2, 10), "EMPNO");
  EXPECT_EQ(trimmed_at(4, 13, 10), "SMITH");
  EXPECT_EQ(trimmed_at(17, 13, 10), "MILLER");
}

TEST_F(TablesOnPostgres, ATableOfAnyTypeIsBrowsed) {
  ASSERT_TRUE(server_.admin("SET ROLE scott; CREATE TABLE scott.gadgets(id int, ok boolean, tag uuid, "
                            "doc jsonb, seen timestamptz, price numeric(38,2)); "
                            "INSERT INTO scott.gadgets SELECT g, g % 2 = 0, gen_random_uuid(), "
                            "jsonb_build_object('n', g), '2020-01-02 03:04:05+00', g * 1.25 "
                            "FROM generate_series(1, 300) g"));
  add_text("G");
  add_keys({kF4});
  run_script();
  EXPECT_EQ(trimmed_at(2, 2, 10), "ID");
  EXPECT_EQ(text_at(4, 2, 10), "         1");
  EXPECT_EQ(trimmed_at(4, 13, 5), "f");
  EXPECT_EQ(text_at(4, 27, 1), "-");  // the uuid's text
  add_keys({kPgDn, kPgDn, kPgDn});
  run_script();
  EXPECT_NE(text_at(4, 2, 10), "         1");
  EXPECT_EQ(trimmed_at(24, 12, 57), "");
}

// An index made with psql while KEPLA runs is shown at the next visit of
// the screen, and in the index viewer.
TEST_F(TablesOnPostgres, AnIndexMadeElsewhereIsShownAtTheNextVisit) {
  add_text("S");
  run_script();
  ASSERT_EQ(trimmed_at(highlighted_row(), 2, 33), "SALGRADE");
  EXPECT_EQ(trimmed_at(7, 42, 19), "No Indexes on Table");
  ASSERT_TRUE(server_.admin("CREATE INDEX salgrade_made_elsewhere ON scott.salgrade (grade)"));
  run_script();
  EXPECT_EQ(trimmed_at(7, 42, 19), "Indexes Exist");
  add_keys({screen::kRight});
  run_script();
  bool listed = false;
  for (int row = 1; row < 24; ++row) listed = listed || row_text(row).find("SALGRADE_MADE_ELSEWHERE") != std::string::npos;
  EXPECT_TRUE(listed);
}

}  // namespace
}  // namespace kepla::tables
