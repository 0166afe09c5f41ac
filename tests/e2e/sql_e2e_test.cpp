// The SQL window end to end in a real terminal: SCOTT opens it from the
// fourth bar item, runs a query and reads its rows in the grid, comes back
// to the text, runs a change, rolls it back, recalls the query and leaves;
// then a synonym made there is listed on the Synonyms screen; and the
// history of one run of the program is there in the next.
#include "kepla_session.h"

namespace kepla::e2e {
namespace {

using SqlEndToEnd = EndToEnd;

TEST_F(SqlEndToEnd, ScottRunsAQueryAndAChangeAndListsASynonym) {
  KeplaSession kepla(database());
  ASSERT_TRUE(kepla.started());
  ASSERT_TRUE(kepla.log_on("scott", "tiger")) << kepla.dump();
  ASSERT_TRUE(kepla.wait_for("╡K E P L A╞", 8)) << kepla.dump();
  ASSERT_TRUE(kepla.wait_for("      SQL       ", 0)) << kepla.dump();

  kepla.keys({"End", "Enter"});
  ASSERT_TRUE(kepla.wait_for("┤SQL├", 2)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("Ctrl+W - Run", 18)) << kepla.dump();
  kepla.text("SELECT DNAME, LOC FROM DEPT ORDER BY DEPTNO");
  kepla.keys({"C-w"});
  ASSERT_TRUE(kepla.wait_for("DNAME", 2)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("ACCOUNTING     NEW YORK", 4)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("OPERATIONS     BOSTON", 7)) << kepla.dump();
  kepla.keys({"Escape"});
  ASSERT_TRUE(kepla.wait_for("┤SQL├", 2)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("SELECT DNAME, LOC FROM DEPT ORDER BY DEPTNO", 3)) << kepla.dump();

  // A change, in a new editor, and its rollback.
  kepla.keys({"C-n"});
  ASSERT_TRUE(kepla.wait_gone("SELECT DNAME", 3)) << kepla.dump();
  kepla.text("DELETE FROM EMP WHERE DEPTNO = 30");
  kepla.keys({"C-w"});
  ASSERT_TRUE(kepla.wait_for("6 rows processed", 24)) << kepla.dump();
  kepla.keys({"F6"});
  ASSERT_TRUE(kepla.wait_for("Work rolled back", 24)) << kepla.dump();

  // The query comes back with Ctrl+P, twice.
  kepla.keys({"C-p", "C-p"});
  ASSERT_TRUE(kepla.wait_for("SELECT DNAME, LOC FROM DEPT", 3)) << kepla.dump();
  // Forward again to the change being edited, then a new statement.
  kepla.keys({"C-n", "C-n"});
  ASSERT_TRUE(kepla.wait_for("DELETE FROM EMP WHERE DEPTNO = 30", 3)) << kepla.dump();
  kepla.keys({"C-n"});
  ASSERT_TRUE(kepla.wait_gone("DELETE FROM EMP", 3)) << kepla.dump();
  kepla.text("CREATE SYNONYM PLACES FOR DEPT");
  kepla.keys({"C-w"});
  ASSERT_TRUE(kepla.wait_for("Statement processed", 24)) << kepla.dump();
  kepla.keys({"Escape"});
  ASSERT_TRUE(kepla.wait_gone("┤SQL├")) << kepla.dump();

  // Files, then Synonyms.
  kepla.keys({"Home", "Right", "Enter", "Down", "Down", "Enter"});
  ASSERT_TRUE(kepla.wait_for("┤Synonyms├", 2)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("│PLACES ", 3)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("SCOTT.DEPT", 7)) << kepla.dump();
  ASSERT_TRUE(kepla.leave_and_exit("┤Synonyms├")) << kepla.dump();
}

// What SCOTT typed and ran is there in the next run of the program: Ctrl+P
// brings back the last statement, F7 finds the other by a text it holds,
// and it runs again exactly as typed (a colon and a quoted name in it).
TEST_F(SqlEndToEnd, TheHistoryLastsIntoTheNextRunAndF7FindsInIt) {
  const TestDirectory state;
  const std::string query = "SELECT 'a:b' || \"DNAME\" FROM DEPT WHERE DEPTNO = 10;";
  {
    KeplaSession kepla(database(), {}, state.path());
    ASSERT_TRUE(kepla.started());
    ASSERT_TRUE(kepla.log_on("scott", "tiger")) << kepla.dump();
    ASSERT_TRUE(kepla.wait_for("      SQL       ", 0)) << kepla.dump();
    kepla.keys({"End", "Enter"});
    ASSERT_TRUE(kepla.wait_for("┤SQL├", 2)) << kepla.dump();
    kepla.text(query);
    kepla.keys({"C-w"});
    ASSERT_TRUE(kepla.wait_for("a:bACCOUNTING", 4)) << kepla.dump();
    kepla.keys({"Escape", "C-n"});
    ASSERT_TRUE(kepla.wait_gone("a:b", 3)) << kepla.dump();
    kepla.text("UPDATE DEPT SET LOC = LOC WHERE 1 = 0");
    kepla.keys({"C-w"});
    ASSERT_TRUE(kepla.wait_for("0 rows processed", 24)) << kepla.dump();
    ASSERT_TRUE(kepla.leave_and_exit("┤SQL├")) << kepla.dump();
  }
  KeplaSession kepla(database(), {}, state.path());
  ASSERT_TRUE(kepla.started());
  ASSERT_TRUE(kepla.log_on("scott", "tiger")) << kepla.dump();
  ASSERT_TRUE(kepla.wait_for("      SQL       ", 0)) << kepla.dump();
  kepla.keys({"End", "Enter"});
  ASSERT_TRUE(kepla.wait_for("F7 - Find", 18)) << kepla.dump();
  kepla.keys({"C-p"});
  ASSERT_TRUE(kepla.wait_for("UPDATE DEPT SET LOC = LOC WHERE 1 = 0", 3)) << kepla.dump();
  kepla.keys({"F7"});
  ASSERT_TRUE(kepla.wait_for("┤Find in history├", 6)) << kepla.dump();
  kepla.text("A:B");
  kepla.keys({"Enter"});
  ASSERT_TRUE(kepla.wait_for(query, 3)) << kepla.dump();
  kepla.keys({"C-w"});
  ASSERT_TRUE(kepla.wait_for("a:bACCOUNTING", 4)) << kepla.dump();
  kepla.keys({"Escape"});
  ASSERT_TRUE(kepla.wait_for("┤SQL├", 2)) << kepla.dump();
  ASSERT_TRUE(kepla.leave_and_exit("┤SQL├")) << kepla.dump();
}

}  // namespace
}  // namespace kepla::e2e
