// The main menu loop on the main screen: the bar, the Files pull-down, the
// menu choice shared with the Catalog pull-down, and the exit confirmation.
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "access/control.h"
#include "access/state.h"
#include "frame/frame.h"
#include "screen/headless/headless_backend.h"
#include "screen/keys.h"
#include "lists/list_query.h"
#include "screen/screen.h"
#include "sql/open_work.h"
#include "support/scenario.h"
#include "value/text.h"

namespace kepla::shell {

using frame::SCRDRAW;
namespace {

using namespace screen;

class MainMenuTest : public testing::ScenarioTest {
 protected:
  void SetUp() override {
    ScenarioTest::SetUp();
    log_on("scott", "tiger");
    SCRDRAW("Main");
    // KEP_SCR must hold the main screen without the menu, as ORA_DBU leaves it, so it is saved
    // after SCRDRAW and before main_menu runs.
    variable("KEP_SCR") = value::Value(save_screen().to_text());
    clear_status_messages();
  }
};

// Each item on the bar is 16 cells wide, so the four start at columns 0, 16, 32 and 48. Column 47
// is therefore the last cell of Catalog and column 63 the last of SQL.
TEST_F(MainMenuTest, TheBarOnRowZero) {
  EXPECT_THROW(main_menu(), ScriptExhausted);
  EXPECT_EQ(text_at(0, 0, 48), "     Users           Files          Catalog     ");
  EXPECT_EQ(colour_at(0, 0), "B/W") << "the first item highlighted";
  EXPECT_EQ(colour_at(0, 16), "W+/B");
  EXPECT_EQ(colour_at(0, 47), "W+/B");
  EXPECT_EQ(text_at(0, 48, 16), "      SQL       ");
  EXPECT_EQ(colour_at(0, 48), "W+/B");
  EXPECT_EQ(colour_at(0, 63), "W+/B");
}

TEST_F(MainMenuTest, TheFourthItemOpensTheSqlWindowAndEscComesBack) {
  add_keys({kEnd, kEnter});
  run_script(main_menu);
  EXPECT_EQ(text_at(2, 37, 5), "┤SQL├");
  add_keys({kEsc});
  run_script(main_menu);
  EXPECT_EQ(variable("MEN_VAR").number(), 4);
  EXPECT_EQ(colour_at(0, 48), "B/W");
  EXPECT_EQ(text_at(2, 37, 5), "     ");
}

// The pull-down hangs under its own item, in columns 16 to 31, and item n is on row n + 1. The
// highlight begins at column 17, inside the border.
TEST_F(MainMenuTest, FilesPullDownItemsAndColours) {
  keys({kRight, kEnter});
  EXPECT_THROW(main_menu(), ScriptExhausted);
  EXPECT_EQ(text_at(1, 16, 16), "┌──────────────┐");
  EXPECT_EQ(text_at(2, 16, 16), "│    Tables    │");
  EXPECT_EQ(text_at(3, 16, 16), "│    Views     │");
  EXPECT_EQ(text_at(4, 16, 16), "│   Synonyms   │");
  EXPECT_EQ(text_at(5, 16, 16), "│  Definitions │");
  EXPECT_EQ(text_at(6, 16, 16), "└──────────────┘");
  EXPECT_EQ(colour_at(2, 17), "GR+/G") << "Tables highlighted first";
  EXPECT_EQ(colour_at(3, 17), "B+/W");
  EXPECT_EQ(colour_at(1, 16), "B+/W");
  EXPECT_EQ(colour_at(0, 16), "B/W") << "Files highlighted on the bar";
}

// Esc clears only the choice within the pull-down: MEN_VAR1 becomes 0 while MEN_VAR stays 2, so
// the bar remains on Files.
TEST_F(MainMenuTest, EscInFilesReturnsToTheBarOnFiles) {
  keys({kRight, kEnter, kEsc});
  EXPECT_THROW(main_menu(), ScriptExhausted);
  EXPECT_EQ(variable("MEN_VAR").number(), 2);
  EXPECT_EQ(variable("MEN_VAR1").number(), 0);
  EXPECT_EQ(colour_at(0, 16), "B/W");
  EXPECT_EQ(text_at(2, 16, 16), std::string(16, ' ')) << "the pull-down is gone";
}

TEST_F(MainMenuTest, SynonymsAndDefinitionsOpenTheirScreens) {
  add_keys({kRight, kEnter, kDown, kDown, kEnter});
  run_script(main_menu);
  EXPECT_EQ(text_at(2, 13, 10), "┤Synonyms├");
  add_keys({kEsc, kEnter, kEnd, kEnter});
  // With both choices back at 0, the bar starts on Users and the pull-down on its first item,
  // whatever was chosen before.
  variable("MEN_VAR") = value::Value(0);
  variable("MEN_VAR1") = value::Value(0);
  run_script(main_menu);
  EXPECT_EQ(variable("MEN_VAR1").number(), 4);
  EXPECT_EQ(text_at(2, 12, 13), "┤Definitions├");
}

// Leaving the Catalog pull-down takes Esc, which stores 0; a choice of 5
// left in MEN_VAR1 makes the Files pull-down start on its last item.
TEST_F(MainMenuTest, AChoiceAboveTheFilesItemsHighlightsDefinitions) {
  variable("MEN_VAR1") = value::Value(5);
  keys({kRight, kEnter});
  EXPECT_THROW(main_menu(), ScriptExhausted);
  EXPECT_EQ(colour_at(5, 17), "GR+/G");
  EXPECT_EQ(colour_at(2, 17), "B+/W");
}

TEST_F(MainMenuTest, EscInTheCatalogPullDownStoresZero) {
  // Four Downs reach the fifth Catalog item and Enter opens it. The first Esc returns to the
  // pull-down, which stays open, and the second closes it and stores 0. Files then opens on
  // Tables; a leftover 5 would have highlighted Definitions.
  keys({kRight, kRight, kEnter, kDown, kDown, kDown, kDown, kEnter, kEsc, kEsc, kLeft, kEnter});
  EXPECT_THROW(main_menu(), ScriptExhausted);
  EXPECT_EQ(variable("MEN_VAR1").number(), 0);
  EXPECT_EQ(colour_at(2, 17), "GR+/G");
}

TEST_F(MainMenuTest, CatalogPullDownStartsOnTheItemChosenInFiles) {
  // Esc from a screen opened through Files goes straight back to the bar, not to the pull-down, so
  // the choice 3 stays in MEN_VAR1. Catalog then opens on its third item, on row 4.
  keys({kRight, kEnter, kDown, kDown, kEnter, kEsc, kRight, kEnter});
  EXPECT_THROW(main_menu(), ScriptExhausted);
  EXPECT_EQ(text_at(4, 33, 14), "    Indexes   ");
  EXPECT_EQ(colour_at(4, 33), "GR+/G");
}

TEST_F(MainMenuTest, ExitBoxIgnoresEveryKeyButEnterAndEsc) {
  // The first Esc opens the exit box and the other keys reach it. Even F3, which toggles the bell
  // in the logon dialog, has no effect here, so P_BELL_ON stays false.
  keys({kEsc, 'q', kF3, kUp, kDown, kDel, kShiftF10, ' '});
  EXPECT_THROW(main_menu(), ScriptExhausted);
  EXPECT_EQ(text_at(16, 10, 23), "║  Hit Enter to Exit  ║");
  EXPECT_EQ(text_at(17, 10, 23), "║    Esc to Restart   ║");
  EXPECT_EQ(colour_at(15, 10), "W/R+");
  EXPECT_EQ(colour_at(16, 12), "W+/R");
  EXPECT_FALSE(variable("P_BELL_ON").logical());
  EXPECT_FALSE(cursor_shown());
}

TEST_F(MainMenuTest, EscInTheExitBoxAndEscAgainShowsItAgain) {
  // The menu was on Files when the box opened, but Esc in the box restarts it: MEN_VAR goes to 0
  // and the highlight to Users.
  keys({kRight, kEsc, kEsc});
  EXPECT_THROW(main_menu(), ScriptExhausted);
  EXPECT_EQ(variable("MEN_VAR").number(), 0);
  EXPECT_EQ(colour_at(0, 0), "B/W") << "Users highlighted after the exit box";
  EXPECT_EQ(text_at(9, 26, 1), "║") << "main screen restored under the box";
  keys({kEsc});
  EXPECT_THROW(main_menu(), ScriptExhausted);
  EXPECT_EQ(text_at(16, 12, 20), " Hit Enter to Exit  ");
}

TEST_F(MainMenuTest, EnterInTheExitBoxLogsOffAndLeavesABlankScreen) {
  keys({kEsc, kEnter});
  // Enter makes main_menu return normally, so no exception is expected here. The cursor, hidden
  // while the box is up, has to be shown again on the way out.
  main_menu();
  EXPECT_EQ(access::state().current_logon, nullptr);
  for (int row = 0; row < kRows; ++row) {
    EXPECT_EQ(row_text(row), std::string(80, ' ')) << row;
    EXPECT_EQ(colour_at(row, 0), "W/N");
    EXPECT_EQ(colour_at(row, 79), "W/N");
  }
  EXPECT_EQ(cursor_row(), 0);
  EXPECT_EQ(cursor_col(), 0);
  EXPECT_TRUE(cursor_shown());
}

// Work the SQL window left open is not committed behind the operator's
// back: leaving asks, and says what was done.
TEST_F(MainMenuTest, LeavingWithTheSqlWindowsWorkOpenAsksToCommitOrRollBack) {
  // Counts the employees whose salary is 0, which tells whether an update of the window has
  // lasted.
  const auto zero_salaries = [] {
    value::Value raw(value::blanks(lists::kCountWidth));
    value::Value number(0);
    lists::count_rows("SELECT COUNT(*) FROM EMP WHERE SAL = 0", raw, number);
    return number.number_or_zero();
  };
  // The cases depend on their order. The first commits three zero salaries in department 10; the
  // second is rolled back, so the count must still be those three.
  struct Case {
    const char* statement;
    int key;
    const char* said;
    double kept;  // the rows with no salary after a rollback on the logon
  } cases[] = {
      {"UPDATE EMP SET SAL = 0 WHERE DEPTNO = 10", kEnter, "The SQL window's work was committed",
       3},
      {"UPDATE EMP SET SAL = 0 WHERE DEPTNO = 20", kEsc, "The SQL window's work was rolled back",
       3},
  };
  for (const Case& c : cases) {
    keys({kEnd, kEnter});
    type(c.statement);
    // Ctrl-W runs the statement, one Esc leaves the window, the next opens the exit box and Enter
    // confirms leaving. Because work is open, the commit question then appears and the script ends
    // on it.
    keys({kCtrlW, kEsc, kEsc, kEnter});
    EXPECT_THROW(main_menu(), ScriptExhausted);
    EXPECT_EQ(text_at(16, 12, 20), "Enter: Commit SQL   ");
    EXPECT_EQ(text_at(17, 12, 20), "Esc: Roll Back SQL  ");
    keys({c.key});
    // The exception ended the menu with the question unanswered, so end_open_work is called
    // directly to take the answer.
    run_script([] { sql::end_open_work(); });
    EXPECT_EQ(trimmed_at(24, 12, 52), c.said);
    // Rolling back first discards whatever was not really committed, so the count below sees only
    // lasting changes.
    access::O_ROLLBK();
    EXPECT_EQ(zero_salaries(), c.kept) << c.said;
    EXPECT_FALSE(sql::sql_work_open());
  }
  // Committed or rolled back in the window, nothing is asked.
  keys({kEnd, kEnter});
  type("UPDATE EMP SET SAL = 1 WHERE DEPTNO = 10");
  // F6 ends the work inside the window. If leaving still asked a question, the script would have
  // no key for it and main_menu would throw instead of returning.
  keys({kCtrlW, kF6, kEsc, kEsc, kEnter});
  main_menu();
  EXPECT_EQ(access::state().current_logon, nullptr);
}

}  // namespace
}  // namespace kepla::shell
