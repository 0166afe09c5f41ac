// The logon dialog against PostgreSQL: a password is sent as it was typed,
// in UTF-8, so a role whose password has letters beyond ASCII logs on, and
// Backspace takes back a whole character; a user id left empty logs on as
// libpq's default user (here PGUSER), and M_USERID becomes that user, as
// the screens compare creators with it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

#include "access/logon.h"
#include "access/state.h"
#include "frame/frame.h"
#include "screen/glyph.h"
#include "screen/keys.h"
#include "shell/logon_dialog.h"
#include "support/postgres_scenario.h"
#include "support/scenario.h"

namespace kepla::shell {
namespace {

class LogonDialogTest : public testing::ScenarioTest {
 protected:
  void SetUp() override {
    ScenarioTest::SetUp();
    frame::SCRDRAW("Main", "N");
  }
  void TearDown() override {
    unsetenv("PGUSER");
    ScenarioTest::TearDown();
  }
  // The keys of a UTF-8 text, one code point each, as a terminal sends them.
  static void type_as_terminal(std::string_view text) {
    for (char32_t c : screen::glyphs_of(text)) keys({static_cast<int>(c)});
  }
};

using LogonDialogOnPostgres = kepla::testing::OnPostgres<LogonDialogTest>;

TEST_F(LogonDialogOnPostgres, APasswordBeyondAsciiLogsOn) {
  ASSERT_TRUE(server_.admin("CREATE ROLE wide LOGIN PASSWORD 'ünïcödé€'"));
  release_logons();
  type("wide");
  keys({screen::kEnter});
  type_as_terminal("ünïcödé€表");
  keys({screen::kBackspace});  // takes back 表, all its bytes
  keys({screen::kEnter});
  EXPECT_EQ(run_logon_dialog(), LogonOutcome::logged_on);
  EXPECT_EQ(access::O_ERRNO().number_or_zero(), 0);
}

TEST_F(LogonDialogOnPostgres, AnEmptyUserIdIsLibpqsDefaultUser) {
  setenv("PGUSER", "scott", 1);
  keys({screen::kEnter});
  type("TIGER");
  keys({screen::kEnter});
  EXPECT_EQ(run_logon_dialog(), LogonOutcome::logged_on);
  EXPECT_NE(access::state().current_logon, nullptr);
  EXPECT_EQ(variable("M_USERID").text(), "SCOTT               ");
}

}  // namespace
}  // namespace kepla::shell
