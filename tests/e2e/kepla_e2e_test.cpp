// The program end to end in a real terminal: logging on, walking the menus
// and leaving, three wrong passwords ending the run, and the database and
// user id given on the command line.
#include <filesystem>

#include "kepla_session.h"

namespace kepla::e2e {
namespace {

using KeplaEndToEnd = EndToEnd;

// Each step waits for text of the next screen before it sends more keys, so input cannot run ahead
// of the drawing. Row numbers count from 0, which makes 24 the bottom line of the 25.
TEST_F(KeplaEndToEnd, LogOnWalkTheMenusAndExit) {
  KeplaSession kepla(database());
  ASSERT_TRUE(kepla.started());
  ASSERT_TRUE(kepla.wait_for("┤LOGIN├", 10)) << kepla.dump();
  ASSERT_TRUE(kepla.wait_for("Main│Status:", 24)) << kepla.dump();
  kepla.text("system");
  kepla.keys({"Enter"});
  // The id was typed in small letters and shows in capitals.
  ASSERT_TRUE(kepla.wait_for("User id :SYSTEM", 12)) << kepla.dump();
  ASSERT_TRUE(kepla.wait_for("*****************************", 13)) << kepla.dump();
  kepla.text("manager");
  // The seven letters of the password show as seven blanks in front of the remaining stars, so the
  // wait proves all of them arrived before Enter is sent.
  ASSERT_TRUE(kepla.wait_for("Password:       **********************", 13)) << kepla.dump();
  kepla.keys({"Enter"});

  ASSERT_TRUE(kepla.wait_for("     Users           Files          Catalog", 0)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("╡K E P L A╞", 8)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("Database Management System", 10));

  // Right moves from Users to Files, and Enter opens its menu.
  kepla.keys({"Right", "Enter"});
  ASSERT_TRUE(kepla.wait_for("    Tables   ", 2)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("  Definitions", 5));
  kepla.keys({"Escape"});
  ASSERT_TRUE(kepla.wait_for("║Database Management System ║", 10)) << kepla.dump();

  // The bar keeps its place after Escape, so one more Right reaches Catalog.
  kepla.keys({"Right", "Enter"});
  ASSERT_TRUE(kepla.wait_for(" User Details ", 2)) << kepla.dump();
  // The menu's first entry is on row 2; four steps down lead to Views on row 6.
  kepla.keys({"Down", "Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(kepla.wait_for("┤View Table├", 2)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("View Name:VIEWNAME", 10)) << kepla.dump();
  kepla.keys({"Escape"});
  ASSERT_TRUE(kepla.wait_for("     Views    ", 6)) << kepla.dump();
  kepla.keys({"Escape"});
  ASSERT_TRUE(kepla.wait_for("║Database Management System ║", 10)) << kepla.dump();

  kepla.keys({"Escape"});
  ASSERT_TRUE(kepla.wait_for(" Hit Enter to Exit  ", 16)) << kepla.dump();
  // A key other than Enter goes to the exit box first; the Enter after it must still bring the
  // normal end with code 0.
  kepla.keys({"x"});
  kepla.keys({"Enter"});
  ASSERT_TRUE(kepla.wait_for("KEPLA_ENDED 0", 0)) << kepla.dump();
  const auto rows = kepla.screen();
  // Row 0 holds the end line printed by the session's shell, so the check starts at row 1: the
  // program must leave nothing else on the screen.
  for (std::size_t r = 1; r < rows.size(); ++r) EXPECT_EQ(rows[r], "") << "row " << r;
}

TEST_F(KeplaEndToEnd, ThreeWrongPasswordsEndTheProgram) {
  KeplaSession kepla(database());
  ASSERT_TRUE(kepla.started());
  ASSERT_TRUE(kepla.wait_for("┤LOGIN├", 10)) << kepla.dump();
  // The user id is typed once, before the loop; on later attempts Enter alone leads from the user
  // id to the password again.
  kepla.text("scott");
  for (int attempt = 1; attempt <= 3; ++attempt) {
    kepla.keys({"Enter"});
    ASSERT_TRUE(kepla.wait_for("*****************************", 13)) << kepla.dump();
    kepla.text("wrong");
    kepla.keys({"Enter"});
    ASSERT_TRUE(kepla.wait_for("invalid username/password", 24)) << kepla.dump();
    EXPECT_TRUE(kepla.wait_for(" .... Hit Esc", 24));
    kepla.keys({"Escape"});
    // Only the first two failures return to the logon screen. After the third, Escape brings the
    // final message instead, which is awaited below the loop.
    if (attempt < 3) {
      ASSERT_TRUE(kepla.wait_for("Main│Status:", 24)) << kepla.dump();
    }
  }
  ASSERT_TRUE(kepla.wait_for("Invalid Logon Attempt", 24)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for(" .... Hit Esc", 24));
  kepla.keys({"Escape"});
  // The refused logon must show in the exit code, 1 instead of 0; the row is left open.
  ASSERT_TRUE(kepla.wait_for("KEPLA_ENDED 1")) << kepla.dump();
}

TEST_F(KeplaEndToEnd, TheCommandLinesDatabaseWinsAndItsUserIdWaitsForThePassword) {
  // KEPLA_DATABASE names another file; the argument's is the one used.
  const std::filesystem::path chosen = database().parent_path() / "chosen.db";
  KeplaSession kepla(database(), {"-U", "scott", chosen.string()});
  ASSERT_TRUE(kepla.started());
  // The id from -U is already filled in and the password is typed straight away, without an Enter
  // for the user id.
  ASSERT_TRUE(kepla.wait_for("User id :SCOTT", 12)) << kepla.dump();
  kepla.text("tiger");
  kepla.keys({"Enter"});
  ASSERT_TRUE(kepla.wait_for("     Users           Files          Catalog", 0)) << kepla.dump();
  EXPECT_TRUE(std::filesystem::exists(chosen));
  // The file named by the environment must not even be created, which shows it was not opened
  // first and then dropped.
  EXPECT_FALSE(std::filesystem::exists(database()));
  kepla.keys({"Escape"});
  ASSERT_TRUE(kepla.wait_for(" Hit Enter to Exit  ", 16)) << kepla.dump();
  kepla.keys({"Enter"});
  EXPECT_TRUE(kepla.wait_for("KEPLA_ENDED 0", 0)) << kepla.dump();
}

}  // namespace
}  // namespace kepla::e2e
