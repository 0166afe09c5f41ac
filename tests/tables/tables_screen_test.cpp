// Scenarios of the tables screen on the headless backend against a real
// engine database: the list, the creator and index boxes, the legend, and
// the list in the one-row and empty cases.
#include <gtest/gtest.h>

#include <algorithm>

#include "tables/tables_fixture.h"

namespace kepla::tables::testing {
namespace {

using screen::kDown;
using screen::kEsc;
using screen::kUp;

TEST_F(TablesScreenTest, ListsTablesAlphabeticallyWithLayoutAndLegend) {
  run_screen_until_keys_used();
  const std::vector<std::string> names = listed_names();
  ASSERT_GE(names.size(), 4u);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  for (const char* table : {"BONUS", "DEPT", "EMP", "SALGRADE"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), table), names.end()) << table;
  }
  EXPECT_EQ(status_messages().front(), "......Loading Table Information");
  EXPECT_EQ(trimmed_at(24, 12, 57), "");
  EXPECT_EQ(text_at(2, 14, 8), "┤Tables├");
  EXPECT_EQ(text_at(2, 53, 9), "┤Creator├");
  EXPECT_EQ(text_at(6, 54, 7), "┤Index├");
  EXPECT_EQ(text_at(16, 11, 13), "┤Key Options├");
  EXPECT_EQ(text_at(17, 2, 14), "Esc - Back Out");
  EXPECT_EQ(text_at(18, 2, 4), "↑ Up");
  EXPECT_EQ(text_at(19, 2, 6), "↓ Down");
  EXPECT_EQ(text_at(17, 19, 16), "F4  - Browse    ");
  EXPECT_EQ(text_at(18, 19, 16), "Ins - Add Table ");
  EXPECT_EQ(text_at(19, 19, 16), "Del - Drop Table");
  EXPECT_EQ(text_at(20, 2, 12), "<cr> - Struc");
  EXPECT_EQ(colour_at(15, 20), "N/N");  // the Tables box's shadow
  EXPECT_EQ(colour_at(3, 36), "N/N");
  EXPECT_EQ(highlighted_row(), 3);
  EXPECT_EQ(trimmed_at(3, 42, 30), "SCOTT");
}

// A table with indexes, one without, and one whose name merely begins with
// an indexed table's name; the boxes follow the highlight.
TEST_F(TablesScreenTest, ATableTheUserMayNotReadIsToldOnEnterAndF4) {
  release_logons();
  log_on("SYSTEM", "MANAGER");
  run("CREATE TABLE ZSECRET (A NUMBER)");
  release_logons();
  log_on("SCOTT", "TIGER");
  expect_refused_read_told("ORA-01031: insufficient privileges");
}

TEST_F(TablesScreenTest, IndexBoxFollowsTheHighlight) {
  run("CREATE TABLE EMPX(A NUMBER)");
  // The list starts at BONUS; DEPT (indexed), EMP (indexed), EMPX (not).
  keys({kDown});
  run_screen_until_keys_used();
  ASSERT_EQ(listed_names().at(1), "DEPT");
  EXPECT_EQ(text_at(7, 42, 19), "Indexes Exist      ");
  EXPECT_EQ(text_at(20, 15, 11), "→ See Index");

  keys({kDown, kDown});
  run_screen_until_keys_used();
  ASSERT_EQ(listed_names().at(0), "BONUS");
  keys({kDown, kDown, kDown});
  run_screen_until_keys_used();
  ASSERT_EQ(listed_names().at(3), "EMPX");
  EXPECT_EQ(highlighted_row(), 6);
  EXPECT_EQ(text_at(7, 42, 19), "No Indexes on Table");
  EXPECT_EQ(text_at(20, 15, 11), std::string(11, ' '));

  keys({kUp});
  run_screen_until_keys_used();
  EXPECT_EQ(text_at(7, 42, 19), "No Indexes on Table");  // BONUS again
  keys({kDown, kDown, kUp, kUp});
  run_screen_until_keys_used();
  EXPECT_EQ(highlighted_row(), 3);
  EXPECT_EQ(text_at(7, 42, 19), "No Indexes on Table");
}

TEST_F(TablesScreenTest, CreatorBoxFollowsTheHighlight) {
  release_logons();
  access::O_LOGON("SYSTEM", "MANAGER");
  run("CREATE TABLE AAA_SYSTEM(A NUMBER)");
  release_logons();
  log_on("SCOTT", "TIGER");

  run_screen_until_keys_used();
  ASSERT_EQ(listed_names().at(0), "AAA_SYSTEM");
  EXPECT_EQ(trimmed_at(3, 42, 30), "SYSTEM");
  keys({kDown});
  run_screen_until_keys_used();
  EXPECT_EQ(trimmed_at(3, 42, 30), "SCOTT");
  keys({kDown, kUp});
  run_screen_until_keys_used();
  EXPECT_EQ(trimmed_at(3, 42, 30), "SYSTEM");
  // A move before the first entry refreshes the boxes too.
  keys({kUp});
  run_screen_until_keys_used();
  EXPECT_EQ(trimmed_at(3, 42, 30), "SYSTEM");
}

TEST_F(TablesScreenTest, EscClosesTheScreenAndRestoresIt) {
  screen::say(5, 5, "underneath");
  const screen::ScreenImage before = screen::save_screen();
  keys({kEsc});
  EXPECT_TRUE(O_DBU21());
  EXPECT_EQ(screen::save_screen(), before);
}

// An audit table of the catalog's shape with the given rows, named by the
// catalog for this visit.
class AuditTableTest : public TablesScreenTest {
 protected:
  void use_audit_rows(std::initializer_list<std::string_view> rows) {
    run("CREATE TABLE MY_AUDIT(CREATOR CHAR(30), TNAME CHAR(30), TABLETYPE CHAR(10))");
    for (std::string_view row : rows) run("INSERT INTO MY_AUDIT VALUES (" + std::string(row) + ")");
    variable("AUDIT_TABL") = value::Value("SCOTT.MY_AUDIT");
  }
};

TEST_F(AuditTableTest, OneTableRowShowsThatTableAndItsCreator) {
  use_audit_rows({"'ALICE', 'ONLY_ONE', 'TABLE'", "'ALICE', 'A_VIEW', 'VIEW'"});
  run_screen_until_keys_used();
  EXPECT_EQ(listed_names(), std::vector<std::string>{"ONLY_ONE"});
  EXPECT_EQ(trimmed_at(3, 42, 30), "ALICE");
}

// With no table the screen stays, with its keys: the keys that act on an
// entry do nothing, Ins makes a first table, Esc closes and restores.
TEST_F(AuditTableTest, NoTableRowShowsTheScreenAndInsMakesTheFirstTable) {
  use_audit_rows({"'ALICE', 'A_VIEW', 'VIEW'"});
  screen::say(22, 40, "underneath");
  const screen::ScreenImage before = screen::save_screen();
  keys({kDown, kUp, screen::kEnter, screen::kRight, screen::kDel, screen::kF4});
  run_screen_until_keys_used();
  EXPECT_EQ(status_messages().front(), "......Loading Table Information");
  EXPECT_EQ(text_at(2, 14, 8), "┤Tables├");
  EXPECT_EQ(text_at(18, 19, 16), "Ins - Add Table ");
  EXPECT_TRUE(listed_names().empty());
  EXPECT_EQ(trimmed_at(24, 5, 75), "");  // no error box, no confirmation
  EXPECT_NE(text_at(16, 11, 20), " Hit Enter to Delete");
  EXPECT_NE(text_at(16, 11, 20), " Not Your Table !   ");

  keys({screen::kIns});
  type("FIRST");
  keys({screen::kEnter});
  type("A");
  keys({screen::kEnter});
  type("C5");
  keys({screen::kEnter, screen::kEnter, kEsc, screen::kEnter, screen::kEnter});
  run_screen_until_keys_used();
  EXPECT_EQ(listed_names(), std::vector<std::string>{"FIRST"});
  EXPECT_EQ(describe("FIRST").size(), 1u);

  // The visits above ended where the script ran out; the screen under the
  // next one is the one from before.
  screen::restore_screen(before);
  keys({kEsc});
  EXPECT_TRUE(O_DBU21());
  EXPECT_EQ(screen::pending_script_keys(), 0u);
  EXPECT_EQ(screen::save_screen(), before);
}

// The fault: Enter took a key typed ahead of the structure viewer and
// threw it away, so the viewer's Esc was lost and it stayed open.
TEST_F(TablesScreenTest, AKeyTypedAheadOfTheStructureViewerIsKept) {
  screen::type_ahead(true);
  keys({screen::kEnter, screen::kEsc, screen::kEsc});
  EXPECT_NO_THROW(O_DBU21());
  EXPECT_EQ(screen::pending_script_keys(), 0u);
}

}  // namespace
}  // namespace kepla::tables::testing
