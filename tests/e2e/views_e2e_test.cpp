// The views screen end to end in a real terminal: SCOTT logs on, reads the
// text of SALES_STAFF and browses its rows, creates a view from a typed
// query and drops it again.
#include "kepla_session.h"

namespace kepla::e2e {
namespace {

using ViewsEndToEnd = EndToEnd;

TEST_F(ViewsEndToEnd, ScottReadsBrowsesCreatesAndDropsViews) {
  KeplaSession kepla(database());
  ASSERT_TRUE(kepla.started());
  ASSERT_TRUE(kepla.log_on("scott", "tiger")) << kepla.dump();
  ASSERT_TRUE(kepla.wait_for("╡K E P L A╞", 8)) << kepla.dump();

  // Files, then Views.
  kepla.keys({"Right", "Enter"});
  ASSERT_TRUE(kepla.wait_for("    Views    ", 3)) << kepla.dump();
  kepla.keys({"Down", "Enter"});
  ASSERT_TRUE(kepla.wait_for("┤Views├", 2)) << kepla.dump();
  ASSERT_TRUE(kepla.wait_for("│SALES_STAFF ", 3)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("│ SCOTT ", 3)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("F4  - Browse", 17)) << kepla.dump();

  // Its text, left with Esc.
  kepla.keys({"Right"});
  ASSERT_TRUE(kepla.wait_for("│SELECT EMPNO, ENAME, JOB, SAL,", 7)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("ORDER BY EMPNO", 9)) << kepla.dump();
  kepla.keys({"Escape"});

  // Its rows: the salesmen of department 30.
  kepla.keys({"F4"});
  ASSERT_TRUE(kepla.wait_for("ALLEN")) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("ENAME", 2)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("TURNER")) << kepla.dump();
  EXPECT_TRUE(kepla.wait_gone("┤Views├")) << kepla.dump();
  kepla.keys({"Escape"});
  ASSERT_TRUE(kepla.wait_for("┤Views├", 2)) << kepla.dump();
  ASSERT_TRUE(kepla.wait_gone("ALLEN")) << kepla.dump();

  // A view from a typed query, saved with Ctrl+W.
  kepla.keys({"IC"});
  ASSERT_TRUE(kepla.wait_for("┤Add View├", 4)) << kepla.dump();
  kepla.text("dept_names");
  kepla.keys({"Enter"});
  kepla.text("SELECT DNAME FROM DEPT");
  ASSERT_TRUE(kepla.wait_for("│SELECT DNAME FROM DEPT", 7)) << kepla.dump();
  kepla.keys({"C-w"});
  ASSERT_TRUE(kepla.wait_gone("┤Add View├")) << kepla.dump();
  ASSERT_TRUE(kepla.wait_for("│DEPT_NAMES ", 3)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("│SALES_STAFF ", 4)) << kepla.dump();

  // The new view is highlighted: its text and rows.
  kepla.keys({"Right"});
  ASSERT_TRUE(kepla.wait_for("│SELECT DNAME FROM DEPT ", 7)) << kepla.dump();
  kepla.keys({"Escape"});
  kepla.keys({"F4"});
  ASSERT_TRUE(kepla.wait_for("ACCOUNTING")) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("OPERATIONS")) << kepla.dump();
  kepla.keys({"Escape"});
  ASSERT_TRUE(kepla.wait_for("┤Views├", 2)) << kepla.dump();

  // Dropped again.
  kepla.keys({"DC"});
  ASSERT_TRUE(kepla.wait_for(" Hit Enter to Delete", 16)) << kepla.dump();
  kepla.keys({"Enter"});
  ASSERT_TRUE(kepla.wait_for("View Deleted", 24)) << kepla.dump();
  kepla.keys({"Escape"});
  ASSERT_TRUE(kepla.wait_gone("View Deleted", 24)) << kepla.dump();
  ASSERT_TRUE(kepla.wait_gone("DEPT_NAMES")) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("│SALES_STAFF ", 3)) << kepla.dump();

  // Back to the main menu and out.
  ASSERT_TRUE(kepla.leave_and_exit("┤Views├")) << kepla.dump();
}

}  // namespace
}  // namespace kepla::e2e
