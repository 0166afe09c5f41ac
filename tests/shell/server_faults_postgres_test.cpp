// The program on PostgreSQL when the server stops, restarts or stalls under
// a listing session (the Users list) and a browsing session (the row
// browser): the first read that fails shows the server's ORA-03113 once,
// no list shows itself empty for it, and the main menu then offers a new
// logon to the same database or the end. A view dropped by another
// session while it is browsed: ORA-00942 once, and the grid closes.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "browse/row_browser.h"
#include "frame/frame.h"
#include "screen/headless/headless_backend.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "shell/main_menu.h"
#include "support/postgres_scenario.h"
#include "support/scenario.h"
#include "support/server_faults.h"

namespace kepla::shell {
namespace {

using namespace screen;
using test_support::ServerFaults;

class MainScreen : public testing::ScenarioTest {
 protected:
  void SetUp() override {
    ScenarioTest::SetUp();
    log_on("SYSTEM", "MANAGER");
    frame::SCRDRAW("Main");
    variable("KEP_SCR") = value::Value(save_screen().to_text());
  }
};

class ServerFaultsOnPostgres : public testing::OnPostgres<MainScreen> {
 protected:
  void SetUp() override {
    OnPostgres<MainScreen>::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(faults_.available()) << faults_.error();
  }
  // Keeps row 24 as the script reaches this point.
  void see_status(std::string& seen) {
    push_action([&seen] { seen = row_text(24); });
  }
  ServerFaults faults_{server_};
};

struct Fault {
  const char* name;
  std::function<bool(ServerFaults&)> make;
  bool started_again;  // false: the server is started before the new logon
};

const Fault kFaults[] = {
    {"restart", [](ServerFaults& f) { return f.restart(); }, true},
    {"stop", [](ServerFaults& f) { return f.stop(); }, false},
};

TEST_F(ServerFaultsOnPostgres, AListingSessionShowsTheLostServerAndOffersANewLogon) {
  for (const Fault& fault : kFaults) {
    std::string error, offer, relisted;
    bool made = false;
    push_keys({kEnter});  // the Users list, read
    push_action([&] { made = fault.make(faults_); });
    push_keys({kEsc, kEnter});  // back to the menu, and the Users list again
    see_status(error);
    push_keys({kEsc});
    push_action([&] { offer = row_text(16) + row_text(17); });
    if (!fault.started_again) push_action([&] { faults_.start(); });
    push_keys({kEnter, kEnter});  // the logon box, its user id kept
    push_text("MANAGER");
    push_keys({kEnter, kEnter});  // logged on again, and the Users list
    EXPECT_THROW(main_menu(), ScriptExhausted) << fault.name;
    EXPECT_TRUE(made) << fault.name;
    EXPECT_NE(error.find("ORA-03113"), std::string::npos) << fault.name << ": " << error;
    EXPECT_NE(offer.find("Enter: Log On Again"), std::string::npos) << fault.name << ": " << offer;
    EXPECT_NE(offer.find("Esc: Leave KEPLA"), std::string::npos) << fault.name << ": " << offer;
    EXPECT_EQ(listed_names(), (std::vector<std::string>{"SCOTT", "SYSTEM"})) << fault.name;
  }
}

// A form whose check meets the lost server tells it, and not as a refusal
// of what was typed ("User Already Exists").
TEST_F(ServerFaultsOnPostgres, AFormShowsTheLostServerAndNoFalseRefusal) {
  std::string error, next;
  push_keys({kEnter});  // the Users list, read
  push_action([&] { faults_.restart(); });
  push_keys({kIns});
  push_text("NEWBIE");
  push_keys({kEnter});
  see_status(error);
  push_keys({kEsc});
  see_status(next);
  EXPECT_THROW(main_menu(), ScriptExhausted);
  EXPECT_NE(error.find("ORA-03113"), std::string::npos) << error;
  EXPECT_EQ(next.find("Already"), std::string::npos) << next;
}

TEST_F(ServerFaultsOnPostgres, ABrowsingSessionShowsTheLostServerOnceAndLeavesTheGrid) {
  ASSERT_TRUE(server_.admin("CREATE TABLE scott.big AS SELECT g AS n FROM generate_series(1, 1000) g; "
                            "ALTER TABLE scott.big OWNER TO scott"));
  for (const Fault& fault : kFaults) {
    std::string error, after, offer;
    push_action([&] { fault.make(faults_); });
    push_keys({kPgDn});
    see_status(error);
    push_keys({kEsc});
    push_action([&] { offer = row_text(16) + row_text(17); });
    if (!fault.started_again) push_action([&] { faults_.start(); });
    push_keys({kEnter, kEnter});
    push_text("MANAGER");
    push_keys({kEnter});
    see_status(after);
    bool browsed = false;
    EXPECT_THROW(
        {
          browsed = browse::TV_BROWSE("SCOTT.BIG", 1, 1, 21, 79);
          main_menu();
        },
        ScriptExhausted)
        << fault.name;
    EXPECT_TRUE(browsed) << fault.name;
    EXPECT_NE(error.find("ORA-03113"), std::string::npos) << fault.name << ": " << error;
    EXPECT_NE(offer.find("Enter: Log On Again"), std::string::npos) << fault.name << ": " << offer;
    EXPECT_EQ(after.find("ORA-"), std::string::npos) << fault.name << ": " << after;
  }
}

TEST_F(ServerFaultsOnPostgres, AStalledServerIsGivenUpWhenItAnswersNoCancel) {
  ASSERT_TRUE(server_.admin("CREATE TABLE scott.big AS SELECT g AS n FROM generate_series(1, 1000) g; "
                            "ALTER TABLE scott.big OWNER TO scott"));
  std::string error;
  bool paused = false;
  push_action([&] { paused = faults_.pause_backend("system"); });
  // PgDn waits on the paused backend; Esc cancels, which it never answers.
  push_keys({kPgDn, kEsc});
  see_status(error);
  push_action([&] { faults_.resume(); });
  push_keys({kEsc});
  EXPECT_THROW(
      {
        browse::TV_BROWSE("SCOTT.BIG", 1, 1, 21, 79);
        main_menu();
      },
      ScriptExhausted);
  EXPECT_TRUE(paused);
  EXPECT_NE(error.find("ORA-03113"), std::string::npos) << error;
  EXPECT_NE((row_text(16) + row_text(17)).find("Enter: Log On Again"), std::string::npos);
}

// Esc while the browser waits on the server: the count of a view whose rows
// after the first 500 take 50 ms each (25 seconds in all) is cancelled, and
// ORA-01013 is told; the logon goes on.
TEST_F(ServerFaultsOnPostgres, EscCancelsTheBrowsersWaitOnTheServer) {
  ASSERT_TRUE(server_.admin("CREATE TABLE scott.big AS SELECT g AS n FROM generate_series(1, 1000) g; "
                            "CREATE VIEW scott.slow AS SELECT n FROM scott.big "
                            "WHERE n <= 500 OR pg_sleep(0.05) IS NOT NULL; "
                            "ALTER TABLE scott.big OWNER TO scott; ALTER VIEW scott.slow OWNER TO scott"));
  std::string error;
  push_keys({kEsc});
  see_status(error);
  push_keys({kEsc});
  const auto start = std::chrono::steady_clock::now();
  bool browsed = true;
  EXPECT_THROW(
      {
        browsed = browse::TV_BROWSE("SCOTT.SLOW", 1, 1, 21, 79);
        main_menu();
      },
      ScriptExhausted);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(12));
  EXPECT_FALSE(browsed);
  EXPECT_NE(error.find("ORA-01013"), std::string::npos) << error;
  EXPECT_EQ(text_at(0, 0, 16), "     Users      ");  // the menu, no new logon asked
}

// A browsed view is held: another session's DROP waits until the browser is
// left (here it gives up after its lock timeout) while the grid goes on
// reading; once the browser is left the DROP goes through.
TEST_F(ServerFaultsOnPostgres, AViewBrowsedIsHeldAgainstAnotherSessionsDrop) {
  ASSERT_TRUE(server_.admin("CREATE TABLE scott.big AS SELECT g AS n FROM generate_series(1, 1000) g; "
                            "CREATE VIEW scott.bigv AS SELECT n FROM scott.big; "
                            "ALTER TABLE scott.big OWNER TO scott; ALTER VIEW scott.bigv OWNER TO scott"));
  std::string error;
  bool dropped = false;
  push_action([&] { dropped = server_.admin("SET lock_timeout = '1s'; DROP VIEW scott.bigv"); });
  // Past the first chunk of 200 rows.
  for (int page = 0; page < 15; ++page) push_keys({kPgDn});
  see_status(error);
  push_keys({kEsc});
  bool browsed = false;
  EXPECT_THROW(
      {
        browsed = browse::TV_BROWSE("SCOTT.BIGV", 1, 1, 21, 79);
        main_menu();
      },
      ScriptExhausted);
  EXPECT_FALSE(dropped) << "the DROP waited for the browser";
  EXPECT_TRUE(browsed);
  EXPECT_EQ(error.find("ORA-"), std::string::npos) << error;
  EXPECT_TRUE(server_.admin("SET lock_timeout = '5s'; DROP VIEW scott.bigv")) << server_.error();
}

}  // namespace
}  // namespace kepla::shell
