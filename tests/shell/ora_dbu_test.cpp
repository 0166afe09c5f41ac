// The whole start-up and run of ORA_DBU on the headless screen against a
// fresh database: logon, catalog creation, main menu and exit; the run
// without a logon; the end after three failed logons.
#include "shell/ora_dbu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/state.h"
#include "catalog/catalog_table.h"
#include "screen/headless/headless_backend.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "support/scenario.h"

namespace kepla::shell {
namespace {

using namespace screen;

// The fixture adds no logon and no drawn screen, because ORA_DBU must do both itself.
class OraDbuTest : public testing::ScenarioTest {};

TEST_F(OraDbuTest, FirstRunCreatesTheCatalogAndSecondOnlyReadsIt) {
  type("scott");
  keys({kEnter});
  type("tiger");
  // After the logon, Esc on the bar opens the exit box and the last Enter confirms it.
  keys({kEnter, kEsc, kEnter});
  EXPECT_EQ(ORA_DBU(), ProgramEnd::exit_confirmed);
  EXPECT_EQ(status_messages(),
            (std::vector<std::string>{"......Checking Kepla Catalog", "....... Creating Catalog Table",
                                      ".......Creating Rows", "...... Reading Catalog"}));
  EXPECT_EQ(row_text(0), std::string(80, ' '));
  EXPECT_EQ(access::state().current_logon, nullptr);

  // The second run keeps the database, and with it the catalog made by the first, but the list of
  // status messages begins anew. So the two creation messages must be missing.
  start_again();
  type("scott");
  keys({kEnter});
  type("tiger");
  keys({kEnter, kEsc, kEnter});
  EXPECT_EQ(ORA_DBU(), ProgramEnd::exit_confirmed);
  EXPECT_EQ(status_messages(),
            (std::vector<std::string>{"......Checking Kepla Catalog", "...... Reading Catalog"}));
  EXPECT_EQ(variable("AUDIT_TABL").text(), "SCOTT.TABLE_AUDIT");
}

TEST_F(OraDbuTest, TheMainScreenIsSavedWithTheTitleBlockAndNoMenu) {
  type("system");
  keys({kEnter});
  type("manager");
  keys({kEnter});
  EXPECT_THROW(ORA_DBU(), ScriptExhausted);
  EXPECT_EQ(text_at(0, 0, 48), "     Users           Files          Catalog     ");
  EXPECT_EQ(text_at(8, 35, 11), "╡K E P L A╞");
  const ScreenImage main_screen = ScreenImage::from_text(variable("KEP_SCR").text());
  ASSERT_FALSE(main_screen.empty());
  // This replaces the live screen, so the checks of the displayed menu have to come before it. Row
  // 0 is blank in the saved image because it was taken before the bar was drawn.
  restore_screen(main_screen);
  EXPECT_EQ(text_at(0, 0, 48), std::string(48, ' '));
  EXPECT_EQ(text_at(10, 27, 26), "Database Management System");
  EXPECT_EQ(text_at(24, 0, 12), "Main│Status:");
}

TEST_F(OraDbuTest, ShiftF10ReachesTheMainMenuWithoutALogon) {
  type("nobody");
  // Shift-F10 abandons the logon; the remaining keys open and close the Catalog pull-down and
  // confirm the exit. No key may be left over.
  keys({kEnter, 'x', kShiftF10, kRight, kRight, kEnter, kEsc, kEsc, kEnter});
  EXPECT_EQ(ORA_DBU(), ProgramEnd::exit_confirmed);
  EXPECT_EQ(access::state().current_logon, nullptr);
  EXPECT_EQ(pending_script_keys(), 0u);
}

TEST_F(OraDbuTest, AUserWithoutACatalogIsToldOnTheMainScreen) {
  // SYSTEM is logged on only to create BOB, who has no catalog. That logon is released before the
  // run so that the program starts without one.
  log_on("SYSTEM", "MANAGER");
  run("GRANT CONNECT TO BOB IDENTIFIED BY PW");
  release_logons();
  type("bob");
  keys({kEnter});
  type("pw");
  keys({kEnter});
  EXPECT_THROW(ORA_DBU(), ScriptExhausted);
  EXPECT_EQ(text_at(0, 0, 16), "     Users      ") << "the main menu is shown";
  EXPECT_EQ(trimmed_at(24, 12, 57), catalog::kDefaultCatalogMessage);
}

TEST_F(OraDbuTest, ThreeFailedLogonsEndTheRun) {
  type("scott");
  // Each pass accepts the user id, sends a wrong password and closes the error; the Esc after the
  // loop closes the final message. That message is the only one listed, so the catalog check was
  // never reached.
  for (int attempt = 0; attempt < 3; ++attempt) keys({kEnter, 'x', kEnter, kEsc});
  keys({kEsc});
  EXPECT_EQ(ORA_DBU(), ProgramEnd::logon_refused);
  EXPECT_EQ(status_messages(), (std::vector<std::string>{"Invalid Logon Attempt"}));
  EXPECT_EQ(text_at(10, 36, 7), "┤LOGIN├") << "the screen is not cleared";
}

}  // namespace
}  // namespace kepla::shell
