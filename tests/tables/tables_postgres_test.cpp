// The tables screen and the row browser against PostgreSQL: SCOTT's tables
// with their creator and indexes, a table's structure in Oracle's types,
// and browsing its rows; a table made with psql in any type is browsed too.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "access/cursor.h"
#include "access/logon.h"
#include "access/quoted_name.h"
#include "support/postgres_scenario.h"
#include "tables/tables_fixture.h"
#include "value/text.h"

namespace kepla::tables {
namespace {

using screen::kEnter;
using screen::kEsc;
using screen::kF4;
using screen::kDel;
using screen::kDown;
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

// Helpers of the name scenarios: moving to a listed name, and whether a
// relation exists on the server.
class NamesOnPostgres : public TablesOnPostgres {
 protected:
  // The keys that move the highlight from the first entry to the one named
  // (which must be listed) on a new visit, then the keys then.
  static void on_entry(const std::string& name, std::initializer_list<int> then) {
    run_screen_until_keys_used();
    const std::vector<std::string> names = listed_names();
    const auto at = std::find(names.begin(), names.end(), name);
    std::string shown;
    for (const std::string& n : names) shown += "[" + n + "]";
    ASSERT_NE(at, names.end()) << name << " not in " << shown;
    for (auto k = names.begin(); k != at; ++k) keys({kDown});
    keys(then);
  }
  // True when the relation (a PostgreSQL name, quoted as needed) exists.
  bool exists(const std::string& relation) {
    return server_.admin("DO $$ BEGIN IF to_regclass('" + relation + "') IS NULL THEN RAISE 'missing'; END IF; END $$");
  }
};

// Names a server holds that Oracle's rules would not make: each is listed
// as it is (capitals only for what PostgreSQL folds, a name it keeps in
// capitals between quotes), and F4 and Enter read that table and no other.
TEST_F(NamesOnPostgres, EveryNameIsListedAsItIsAndBrowsedExactly) {
  ASSERT_TRUE(server_.admin("SET ROLE scott; "
                            "CREATE TABLE scott.\"my table\"(a int); INSERT INTO scott.\"my table\" VALUES (1); "
                            "CREATE TABLE scott.\"MixedTab\"(b int); INSERT INTO scott.\"MixedTab\" VALUES (2); "
                            "CREATE TABLE scott.mixedtab(c int); INSERT INTO scott.mixedtab VALUES (3); "
                            "CREATE TABLE scott.\"ünï表\"(d int); INSERT INTO scott.\"ünï表\" VALUES (4); "
                            "CREATE TABLE scott.\"o'q\"\"x\"(e int); INSERT INTO scott.\"o'q\"\"x\" VALUES (5); "
                            "CREATE TABLE scott.\"MIXEDTAB\"(f int); INSERT INTO scott.\"MIXEDTAB\" VALUES (6)"));
  struct Case {
    const char* name;
    const char* column;
    const char* value;
  };
  for (const Case& c : {Case{"my table", "A", "1"}, Case{"MixedTab", "B", "2"}, Case{"MIXEDTAB", "C", "3"},
                        Case{"ünï表", "D", "4"}, Case{"o'q\"x", "E", "5"}, Case{"\"MIXEDTAB\"", "F", "6"}}) {
    on_entry(c.name, {kF4});
    run_screen_until_keys_used();
    EXPECT_EQ(trimmed_at(2, 2, 10), c.column) << c.name;
    EXPECT_EQ(value::trim(text_at(4, 2, 10)), c.value) << c.name;
    EXPECT_EQ(trimmed_at(24, 5, 60), "") << c.name;
    // The structure viewer describes the same table.
    on_entry(c.name, {kEnter});
    run_screen_until_keys_used();
    EXPECT_EQ(text_at(10, 12, 2), std::string(">") + c.column) << c.name;
    EXPECT_EQ(trimmed_at(24, 5, 60), "") << c.name;
  }
}

// Del drops the listed table alone: a name holding SQL words or a comma is
// one name, the view over a table of the name's first word stays, and the
// box names what it drops with its rows; Esc keeps the highlight there.
TEST_F(NamesOnPostgres, ADropActsOnTheListedTableAlone) {
  ASSERT_TRUE(server_.admin("SET ROLE scott; CREATE TABLE scott.zz2(a int); "
                            "CREATE VIEW scott.zz2v AS SELECT * FROM scott.zz2; "
                            "CREATE TABLE scott.\"zz2 cascade\"(b int); CREATE TABLE scott.aa(c int); "
                            "CREATE TABLE scott.victim(d int); CREATE TABLE scott.\"aa, victim\"(e int); "
                            "INSERT INTO scott.\"aa, victim\" VALUES (1), (2), (3)"));
  on_entry("aa, victim", {kDel});
  run_screen_until_keys_used();
  EXPECT_EQ(trimmed_at(14, 12, 20), "SCOTT.aa, victim");
  EXPECT_EQ(trimmed_at(15, 12, 20), "3 Rows");
  const int row = highlighted_row();
  on_entry("aa, victim", {kDel, kEsc});
  run_screen_until_keys_used();
  EXPECT_EQ(highlighted_row(), row);
  EXPECT_EQ(trimmed_at(row, 2, 33), "aa, victim");
  EXPECT_TRUE(exists("scott.\"aa, victim\""));

  for (const char* name : {"aa, victim", "zz2 cascade"}) {
    on_entry(name, {kDel, kEnter});
    run_screen_until_keys_used();
    EXPECT_EQ(trimmed_at(24, 12, 52), "Table Deleted") << name;
  }
  EXPECT_FALSE(exists("scott.\"aa, victim\""));
  EXPECT_FALSE(exists("scott.\"zz2 cascade\""));
  for (const char* kept : {"scott.aa", "scott.victim", "scott.zz2", "scott.zz2v"})
    EXPECT_TRUE(exists(kept)) << kept;
}

// A browsed table is held while its grid is open, by LOCK TABLE on a cursor
// the browser keeps open: meanwhile another session's DROP TABLE waits
// (here it gives up after its lock timeout) and its rows stay free to
// change; once the cursor is closed, or the grid left, nothing holds it.
TEST_F(NamesOnPostgres, ABrowsedTableIsHeldUntilTheGridIsLeft) {
  ASSERT_TRUE(server_.admin("SET ROLE scott; CREATE TABLE scott.held(a int); INSERT INTO scott.held VALUES (1)"));
  // The statement the browser holds its table with.
  access::O_CRCURS("HOLD_CURS", "LOCK TABLE " + *access::quoted_name("SCOTT", "HELD") + " IN ROW SHARE MODE", 1);
  ASSERT_EQ(access::O_ERRNO().number_or_zero(), 0);
  EXPECT_TRUE(server_.admin("SET lock_timeout = '2s'; INSERT INTO scott.held VALUES (2)")) << server_.error();
  EXPECT_FALSE(server_.admin("SET lock_timeout = '300ms'; DROP TABLE scott.held"));
  access::O_CLCURS("HOLD_CURS");
  on_entry("HELD", {kF4});
  run_screen_until_keys_used();
  EXPECT_EQ(trimmed_at(2, 2, 10), "A");
  on_entry("HELD", {kF4, kEsc});
  run_screen_until_keys_used();
  EXPECT_EQ(trimmed_at(24, 5, 60), "");
  EXPECT_TRUE(server_.admin("SET lock_timeout = '5s'; DROP TABLE scott.held")) << server_.error();
}

// A name longer than a list shows is listed cut, with an ellipsis, and no
// statement takes it: the cut name could be another table's.
TEST_F(NamesOnPostgres, ANameListedCutIsRefusedAndNoOtherTableIsTouched) {
  const std::string prefix = "abcdefghijklmnopqrstuvwxyzabc";  // 29 characters
  ASSERT_TRUE(server_.admin("SET ROLE scott; CREATE TABLE scott." + prefix + "_and_more_than_thirty(a int); "
                            "CREATE TABLE scott." + prefix + "(b int)"));
  on_entry(value::upper(prefix) + "…", {kDel});
  run_screen_until_keys_used();
  EXPECT_EQ(trimmed_at(24, 5, 60), " Error:Name Cannot Be Used In A Statement");
  on_entry(value::upper(prefix) + "…", {kF4});
  run_screen_until_keys_used();
  EXPECT_EQ(trimmed_at(24, 5, 60), " Error:Name Cannot Be Used In A Statement");
  EXPECT_TRUE(exists("scott." + prefix + "_and_more_than_thirty"));
  EXPECT_TRUE(exists("scott." + prefix));
}

}  // namespace
}  // namespace kepla::tables
