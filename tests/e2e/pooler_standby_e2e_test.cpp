// KEPLA's main paths end to end in a real terminal through a PgBouncer in
// transaction and in session pooling mode and on a hot standby of the
// throw-away cluster:
// SYSTEM logs on, lists the users and the tables, browses EMP, runs a query
// and a change in the SQL window and leaves. Through the pooler the change
// is made; on the standby the status line says after the logon that the
// database is a read-only standby, and the change is refused with one clear
// message.
#include "kepla_session.h"
#include "support/scratch_server.h"

namespace kepla::e2e {
namespace {

enum class Via { pooler, session_pooler, standby };

struct Route {
  const char* name;
  Via via;
};

class PoolerAndStandbyEndToEnd : public EndToEnd, public ::testing::WithParamInterface<Route> {};

TEST_P(PoolerAndStandbyEndToEnd, SystemListsBrowsesQueriesAndChanges) {
  test_support::ScratchServer server;
  KEPLA_NEED_SERVER(server);
  const bool standby = GetParam().via == Via::standby;
  const std::string uri = standby                                  ? server.standby_uri()
                          : GetParam().via == Via::session_pooler ? server.session_pooler_uri()
                                                                   : server.pooler_uri();
  if (uri.empty()) GTEST_SKIP() << "no " << GetParam().name << " named";
  if (standby) {
    ASSERT_TRUE(server.wait_for_standby()) << server.error();
  }

  KeplaSession kepla(uri);
  ASSERT_TRUE(kepla.started());
  ASSERT_TRUE(kepla.log_on("system", "MANAGER")) << kepla.dump();
  ASSERT_TRUE(kepla.wait_for("╡K E P L A╞", 8)) << kepla.dump();
  if (standby) {
    EXPECT_TRUE(kepla.wait_for("Database is a read-only standby: changes are refused", 24)) << kepla.dump();
  }

  kepla.keys({"Enter"});
  ASSERT_TRUE(kepla.wait_for("┤Users├", 2)) << kepla.dump();
  EXPECT_TRUE(kepla.wait_for("│SCOTT ")) << kepla.dump();
  kepla.keys({"Escape"});
  ASSERT_TRUE(kepla.wait_gone("┤Users├")) << kepla.dump();

  kepla.keys({"Right", "Enter"});
  ASSERT_TRUE(kepla.wait_for("    Tables   ", 2)) << kepla.dump();
  kepla.keys({"Enter"});
  ASSERT_TRUE(kepla.wait_for("┤Tables├", 2)) << kepla.dump();
  ASSERT_TRUE(kepla.wait_for("│EMP ")) << kepla.dump();
  kepla.text("E");
  kepla.keys({"F4"});
  ASSERT_TRUE(kepla.wait_for("SMITH", 4)) << kepla.dump();
  kepla.keys({"Escape"});
  ASSERT_TRUE(kepla.wait_for("Del - Drop Table", 19)) << kepla.dump();
  kepla.keys({"Escape"});
  ASSERT_TRUE(kepla.wait_gone("┤Tables├")) << kepla.dump();

  kepla.keys({"End", "Enter"});
  ASSERT_TRUE(kepla.wait_for("┤SQL├", 2)) << kepla.dump();
  kepla.text("SELECT DNAME, LOC FROM SCOTT.DEPT ORDER BY DEPTNO");
  kepla.keys({"C-w"});
  ASSERT_TRUE(kepla.wait_for("ACCOUNTING     NEW YORK", 4)) << kepla.dump();
  kepla.keys({"Escape"});
  ASSERT_TRUE(kepla.wait_for("┤SQL├", 2)) << kepla.dump();
  kepla.keys({"C-n"});
  kepla.text("INSERT INTO SCOTT.DEPT VALUES (70, 'ROUTED', 'HERE')");
  kepla.keys({"C-w"});
  if (standby) {
    EXPECT_TRUE(kepla.wait_for("ORA-16000: database open for read-only access", 24)) << kepla.dump();
    kepla.keys({"Escape"});  // the message waits for Esc
    ASSERT_TRUE(kepla.wait_gone("ORA-16000", 24)) << kepla.dump();
  } else {
    EXPECT_TRUE(kepla.wait_for("1 rows processed", 24)) << kepla.dump();
    kepla.keys({"F5"});
  }
  ASSERT_TRUE(kepla.leave_and_exit("┤SQL├")) << kepla.dump();
  if (!standby) {
    EXPECT_TRUE(server.admin("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM scott.dept WHERE deptno = 70) "
                             "THEN RAISE 'not committed'; END IF; END $$"))
        << server.error();
  }
}

INSTANTIATE_TEST_SUITE_P(Routes, PoolerAndStandbyEndToEnd,
                         ::testing::Values(Route{"pooler", Via::pooler}, Route{"session_pooler", Via::session_pooler},
                                           Route{"standby", Via::standby}),
                         [](const ::testing::TestParamInfo<Route>& route) { return std::string(route.param.name); });

}  // namespace
}  // namespace kepla::e2e
