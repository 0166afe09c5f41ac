// Scenarios of the drop action (Del on the views screen): one's own view,
// another creator's view, a drop the server refuses, and the list after
// the drop of the last entry and of the only view.
#include <gtest/gtest.h>

#include "views/view_drop.h"
#include "views/views_fixture.h"

namespace kepla::views::testing {
namespace {

using screen::kDel;
using screen::kDown;
using screen::kEnter;
using screen::kEsc;

class ViewDropTest : public ViewsScreenTest {};

TEST_F(ViewDropTest, OwnViewIsDroppedAfterConfirmation) {
  run("CREATE VIEW ZZ_DROPME AS SELECT DNAME FROM DEPT");
  keys({kDown, kDel});
  run_screen_until_keys_used();
  EXPECT_EQ(text_at(16, 11, 20), " Hit Enter to Delete");
  EXPECT_EQ(text_at(17, 12, 20), "   Esc to Ignore    ");
  // The box names the view it drops, on the row above.
  EXPECT_EQ(text_at(14, 10, 1), "╔");
  EXPECT_EQ(trimmed_at(15, 12, 20), "SCOTT.ZZ_DROPME");
  EXPECT_EQ(colour_at(16, 11), "W+/R");

  keys({kDown, kDel, kEnter});
  run_screen_until_keys_used();
  EXPECT_EQ(trimmed_at(24, 12, 52), "View Deleted");
  EXPECT_EQ(text_at(24, 64, 16), " .... Hit Esc   ");
  EXPECT_FALSE(exists("ZZ_DROPME"));
}

TEST_F(ViewDropTest, AfterDroppingTheLastEntryTheHighlightIsOnTheNewLast) {
  run("CREATE VIEW ZZ_DROPME AS SELECT DNAME FROM DEPT");
  keys({kDown, kDel, kEnter, kEsc});
  run_screen_until_keys_used();
  EXPECT_EQ(listed_names(), std::vector<std::string>{"SALES_STAFF"});
  EXPECT_EQ(highlighted_row(), 3);
  EXPECT_EQ(trimmed_at(24, 12, 68), "");
}

TEST_F(ViewDropTest, AfterDroppingAMiddleEntryTheHighlightStaysAtItsPosition) {
  run("CREATE VIEW AAA AS SELECT DNAME FROM DEPT");
  run("CREATE VIEW ZZZ AS SELECT DNAME FROM DEPT");
  keys({kDown, kDel, kEnter, kEsc});
  run_screen_until_keys_used();
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"AAA", "ZZZ"}));
  EXPECT_EQ(highlighted_row(), 4);
  EXPECT_FALSE(exists("SALES_STAFF"));
}

TEST_F(ViewDropTest, EscInTheConfirmationDropsNothing) {
  keys({kDel, kEsc});
  run_screen_until_keys_used();
  EXPECT_EQ(listed_names(), std::vector<std::string>{"SALES_STAFF"});
  EXPECT_TRUE(exists("SALES_STAFF"));
}

// Dropping the only view leaves an empty list on the screen, whose Ins
// makes a new first view; Esc closes the screen and restores it.
TEST_F(ViewDropTest, DroppingTheOnlyViewLeavesTheScreenForANewFirstView) {
  screen::say(5, 5, "underneath");
  const screen::ScreenImage before = screen::save_screen();
  keys({kDel, kEnter, kEsc});
  run_screen_until_keys_used();
  EXPECT_FALSE(exists("SALES_STAFF"));
  EXPECT_TRUE(listed_names().empty());
  EXPECT_EQ(text_at(2, 14, 7), "┤Views├");

  keys({screen::kIns});
  type("AGAIN");
  keys({kEnter});
  type("SELECT ENAME FROM EMP");
  // The visits above ended where the script ran out; the screen under the
  // next one is the one from before.
  screen::restore_screen(before);
  keys({screen::kCtrlW, kEsc});
  O_DBU22();
  EXPECT_EQ(screen::pending_script_keys(), 0u);
  EXPECT_EQ(screen::save_screen(), before);
  EXPECT_TRUE(exists("AGAIN"));
}

TEST_F(ViewDropTest, AnotherCreatorsViewIsRefusedAndNothingRuns) {
  run_as_system("CREATE VIEW AAA_SYSTEM AS SELECT ENAME FROM SCOTT.EMP");
  keys({kDel});
  run_screen_until_keys_used();
  EXPECT_EQ(text_at(16, 11, 19), " Not Your View !   ");
  EXPECT_EQ(text_at(17, 12, 20), "   Hit Escape       ");
  keys({kDel, kEnter});
  run_screen_until_keys_used();
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"AAA_SYSTEM", "SALES_STAFF"}));
  EXPECT_EQ(trimmed_at(24, 12, 57), "");
  // A new visit reads the dictionary again: the view is still there.
  run_screen_until_keys_used();
  EXPECT_EQ(listed_names().at(0), "AAA_SYSTEM");
}

TEST_F(ViewDropTest, CreatorsThatAreNotExactlyTheUserAreOtherUsers) {
  value::ScreenScope scope;
  value::Variables& variables = value::program_variables();
  variables.declare("TNAME", value::Value(value::make_array({"SALES_STAFF"})));
  variables.declare("TABL_CREA", value::Value(value::make_array({"SCOTTISH"})));
  variables.declare("CREA_ELEM", value::Value(1));
  keys({kEnter});
  EXPECT_EQ(VW_DEL(1), 1u);
  EXPECT_TRUE(exists("SALES_STAFF"));
  EXPECT_EQ(variables.at("CREA_ELEM").number(), 1);

  // Trailing blanks do not count: SCOTT padded to 30 is the user.
  variables.declare("TABL_CREA", value::Value(value::make_array({"SCOTT" + std::string(25, ' ')})));
  keys({kEnter, kEsc});
  EXPECT_EQ(VW_DEL(1), 1u);
  EXPECT_FALSE(exists("SALES_STAFF"));
  EXPECT_EQ(variables.at("CREA_ELEM").number(), 0);
}

TEST_F(ViewDropTest, RefusedDropShowsTheErrorAndKeepsTheList) {
  value::ScreenScope scope;
  value::Variables& variables = value::program_variables();
  variables.declare("TNAME", value::Value(value::make_array({"NOT_THERE", "OTHER"})));
  variables.declare("TABL_CREA", value::Value(value::make_array({"SCOTT", "SCOTT"})));
  variables.declare("CREA_ELEM", value::Value(2));
  keys({kEnter});
  EXPECT_THROW(VW_DEL(1), screen::ScriptExhausted);
  EXPECT_NE(row_text(24).find("ORA-00942"), std::string::npos) << row_text(24);

  keys({kEnter, kEsc});
  EXPECT_EQ(VW_DEL(1), 1u);
  EXPECT_EQ(variables.at("CREA_ELEM").number(), 2);
  EXPECT_EQ(variables.at("TNAME").array()->at(0).text(), "NOT_THERE");
  EXPECT_EQ(access::O_ERRNO().number_or_zero(), 0);
}

}  // namespace
}  // namespace kepla::views::testing
