// The tables screen end to end in a real terminal: SCOTT logs on, opens
// Files and Tables, reads EMP's structure, creates a table of three fields
// and drops it again.
#include "kepla_session.h"

namespace kepla::e2e {
namespace {

using TablesEndToEnd = EndToEnd;

// The waits that later keys depend on are ASSERTs, so a window that does not come ends the test
// there instead of letting the remaining keys go to the wrong place. The EXPECTs check further
// text on a screen already reached. The second argument of a wait is the screen row.
TEST_F(TablesEndToEnd, ScottListsReadsCreatesAndDropsTables) {
  KeplaSession kepla(database());
  ASSERT_TRUE(kepla.started());
  ASSERT_TRUE(kepla.log_on("scott", "tiger")) << kepla.dump();
  ASSERT_TRUE(kepla.wait_for("Files", 0)) << kepla.dump();
  ASSERT_TRUE(kepla.wait_for("╡K E P L A╞", 8)) << kepla.dump();

  // Files, then Tables.
  kepla.keys({"Right", "Enter"});
  ASSERT_TRUE(kepla.wait_for("    Tables   ", 2)) << kepla.dump();
  kepla.keys({"Enter"});
  ASSERT_TRUE(kepla.wait_for("┤Tables├", 2)) << kepla.dump();
  ASSERT_TRUE(kepla.wait_for("│EMP ")) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("│DEPT ")) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("Del - Drop Table", 19)) << kepla.dump();

  // EMP's structure.
  kepla.text("E");
  // The index line is awaited before Enter, so that Enter opens the table the typed letter has
  // reached.
  ASSERT_TRUE(kepla.wait_for("Indexes Exist", 7)) << kepla.dump();
  kepla.keys({"Enter"});
  ASSERT_TRUE(kepla.wait_for("┤Description├", 7)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for(">EMPNO", 10)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("HIREDATE", 14)) << kepla.dump();
  kepla.keys({"Escape"});
  ASSERT_TRUE(kepla.wait_gone("┤Description├")) << kepla.dump();

  // A table of three fields.
  kepla.keys({"IC"});
  ASSERT_TRUE(kepla.wait_for("┤Add Table├", 4)) << kepla.dump();
  kepla.text("e2e_t");
  kepla.keys({"Enter"});
  // The name was typed in lower case and has to come back in upper case.
  ASSERT_TRUE(kepla.wait_for("Table: E2E_T", 5)) << kepla.dump();
  kepla.text("ID");
  kepla.keys({"Enter"});
  kepla.text("N4");
  kepla.keys({"Enter", "Enter"});
  kepla.text("N");
  kepla.text("Name");
  kepla.keys({"Enter"});
  kepla.text("C20");
  kepla.keys({"Enter", "Enter"});
  kepla.text("BORN");
  kepla.keys({"Enter"});
  kepla.text("D");
  kepla.keys({"Enter"});
  // BORN on row 11 shows that the third field is in before Esc ends the entry and brings up the
  // choice of space.
  ASSERT_TRUE(kepla.wait_for("BORN", 11)) << kepla.dump();
  kepla.keys({"Escape"});
  ASSERT_TRUE(kepla.wait_for("┤Space├", 6)) << kepla.dump();
  kepla.keys({"Down", "Enter"});
  ASSERT_TRUE(kepla.wait_for("Hit Enter to Create", 16)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("Space: USERS", 19)) << kepla.dump();
  kepla.keys({"Enter"});
  ASSERT_TRUE(kepla.wait_for("│E2E_T ")) << kepla.dump();
  ASSERT_TRUE(kepla.wait_gone("┤Add Table├")) << kepla.dump();

  // Its structure, as typed.
  kepla.text("E");
  // E2E_T sorts ahead of EMP, '2' coming before 'M', so the same letter now has to stop at the new
  // table. The index line tells the two apart: EMP has indexes, this table has none.
  ASSERT_TRUE(kepla.wait_for("No Indexes on Table", 7)) << kepla.dump();
  kepla.keys({"Enter"});
  ASSERT_TRUE(kepla.wait_for(">ID", 10)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("NAME", 11)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("BORN", 12)) << kepla.dump();
  kepla.keys({"Escape"});
  ASSERT_TRUE(kepla.wait_gone("┤Description├")) << kepla.dump();

  // And dropped again.
  kepla.keys({"DC"});
  ASSERT_TRUE(kepla.wait_for("Hit Enter to Delete", 16)) << kepla.dump();
  kepla.keys({"Enter"});
  ASSERT_TRUE(kepla.wait_for("Table Deleted", 24)) << kepla.dump();
  kepla.keys({"Escape"});
  // Esc takes away the message on row 24 but not the screen, which leave_and_exit still has to
  // leave.
  ASSERT_TRUE(kepla.wait_gone("Table Deleted", 24)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_gone("E2E_T")) << kepla.dump();

  // Back to the main menu and out.
  ASSERT_TRUE(kepla.leave_and_exit("┤Tables├")) << kepla.dump();
}

}  // namespace
}  // namespace kepla::e2e
