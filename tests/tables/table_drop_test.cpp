// Scenarios of the drop action (Del on the tables screen): one's own table,
// another creator's table, and a drop the server refuses.
#include <gtest/gtest.h>

#include <algorithm>

#include "tables/table_drop.h"
#include "tables/tables_fixture.h"
#include "value/text.h"

namespace kepla::tables::testing {
namespace {

using screen::kDel;
using screen::kEnter;
using screen::kEsc;

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

class TableDropTest : public TablesScreenTest {};

// The keys come in two batches so that the confirmation box can be checked while it still waits
// for an answer.
TEST_F(TableDropTest, OwnTableAsksForConfirmation) {
  run("CREATE TABLE ZZ_DROPME(A NUMBER)");
  add_text("Z");
  add_keys({kDel});
  run_script();
  EXPECT_EQ(text_at(16, 11, 20), " Hit Enter to Delete");
  EXPECT_EQ(text_at(17, 12, 20), "   Esc to Ignore    ");
  // The box names the table it drops and its rows, on the rows above.
  EXPECT_EQ(text_at(13, 10, 1), "╔");
  EXPECT_EQ(trimmed_at(14, 12, 20), "SCOTT.ZZ_DROPME");
  EXPECT_EQ(trimmed_at(15, 12, 20), "0 Rows");
  EXPECT_EQ(colour_at(16, 11), "W+/R");

  add_keys({kEnter});
  run_script();
  EXPECT_EQ(trimmed_at(24, 12, 52), "Table Deleted");
  EXPECT_EQ(text_at(24, 64, 16), " .... Hit Esc   ");
  // Asks the engine as well, since the message alone would not prove that the table is gone.
  EXPECT_TRUE(describe("ZZ_DROPME").empty());
}

TEST_F(TableDropTest, DroppedTableLeavesTheListAndTheHighlightGoesToTheLast) {
  run("CREATE TABLE ZZ_DROPME(A NUMBER)");
  run("CREATE TABLE ZZ_KEEP(A NUMBER)");
  add_text("Z");
  // Del opens the box, Enter confirms, and Esc dismisses the message that the drop leaves on row
  // 24.
  add_keys({kDel, kEnter, kEsc});
  run_script();
  const std::vector<std::string> names = listed_names();
  EXPECT_FALSE(contains(names, "ZZ_DROPME"));
  EXPECT_EQ(names.back(), "ZZ_KEEP");
  // The list starts on screen row 3, so n names end on row 3 + n - 1; five names would put the
  // last on row 7.
  EXPECT_EQ(highlighted_row(), 3 + static_cast<int>(names.size()) - 1);
  EXPECT_EQ(trimmed_at(24, 12, 68), "");
  EXPECT_TRUE(describe("ZZ_DROPME").empty());
  EXPECT_EQ(describe("ZZ_KEEP").size(), 1u);
}

// A completed drop moves the highlight to the last entry. DEPT is chosen because it is not last,
// so a highlight that moved by mistake would show.
TEST_F(TableDropTest, EscInTheConfirmationDropsNothingAndKeepsTheHighlight) {
  run("CREATE TABLE ZZ_DROPME(A NUMBER)");
  add_text("D");  // DEPT, not the last entry
  add_keys({kDel});
  run_script();
  EXPECT_EQ(trimmed_at(14, 12, 20), "SCOTT.DEPT");
  EXPECT_EQ(trimmed_at(15, 12, 20), "4 Rows");
  // The row is noted while the box is open and compared after Esc, so the test does not depend on
  // how many tables come before DEPT.
  const int dept = highlighted_row();
  add_keys({kEsc});
  run_script();
  EXPECT_EQ(listed_names().back(), "ZZ_DROPME");
  EXPECT_EQ(highlighted_row(), dept);
  EXPECT_EQ(trimmed_at(dept, 2, 33), "DEPT");
  EXPECT_EQ(describe("DEPT").size(), 3u);
}

// SYSTEM makes the table, then SCOTT logs on again and tries to drop it. The AAA prefix sorts it
// to the top, where the highlight starts, so Del needs no search key first.
TEST_F(TableDropTest, AnotherCreatorsTableIsRefusedAndNothingRuns) {
  release_logons();
  access::O_LOGON("SYSTEM", "MANAGER");
  run("CREATE TABLE AAA_SYSTEM(A NUMBER)");
  release_logons();
  log_on("SCOTT", "TIGER");

  add_keys({kDel});
  run_script();
  EXPECT_EQ(text_at(16, 11, 20), " Not Your Table !   ");
  EXPECT_EQ(text_at(17, 12, 20), "   Hit Escape       ");
  // Enter, the key that confirms a drop of one's own table, must do nothing here but close the
  // box.
  add_keys({kEnter});
  run_script();
  EXPECT_TRUE(contains(listed_names(), "AAA_SYSTEM"));
  EXPECT_EQ(trimmed_at(24, 12, 57), "");
  // A new visit reads the dictionary again: the table is still there.
  run_screen_until_keys_used();
  EXPECT_EQ(listed_names().at(0), "AAA_SYSTEM");
}

// SCOTTISH begins with SCOTT, so a comparison by prefix would take the creator for the user. MINE
// really exists in SCOTT's schema, so such a mistake would drop it and the column count below
// would fail.
TEST_F(TableDropTest, CreatorWhoseNameOnlyBeginsWithTheUserIdIsAnotherUser) {
  value::ScreenScope scope;
  value::Variables& variables = value::program_variables();
  run("CREATE TABLE MINE(A NUMBER)");
  // TABLE_DEL is called directly here, without the tables screen, so the test declares the
  // variables it works on. TNAME and TABL_CREA run in parallel: the same position in both
  // describes one table.
  variables.declare("TNAME", value::Value(value::make_array({"MINE"})));
  variables.declare("TABL_CREA", value::Value(value::make_array({"SCOTTISH"})));
  variables.declare("CREA_ELEM", value::Value(1));
  keys({kEnter});
  EXPECT_EQ(TABLE_DEL(1), 1u);
  EXPECT_EQ(describe("MINE").size(), 1u);
  EXPECT_EQ(variables.at("CREA_ELEM").number(), 1);
}

TEST_F(TableDropTest, RefusedDropShowsTheErrorAndKeepsTheList) {
  value::ScreenScope scope;
  value::Variables& variables = value::program_variables();
  variables.declare("TNAME", value::Value(value::make_array({"NOT_THERE", "OTHER"})));
  variables.declare("TABL_CREA", value::Value(value::make_array({"SCOTT", "SCOTT"})));
  // The call below is given 1, so a different value here shows whether a refused drop changes
  // CREA_ELEM.
  variables.declare("CREA_ELEM", value::Value(2));
  keys({kEnter});
  // The only key confirms the drop. The error message then waits for a key that is not there, and
  // the exception leaves it on the screen to be read.
  EXPECT_THROW(TABLE_DEL(1), screen::ScriptExhausted);
  EXPECT_NE(row_text(24).find("ORA-00942"), std::string::npos) << row_text(24);

  // This time Esc answers the error message, so the call returns and what it left behind can be
  // checked.
  keys({kEnter, kEsc});
  EXPECT_EQ(TABLE_DEL(1), 1u);
  EXPECT_EQ(variables.at("CREA_ELEM").number(), 2);
  EXPECT_EQ(variables.at("TNAME").array()->at(0).text(), "NOT_THERE");
  // The refusal must not linger as the access layer's current error once the user has dismissed
  // it.
  EXPECT_EQ(access::O_ERRNO().number_or_zero(), 0);
}

// Names of every character the embedded engine's names allow ($, #, _,
// digits) go into the statements quoted, as the same names: F4 browses the
// table, Enter shows its structure and Del drops it alone.
TEST_F(TableDropTest, ANameOfEveryAllowedCharacterIsActedOnExactly) {
  run("CREATE TABLE ZZ$#_9(A NUMBER)");
  run("INSERT INTO ZZ$#_9 VALUES (7)");
  // ZZ is the other name cut off at its first special character. A statement that lost the rest
  // would reach this table instead, and the last check would find it gone.
  run("CREATE TABLE ZZ(B NUMBER)");
  add_text("Z");
  add_keys({screen::kDown});  // ZZ$#_9 sorts after ZZ
  run_script();
  ASSERT_EQ(trimmed_at(highlighted_row(), 2, 33), "ZZ$#_9");
  add_keys({screen::kF4});
  run_script();
  EXPECT_EQ(trimmed_at(2, 2, 10), "A");
  EXPECT_EQ(value::trim(text_at(4, 2, 10)), "7");
  // Esc leaves the browse, and Enter on the same entry opens the structure.
  add_keys({kEsc, kEnter});
  run_script();
  EXPECT_EQ(text_at(10, 12, 2), ">A");
  add_keys({kEsc, screen::kDel});
  run_script();
  EXPECT_EQ(trimmed_at(14, 12, 20), "SCOTT.ZZ$#_9");
  // One row was inserted, so the box uses the singular; the empty table above reads 0 Rows.
  EXPECT_EQ(trimmed_at(15, 12, 20), "1 Row");
  add_keys({kEnter});
  run_script();
  EXPECT_EQ(trimmed_at(24, 12, 52), "Table Deleted");
  EXPECT_TRUE(describe("ZZ$#_9").empty());
  EXPECT_EQ(describe("ZZ").size(), 1u);
}

}  // namespace
}  // namespace kepla::tables::testing
