// Scenarios of the table structure viewer opened with Enter from the tables
// screen: the column lines, the marker and the scrolling of the list.
#include <gtest/gtest.h>

#include "tables/table_structure.h"
#include "tables/tables_fixture.h"
#include "value/variables.h"

namespace kepla::tables::testing {
namespace {

using screen::kDown;
using screen::kEnter;
using screen::kEsc;
using screen::kUp;

// Checks the viewer by the text and colours it leaves on the headless screen. Most scenarios queue
// keys, run the tables screen until the script is used up, then read cells by row and column; the
// last two call the viewer functions directly, with the variables they read declared first. The
// shared table has twelve columns against nine visible rows, so that the list has to scroll.
class TableStructureTest : public TablesScreenTest {
 protected:
  void SetUp() override {
    // The base logs SCOTT on, so it must run first: TWELVE is then created as SCOTT's table.
    TablesScreenTest::SetUp();
    std::string columns;
    for (int c = 1; c <= 12; ++c) {
      // Odd columns are numbers and even ones characters: C1 is NUMBER(6), C2 is CHAR(7).
      columns += (c > 1 ? ", C" : "C") + std::to_string(c) + (c % 2 ? " NUMBER(6)" : " CHAR(7)");
    }
    run("CREATE TABLE TWELVE(" + columns + ")");
  }

  // Opens the viewer on TWELVE (the only entry beginning with "T").
  static void open_twelve() {
    // Both calls just queue keys; nothing is drawn until the test runs the screen.
    type("T");
    keys({kEnter});
  }
};

TEST_F(TableStructureTest, ShowsTheFirstNineColumnsWithTheirLengthsAndTypes) {
  open_twelve();
  run_screen_until_keys_used();
  EXPECT_EQ(text_at(7, 25, 13), "┤Description├");
  EXPECT_EQ(text_at(8, 11, 10), "Field Name");
  EXPECT_EQ(text_at(9, 34, 6), "Length");
  EXPECT_EQ(text_at(9, 49, 4), "Type");
  EXPECT_EQ(colour_at(20, 9), "N/N");  // the shadow, one column to the left
  EXPECT_EQ(text_at(10, 12, 3), ">C1");
  // A NUMBER shows Oracle's internal size of 22, not the declared precision of 6; a CHAR shows its
  // declared 7.
  EXPECT_EQ(text_at(10, 34, 4), "  22");
  EXPECT_EQ(text_at(10, 49, 1), "N");
  EXPECT_EQ(text_at(11, 13, 2), "C2");
  EXPECT_EQ(text_at(11, 34, 4), "   7");
  EXPECT_EQ(text_at(11, 49, 1), "C");
  EXPECT_EQ(trimmed_at(18, 13, 20), "C9");
  EXPECT_EQ(status_messages().back(), "Wait");
  // "Wait" was the last status message, yet the message row must be blank again once the columns
  // are drawn.
  EXPECT_EQ(trimmed_at(24, 12, 57), "");
}

TEST_F(TableStructureTest, ElevenDownsScrollThreeTimesAndStopAtTheLastColumn) {
  open_twelve();
  // Eight Downs take the marker from C1 to C9 on row 18; the other three scroll, leaving C4 to C12
  // on rows 10 to 18.
  for (int i = 0; i < 11; ++i) keys({kDown});
  run_screen_until_keys_used();
  EXPECT_EQ(trimmed_at(10, 13, 20), "C4");  // scrolled three times
  EXPECT_EQ(trimmed_at(18, 13, 20), "C12");
  EXPECT_EQ(text_at(18, 12, 1), ">");
  for (int row = 10; row <= 17; ++row) EXPECT_EQ(text_at(row, 12, 1), " ") << row;

  const screen::ScreenImage at_last = screen::save_screen();
  open_twelve();
  for (int i = 0; i < 12; ++i) keys({kDown});
  run_screen_until_keys_used();
  EXPECT_EQ(screen::save_screen(), at_last);  // Down on the last changes nothing
}

TEST_F(TableStructureTest, UpScrollsBackAndStopsAtTheFirstColumn) {
  open_twelve();
  for (int i = 0; i < 11; ++i) keys({kDown});
  // Eleven Ups lead from C12 back to C1; the twelfth must change nothing.
  for (int i = 0; i < 12; ++i) keys({kUp});
  run_screen_until_keys_used();
  EXPECT_EQ(text_at(10, 12, 3), ">C1");
  EXPECT_EQ(trimmed_at(18, 13, 20), "C9");
  for (int row = 11; row <= 18; ++row) EXPECT_EQ(text_at(row, 12, 1), " ") << row;
}

TEST_F(TableStructureTest, EscRestoresTheTablesScreen) {
  run_screen_until_keys_used();
  const std::string list_row = row_text(5);
  open_twelve();
  keys({kEsc});
  run_screen_until_keys_used();
  EXPECT_EQ(row_text(5), list_row);
  EXPECT_EQ(row_text(7).find("Description"), std::string::npos);
  EXPECT_EQ(trimmed_at(3, 42, 30), "SCOTT");
}

TEST_F(TableStructureTest, FewColumnsNeverScroll) {
  type("D");  // DEPT: three columns
  // Two Downs reach LOC on row 12; the other two must neither move the marker nor scroll.
  keys({kEnter, kDown, kDown, kDown, kDown});
  run_screen_until_keys_used();
  EXPECT_EQ(trimmed_at(10, 13, 20), "DEPTNO");
  EXPECT_EQ(trimmed_at(12, 13, 20), "LOC");
  EXPECT_EQ(text_at(12, 12, 1), ">");
  EXPECT_EQ(trimmed_at(13, 12, 40), "");
}

// A table the server refuses, missing or not readable by the operator, is
// told with the server's message; Esc puts the screen back.
TEST_F(TableStructureTest, ATableThatCannotBeReadIsToldWithTheServersMessage) {
  // SECRET has to belong to SYSTEM, so it is created under that logon before SCOTT returns to be
  // refused.
  release_logons();
  log_on("SYSTEM", "MANAGER");
  run("CREATE TABLE SECRET (A NUMBER)");
  release_logons();
  log_on("SCOTT", "TIGER");
  struct Case {
    const char* owner;
    const char* table;
    const char* message;
  };
  const Case cases[] = {
      {"SCOTT", "NO_SUCH", "ORA-00942: table or view does not exist"},
      {"SYSTEM", "SECRET", "ORA-01031: insufficient privileges"},
  };
  for (const Case& c : cases) {
    value::ScreenScope scope;
    value::program_variables().declare("TNAME", value::Value(value::make_array({c.table})));
    value::program_variables().declare("TABL_CREA", value::Value(value::make_array({c.owner})));
    const screen::ScreenImage before = screen::save_screen();
    // No key is queued, so the viewer runs out of script while its message is still displayed.
    EXPECT_THROW(TBL_SHOW(1), screen::ScriptExhausted);
    EXPECT_NE(row_text(24).find(c.message), std::string::npos) << c.table << ": " << row_text(24);
    // The exception left the message drawn; the second call must start from the saved picture for
    // the final comparison to mean anything.
    screen::restore_screen(before);
    keys({kEsc});
    EXPECT_TRUE(TBL_SHOW(1));
    EXPECT_EQ(screen::save_screen().cells(), before.cells()) << c.table;
  }
}

TEST_F(TableStructureTest, UsersPanelViewerTakesTheOwnerFromTheUsersList) {
  value::ScreenScope scope;
  value::Variables& variables = value::program_variables();
  variables.declare("USER_COL", value::Value(value::make_array({"SYSTEM", "SCOTT"})));
  // Entries count from 1, so 2 picks SCOTT, the owner of TWELVE; SYSTEM has no such table.
  variables.declare("TABL_REC", value::Value(2));
  variables.declare("TNAME", value::Value(value::make_array({"TWELVE"})));
  EXPECT_THROW(TABL_SHOW(1), screen::ScriptExhausted);
  EXPECT_EQ(text_at(10, 12, 3), ">C1");
}

}  // namespace
}  // namespace kepla::tables::testing
