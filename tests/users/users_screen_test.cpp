// Scenarios of the users screen on the headless backend against a real
// engine database: the list with rights and the tables state, the legend,
// moving the highlight, the owner's tables panel with the structure viewer,
// and lists of one and of none read through other user tables.
#include <gtest/gtest.h>

#include <algorithm>

#include "users/users_fixture.h"

namespace kepla::users::testing {
namespace {

using screen::kDown;
using screen::kEnd;
using screen::kEnter;
using screen::kEsc;
using screen::kHome;
using screen::kLeft;
using screen::kRight;
using screen::kUp;

TEST_F(UsersScreenTest, ListsUsersWithRightsLayoutAndLegend) {
  run_screen_until_keys_used();
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"SCOTT", "SYSTEM"}));
  EXPECT_EQ(status_messages().front(), "......Loading User Information");
  EXPECT_EQ(trimmed_at(24, 12, 57), "");
  EXPECT_EQ(text_at(2, 15, 7), "┤Users├");
  EXPECT_EQ(text_at(2, 44, 8), "┤Rights├");
  EXPECT_EQ(text_at(8, 54, 8), "┤Tables├");
  EXPECT_EQ(text_at(16, 11, 13), "┤Key Options├");
  EXPECT_EQ(text_at(3, 41, 4), "Conn");
  EXPECT_EQ(text_at(3, 47, 3), "Res");
  EXPECT_EQ(text_at(3, 51, 3), "Dba");
  EXPECT_EQ(text_at(17, 2, 14), "Esc - Back Out");
  EXPECT_EQ(text_at(18, 2, 4), "↑ Up");
  EXPECT_EQ(text_at(19, 2, 6), "↓ Down");
  EXPECT_EQ(text_at(18, 19, 16), "Ins - Add User  ");
  EXPECT_EQ(text_at(19, 19, 16), "Del - Drop User ");
  EXPECT_EQ(colour_at(15, 20), "N/N");  // the Users box's shadow
  EXPECT_EQ(colour_at(6, 56), "N/N");   // the Rights box's shadow
  EXPECT_EQ(colour_at(21, 76), "N/N");  // the Tables box's shadow
  EXPECT_EQ(colour_at(3, 41), "B+/W");
  EXPECT_EQ(highlighted_row(), 3);
  // SCOTT: connect and resource, and the demo tables.
  EXPECT_EQ(rights_marks(), "√√ ");
  EXPECT_EQ(text_at(14, 51, 12), "Tables Exist");
  EXPECT_EQ(text_at(20, 2, 12), "→ See Tables");
}

TEST_F(UsersScreenTest, RightsAndTablesStateFollowTheHighlight) {
  run("GRANT CONNECT TO NOBODY IDENTIFIED BY NOPE");
  run_screen_until_keys_used();
  ASSERT_EQ(listed_names(), (std::vector<std::string>{"NOBODY", "SCOTT", "SYSTEM"}));
  EXPECT_EQ(rights_marks(), "√  ");
  EXPECT_EQ(text_at(14, 50, 9), "No Tables");
  EXPECT_EQ(text_at(20, 2, 12), std::string(12, ' '));

  keys({kDown, kDown});
  run_screen_until_keys_used();
  EXPECT_EQ(highlighted_row(), 5);
  EXPECT_EQ(rights_marks(), "√√√");  // SYSTEM, owner of the catalog table
  EXPECT_EQ(text_at(14, 51, 12), "Tables Exist");
  EXPECT_EQ(text_at(20, 2, 12), "→ See Tables");

  keys({kDown, kDown, kUp});  // a move after the last user refreshes too
  run_screen_until_keys_used();
  EXPECT_EQ(highlighted_row(), 4);
  EXPECT_EQ(rights_marks(), "√√ ");

  keys({kDown, kUp, kUp, kUp});
  run_screen_until_keys_used();
  EXPECT_EQ(highlighted_row(), 3);
  EXPECT_EQ(rights_marks(), "√  ");
  EXPECT_EQ(text_at(14, 50, 9), "No Tables");
}

TEST_F(UsersScreenTest, RightOnAUserWithoutTablesDoesNothing) {
  run("GRANT CONNECT TO NOBODY IDENTIFIED BY NOPE");
  keys({kRight});
  run_screen_until_keys_used();
  EXPECT_EQ(text_at(18, 19, 16), "Ins - Add User  ");
  EXPECT_EQ(text_at(14, 50, 9), "No Tables");
  EXPECT_EQ(highlighted_row(), 3);
}

TEST_F(UsersScreenTest, LetterKeysFindUsersAndOtherKeysDoNothing) {
  run("GRANT CONNECT TO ALICE IDENTIFIED BY WONDER");
  run("GRANT CONNECT TO SALLY IDENTIFIED BY SALLY");
  // ALICE, SALLY, SCOTT, SYSTEM.
  keys({'s'});
  run_screen_until_keys_used();
  EXPECT_EQ(highlighted_row(), 4);
  keys({'S', 'S'});
  run_screen_until_keys_used();
  EXPECT_EQ(highlighted_row(), 5);
  keys({'S', kHome, kEnd, kEnter, kLeft});
  run_screen_until_keys_used();
  EXPECT_EQ(highlighted_row(), 4);
  EXPECT_EQ(text_at(18, 19, 16), "Ins - Add User  ");
}

TEST_F(UsersScreenTest, EscClosesTheScreenAndRestoresIt) {
  screen::say(5, 5, "underneath");
  const std::string colour = screen::set_colour();
  const screen::ScreenImage before = screen::save_screen();
  keys({kEsc});
  EXPECT_TRUE(O_DBU11());
  EXPECT_EQ(screen::save_screen(), before);
  EXPECT_EQ(screen::set_colour(), colour);
  EXPECT_EQ(value::program_variables().find("USER_COL"), nullptr);
}

TEST_F(UsersScreenTest, OwnersTablesPanelListsTheObjectsAndShowsAStructure) {
  keys({kRight});
  run_screen_until_keys_used();
  std::vector<std::string> tables;
  for (int row = 9; row <= 19; ++row) {
    const std::string name = trimmed_at(row, 41, 34);
    if (name.empty()) break;
    tables.push_back(name);
  }
  for (const char* table : {"BONUS", "DEPT", "EMP", "SALGRADE"}) {
    EXPECT_NE(std::find(tables.begin(), tables.end(), table), tables.end()) << table;
  }
  EXPECT_EQ(text_at(18, 19, 16), "<cr> - See Struc");
  EXPECT_EQ(text_at(19, 19, 16), "F4   - Browse   ");
  EXPECT_EQ(colour_at(9, 41), "W+/B");  // the panel's highlight on its first table

  // Structure of the second object, DEPT.
  keys({kRight, kDown, kEnter});
  run_screen_until_keys_used();
  EXPECT_EQ(text_at(7, 25, 13), "┤Description├");
  EXPECT_EQ(trimmed_at(10, 13, 20), "DEPTNO");
  EXPECT_EQ(trimmed_at(11, 13, 20), "DNAME");
  EXPECT_EQ(trimmed_at(12, 13, 20), "LOC");

  // Esc leaves the viewer, Esc the panel: the legend is back.
  keys({kRight, kDown, kEnter, kEsc, kEsc});
  run_screen_until_keys_used();
  EXPECT_EQ(text_at(18, 19, 16), "Ins - Add User  ");
  EXPECT_EQ(text_at(19, 19, 16), "Del - Drop User ");
  EXPECT_EQ(highlighted_row(), 3);
  EXPECT_EQ(text_at(14, 51, 12), "Tables Exist");
}

TEST_F(UsersScreenTest, F4InThePanelBrowsesTheOwnersTableAndEscGivesThePanelBack) {
  keys({kRight});
  run_screen_until_keys_used();
  int emp_row = 9;
  while (emp_row <= 19 && trimmed_at(emp_row, 41, 34) != "EMP") ++emp_row;
  ASSERT_LE(emp_row, 19);
  std::vector<int> to_emp{kRight};
  for (int row = 9; row < emp_row; ++row) to_emp.push_back(kDown);

  screen::push_keys(to_emp);
  keys({screen::kF4});
  run_screen_until_keys_used();
  EXPECT_EQ(text_at(1, 1, 1), "┌");
  EXPECT_EQ(trimmed_at(2, 2, 10), "EMPNO");
  EXPECT_EQ(trimmed_at(4, 13, 10), "SMITH");

  screen::push_keys(to_emp);
  keys({screen::kF4, kEsc});
  run_screen_until_keys_used();
  EXPECT_EQ(colour_at(emp_row, 41), "W+/B");
  EXPECT_EQ(text_at(18, 19, 16), "<cr> - See Struc");
  EXPECT_EQ(text_at(2, 15, 7), "┤Users├");
}

TEST_F(UsersScreenTest, LeftAlsoLeavesThePanel) {
  keys({kRight, kDown, kLeft, kDown});
  run_screen_until_keys_used();
  EXPECT_EQ(text_at(18, 19, 16), "Ins - Add User  ");
  EXPECT_EQ(highlighted_row(), 4);
  EXPECT_EQ(rights_marks(), "√√√");
}

TEST_F(UsersScreenTest, UserOfOneTableShowsThatTable) {
  run("GRANT CONNECT,RESOURCE TO ONLYONE IDENTIFIED BY SINGLE");
  run_as("ONLYONE", "SINGLE", "CREATE TABLE LONELY(A NUMBER, B CHAR(5))");
  keys({kRight});
  run_screen_until_keys_used();
  ASSERT_EQ(listed_names().at(0), "ONLYONE");
  EXPECT_EQ(trimmed_at(9, 41, 34), "LONELY");
  EXPECT_EQ(trimmed_at(10, 41, 34), "");

  keys({kRight, kEnter});
  run_screen_until_keys_used();
  EXPECT_EQ(text_at(7, 25, 13), "┤Description├");
  EXPECT_EQ(trimmed_at(10, 13, 20), "A");
  EXPECT_EQ(trimmed_at(11, 13, 20), "B");
}

TEST_F(UsersScreenTest, ACatalogEntryNamingAMissingObjectIsNamedWhenTheScreenOpens) {
  expect_missing_catalog_objects_named();
}

// A user's tables that cannot be read are told on Right, by the catalog
// entry, instead of an empty panel.
TEST_F(UsersScreenTest, TablesOfAUserThatCannotBeReadAreToldOnRight) {
  variable("AUDIT_COL2") = value::Value("NOSUCHCOL");
  keys({screen::kRight});
  run_screen_until_keys_used();
  EXPECT_EQ(trimmed_at(24, 5, 59), " Error:Catalog AUDIT_TABL: column not in SYSTEM.TABLE_AUDIT")
      << row_text(24);
}

// A user table and an audit table of the catalog's shape with the given
// rows, named by the catalog for this visit.
class OwnListsTest : public UsersScreenTest {
 protected:
  void use_user_rows(std::initializer_list<std::string_view> rows) {
    run("CREATE TABLE MY_USERS(USERNAME CHAR(30), CONNECTAUTH CHAR(1), RESOURCEAUTH CHAR(1), "
        "DBAAUTH CHAR(1))");
    for (std::string_view row : rows) run("INSERT INTO MY_USERS VALUES (" + std::string(row) + ")");
    variable("USER_TABLE") = value::Value("SYSTEM.MY_USERS");
  }
  void use_audit_rows(std::initializer_list<std::string_view> rows) {
    run("CREATE TABLE MY_AUDIT(CREATOR CHAR(30), TNAME CHAR(30), TABLETYPE CHAR(10))");
    for (std::string_view row : rows) run("INSERT INTO MY_AUDIT VALUES (" + std::string(row) + ")");
    variable("AUDIT_TABL") = value::Value("SYSTEM.MY_AUDIT");
  }
};

TEST_F(OwnListsTest, UserListOfOneAndOneCreator) {
  use_user_rows({"'ONLY', 'Y', 'N', 'Y'"});
  use_audit_rows({"'ONLY', 'ITS_TABLE', 'TABLE'"});
  run_screen_until_keys_used();
  EXPECT_EQ(listed_names(), std::vector<std::string>{"ONLY"});
  EXPECT_EQ(rights_marks(), "√ √");
  EXPECT_EQ(text_at(14, 51, 12), "Tables Exist");
  keys({kDown, kUp, kRight});
  run_screen_until_keys_used();
  EXPECT_EQ(trimmed_at(9, 41, 34), "ITS_TABLE");
  EXPECT_EQ(trimmed_at(10, 41, 34), "");
}

TEST_F(OwnListsTest, FlagsOtherThanCapitalYShowBlank) {
  use_user_rows({"'AAA', 'y', 'N', 'Y'", "'BBB', 'Y', 'Y', 'n'"});
  run_screen_until_keys_used();
  EXPECT_EQ(rights_marks(), "  √");
  keys({kDown});
  run_screen_until_keys_used();
  EXPECT_EQ(rights_marks(), "√√ ");
}

// An empty user list shows the screen with its keys: the keys that act on
// a user do nothing, Ins opens the add-user form, Esc closes the screen.
TEST_F(OwnListsTest, EmptyUserListShowsTheScreenAndInsOpensTheForm) {
  use_user_rows({});
  const screen::ScreenImage before = screen::save_screen();
  keys({kDown, kRight, screen::kDel, screen::kEnter});
  run_screen_until_keys_used();
  EXPECT_EQ(text_at(2, 15, 7), "┤Users├");
  EXPECT_TRUE(listed_names().empty());
  EXPECT_EQ(rights_marks(), "   ");
  EXPECT_EQ(trimmed_at(24, 5, 75), "");  // no error box, no form
  EXPECT_NE(text_at(10, 23, 14), "┤Delete Users├");

  keys({screen::kIns});
  run_screen_until_keys_used();
  EXPECT_EQ(text_at(10, 25, 11), "┤Add Users├");

  // The visits above ended where the script ran out; the screen under the
  // next one is the one from before.
  screen::restore_screen(before);
  keys({kEsc});
  EXPECT_TRUE(O_DBU11());
  EXPECT_EQ(screen::pending_script_keys(), 0u);
  EXPECT_EQ(screen::save_screen(), before);
}

TEST_F(OwnListsTest, BlankNameMatchesNoCreatorOfTheBlankCreatorEntries) {
  // Three audit rows of two creators: the creator list keeps a blank entry,
  // which must not make a blank user look like a creator.
  use_user_rows({"'   ', 'Y', 'N', 'N'", "'    ', 'Y', 'N', 'N'", "'ZED', 'Y', 'N', 'N'"});
  use_audit_rows({"'ZED', 'A', 'TABLE'", "'ZED', 'B', 'TABLE'", "'YAN', 'C', 'TABLE'"});
  run_screen_until_keys_used();
  // Only the first blank name goes; the second stays as a blank line.
  EXPECT_EQ(trimmed_at(3, 2, 33), "");
  EXPECT_EQ(trimmed_at(4, 2, 33), "ZED");
  EXPECT_EQ(highlighted_row(), 3);
  EXPECT_EQ(text_at(14, 50, 9), "No Tables");
  keys({kDown});
  run_screen_until_keys_used();
  EXPECT_EQ(text_at(14, 51, 12), "Tables Exist");
}

// The fault: Right (the owner's tables panel), Enter, Left, Home and End
// took a key typed ahead and threw it away; each script ends the screen
// only when every key is kept.
TEST_F(UsersScreenTest, KeysTypedAheadAreKept) {
  const std::vector<std::vector<int>> scripts{
      {kRight, kEsc, kEsc}, {kRight, kLeft, kEsc}, {kEnter, kEsc}, {kLeft, kEsc}, {kHome, kEnd, kEsc}};
  for (const std::vector<int>& script : scripts) {
    screen::use_headless_backend(script);
    screen::type_ahead(true);
    EXPECT_NO_THROW(O_DBU11()) << script.size();
    EXPECT_EQ(screen::pending_script_keys(), 0u);
  }
}

}  // namespace
}  // namespace kepla::users::testing
