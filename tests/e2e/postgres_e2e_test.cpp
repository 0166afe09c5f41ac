// KEPLA on a PostgreSQL server end to end in a real terminal: a role made
// with psql (a password with lower-case letters) logs on, lists the users,
// adds one and takes its rights back, lists the tables and browses EMP.
#include "kepla_session.h"
#include "support/scratch_server.h"

namespace kepla::e2e {
namespace {

using PostgresEndToEnd = EndToEnd;

TEST_F(PostgresEndToEnd, AnExistingRoleAdministersUsersAndBrowsesTables) {
  test_support::ScratchServer server;
  KEPLA_NEED_SERVER(server);
  ASSERT_TRUE(server.admin("CREATE ROLE anna SUPERUSER LOGIN PASSWORD 'Anna-Pw7'")) << server.error();
  KeplaSession kepla(server.uri());
  ASSERT_TRUE(kepla.started());
  ASSERT_TRUE(kepla.log_on("anna", "Anna-Pw7")) << kepla.dump();
  ASSERT_TRUE(kepla.wait_for("╡K E P L A╞", 8)) << kepla.dump();

  // Users: the server's roles with their rights.
  kepla.keys({"Enter"});
  ASSERT_TRUE(kepla.wait_for("┤Users├", 2)) << kepla.dump();
  ASSERT_TRUE(kepla.wait_for("│ANNA ", 3)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("│SCOTT ", 4)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("│SYSTEM ", 5)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("│  √    √   √  │", 4)) << kepla.dump();

  // A user with connect and resource, then its rights taken back.
  kepla.keys({"IC"});
  ASSERT_TRUE(kepla.wait_for("┤Add Users├", 10)) << kepla.dump();
  kepla.text("qa_clerk");
  kepla.keys({"Enter"});
  kepla.text("s3cret");
  kepla.keys({"Enter"});
  kepla.text("r");
  ASSERT_TRUE(kepla.wait_for(" Hit Enter to Accept", 16)) << kepla.dump();
  kepla.keys({"Enter"});
  ASSERT_TRUE(kepla.wait_for(".....User Added.", 24)) << kepla.dump();
  kepla.keys({"Escape"});
  ASSERT_TRUE(kepla.wait_for("User Name:   ", 11)) << kepla.dump();
  kepla.keys({"Escape"});
  ASSERT_TRUE(kepla.wait_for("│QA_CLERK ", 4)) << kepla.dump();
  kepla.keys({"Down"});
  ASSERT_TRUE(kepla.wait_for("No Tables", 14)) << kepla.dump();
  kepla.keys({"DC"});
  ASSERT_TRUE(kepla.wait_for("┤Delete Users├", 10)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("User Name: QA_CLERK", 11)) << kepla.dump();
  kepla.text("c");
  ASSERT_TRUE(kepla.wait_for(" Hit Enter to Accept", 16)) << kepla.dump();
  kepla.keys({"Enter"});
  ASSERT_TRUE(kepla.wait_gone("┤Delete Users├")) << kepla.dump();
  EXPECT_TRUE(kepla.wait_gone("QA_CLERK")) << kepla.dump();

  // Files, Tables: every schema's tables; EMP browsed.
  kepla.keys({"Escape"});
  ASSERT_TRUE(kepla.wait_gone("┤Users├")) << kepla.dump();
  kepla.keys({"Right", "Enter"});
  ASSERT_TRUE(kepla.wait_for("    Tables   ", 2)) << kepla.dump();
  kepla.keys({"Enter"});
  ASSERT_TRUE(kepla.wait_for("┤Tables├", 2)) << kepla.dump();
  ASSERT_TRUE(kepla.wait_for("│EMP ")) << kepla.dump();
  kepla.text("E");
  ASSERT_TRUE(kepla.wait_for("Indexes Exist", 7)) << kepla.dump();
  kepla.keys({"F4"});
  ASSERT_TRUE(kepla.wait_for("SMITH", 4)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("MILLER", 17)) << kepla.dump();
  kepla.keys({"Escape"});
  ASSERT_TRUE(kepla.wait_for("Del - Drop Table", 19)) << kepla.dump();
  ASSERT_TRUE(kepla.leave_and_exit("┤Tables├")) << kepla.dump();
  ASSERT_TRUE(server.admin("DO $$ BEGIN IF (SELECT rolcanlogin FROM pg_roles WHERE rolname = 'qa_clerk') "
                           "THEN RAISE 'still logs in'; END IF; END $$"))
      << server.error();
}

}  // namespace
}  // namespace kepla::e2e
