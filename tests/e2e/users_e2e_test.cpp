// The users screen end to end in a real terminal: SYSTEM logs on, reads the
// users and their rights, looks at SCOTT's tables, adds a user with resource
// rights and drops it again; the dropped user then cannot log on.
#include "kepla_session.h"

namespace kepla::e2e {
namespace {

using UsersEndToEnd = EndToEnd;

TEST_F(UsersEndToEnd, SystemListsAddsAndDropsAUserWhoThenCannotLogOn) {
  {
    KeplaSession kepla(database());
    ASSERT_TRUE(kepla.started());
    ASSERT_TRUE(kepla.log_on("system", "manager")) << kepla.dump();
    ASSERT_TRUE(kepla.wait_for("╡K E P L A╞", 8)) << kepla.dump();

    // Users: SCOTT first, with connect and resource.
    kepla.keys({"Enter"});
    ASSERT_TRUE(kepla.wait_for("┤Users├", 2)) << kepla.dump();
    ASSERT_TRUE(kepla.wait_for("│SCOTT ", 3)) << kepla.dump();
    EXPECT_TRUE(kepla.wait_for("│SYSTEM ", 4)) << kepla.dump();
    EXPECT_TRUE(kepla.wait_for("│Conn  Res Dba │", 3)) << kepla.dump();
    EXPECT_TRUE(kepla.wait_for("│  √    √      │", 4)) << kepla.dump();
    EXPECT_TRUE(kepla.wait_for("Tables Exist", 14)) << kepla.dump();
    EXPECT_TRUE(kepla.wait_for("Ins - Add User", 18)) << kepla.dump();

    // SCOTT's tables, then back to the user list.
    kepla.keys({"Right"});
    ASSERT_TRUE(kepla.wait_for("│EMP ", 11)) << kepla.dump();
    EXPECT_TRUE(kepla.wait_for("│DEPT ", 10)) << kepla.dump();
    EXPECT_TRUE(kepla.wait_for("<cr> - See Struc", 18)) << kepla.dump();
    kepla.keys({"Escape"});
    ASSERT_TRUE(kepla.wait_for("Ins - Add User", 18)) << kepla.dump();

    // SYSTEM has all three rights.
    kepla.keys({"Down"});
    ASSERT_TRUE(kepla.wait_for("│  √    √   √  │", 4)) << kepla.dump();

    // A user with connect and resource.
    kepla.keys({"IC"});
    ASSERT_TRUE(kepla.wait_for("┤Add Users├", 10)) << kepla.dump();
    kepla.text("qa_clerk");
    kepla.keys({"Enter"});
    kepla.text("s3cret");
    kepla.keys({"Enter"});
    ASSERT_TRUE(kepla.wait_for("Password : ******", 12)) << kepla.dump();
    kepla.text("r");
    ASSERT_TRUE(kepla.wait_for(" Hit Enter to Accept", 16)) << kepla.dump();
    EXPECT_TRUE(kepla.wait_for("User Name: QA_CLERK", 11)) << kepla.dump();
    EXPECT_EQ(kepla.dump().find("s3cret"), std::string::npos) << kepla.dump();
    kepla.keys({"Enter"});
    ASSERT_TRUE(kepla.wait_for(".....User Added.", 24)) << kepla.dump();
    kepla.keys({"Escape"});
    ASSERT_TRUE(kepla.wait_gone(".....User Added.", 24)) << kepla.dump();
    ASSERT_TRUE(kepla.wait_for("User Name:   ", 11)) << kepla.dump();

    // An empty name leaves the form; the new user is listed in its place.
    kepla.keys({"Escape"});
    ASSERT_TRUE(kepla.wait_gone("┤Add Users├")) << kepla.dump();
    ASSERT_TRUE(kepla.wait_for("│QA_CLERK ", 3)) << kepla.dump();
    EXPECT_TRUE(kepla.wait_for("│SCOTT ", 4)) << kepla.dump();
    EXPECT_TRUE(kepla.wait_for("│SYSTEM ", 5)) << kepla.dump();

    // Dropped with all its rights.
    kepla.keys({"Up"});
    ASSERT_TRUE(kepla.wait_for("No Tables", 14)) << kepla.dump();
    kepla.keys({"DC"});
    ASSERT_TRUE(kepla.wait_for("┤Delete Users├", 10)) << kepla.dump();
    EXPECT_TRUE(kepla.wait_for("User Name: QA_CLERK", 11)) << kepla.dump();
    kepla.text("c");
    ASSERT_TRUE(kepla.wait_for(" Hit Enter to Accept", 16)) << kepla.dump();
    kepla.keys({"Enter"});
    ASSERT_TRUE(kepla.wait_gone("┤Delete Users├")) << kepla.dump();
    ASSERT_TRUE(kepla.wait_for("│SCOTT ", 3)) << kepla.dump();
    EXPECT_TRUE(kepla.wait_gone("QA_CLERK")) << kepla.dump();

    // Out of the screen and the program.
    ASSERT_TRUE(kepla.leave_and_exit("┤Users├")) << kepla.dump();
  }

  KeplaSession dropped(database());
  ASSERT_TRUE(dropped.started());
  ASSERT_TRUE(dropped.log_on("qa_clerk", "s3cret")) << dropped.dump();
  ASSERT_TRUE(dropped.wait_for(" .... Hit Esc", 24)) << dropped.dump();
  const std::string status = dropped.screen().at(24);
  EXPECT_TRUE(status.find("ORA-01045") != std::string::npos ||
              status.find("ORA-01017") != std::string::npos)
      << dropped.dump();
  dropped.keys({"Escape"});
  ASSERT_TRUE(dropped.wait_for("Main│Status:", 24)) << dropped.dump();
  EXPECT_TRUE(dropped.wait_for("┤LOGIN├", 10)) << dropped.dump();
}

}  // namespace
}  // namespace kepla::e2e
