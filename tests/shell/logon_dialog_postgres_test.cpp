// The logon dialog on PostgreSQL: a user id left empty logs on as libpq's
// default user (here PGUSER), and M_USERID becomes that user, as the
// screens compare creators with it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "access/state.h"
#include "frame/frame.h"
#include "screen/keys.h"
#include "shell/logon_dialog.h"
#include "support/postgres_scenario.h"
#include "support/scenario.h"

namespace kepla::shell {
namespace {

using namespace screen;

class LogonDialogOnPostgres : public testing::OnPostgres<testing::ScenarioTest> {
 protected:
  void SetUp() override {
    OnPostgres::SetUp();
    frame::SCRDRAW("Main", "N");
  }
  void TearDown() override {
    unsetenv("PGUSER");
    OnPostgres::TearDown();
  }
};

TEST_F(LogonDialogOnPostgres, AnEmptyUserIdIsLibpqsDefaultUser) {
  setenv("PGUSER", "scott", 1);
  keys({kEnter});
  type("TIGER");
  keys({kEnter});
  EXPECT_EQ(run_logon_dialog(), LogonOutcome::logged_on);
  EXPECT_NE(access::state().current_logon, nullptr);
  EXPECT_EQ(variable("M_USERID").text(), "SCOTT               ");
}

}  // namespace
}  // namespace kepla::shell
