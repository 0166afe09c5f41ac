// Scenarios of the Definitions screen on the headless backend against real
// engines: the spaces the catalog names with owner, location and size, the
// tables of the highlighted one browsed from the Tables box, a space made
// and dropped by the DBA, a space that holds a table kept with the server's
// reason, and a user who is no DBA refused. On the embedded engine and on
// the throw-away PostgreSQL cluster (where a space is a directory of the
// server's).
#include "spaces/definitions_screen.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "screen/headless/headless_backend.h"
#include "screen/keys.h"
#include "support/postgres_scenario.h"
#include "support/scenario.h"

namespace kepla::spaces {
namespace {

using screen::kDel;
using screen::kDown;
using screen::kEnter;
using screen::kEsc;
using screen::kIns;
using screen::kRight;

class DefinitionsScreen : public testing::ScenarioTest {
 protected:
  static void run_screen() { EXPECT_THROW(definitions_screen(), screen::ScriptExhausted); }

  // Ins, then the form's two fields.
  static void create_keys(std::string_view name, std::string_view location) {
    keys({kIns});
    type(name);
    keys({kEnter});
    type(location);
    keys({kEnter});
  }

  // The directory a new space may take: none on the embedded engine.
  virtual std::string new_location() { return ""; }
};

TEST_F(DefinitionsScreen, ListsTheSpacesAndBrowsesATableOfOne) {
  log_on("SCOTT", "TIGER");
  run_screen();
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"SYSTEM", "USERS"}));
  EXPECT_EQ(trimmed_at(3, 42, 33), "SYSTEM");  // the owner
  EXPECT_EQ(trimmed_at(17, 19, 16), "→   - Tables");
  keys({kDown, kRight});
  run_screen();
  EXPECT_EQ(trimmed_at(15, 41, 33), "SCOTT.BONUS");
  EXPECT_EQ(trimmed_at(17, 41, 33), "SCOTT.EMP");
  keys({kDown, kRight, kDown, kDown, kEnter});  // EMP browsed
  run_screen();
  EXPECT_NE(row_text(4).find("SMITH"), std::string::npos) << row_text(4);
}

TEST_F(DefinitionsScreen, TheDbaMakesAndDropsASpaceAndOneThatHoldsATableStays) {
  log_on("SYSTEM", "MANAGER");
  create_keys("extra", new_location());
  run_screen();
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"EXTRA", "SYSTEM", "USERS"}));
  keys({kDel, kEnter});
  run_screen();
  EXPECT_EQ(trimmed_at(24, 12, 52), "Space Deleted");
  run_screen();
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"SYSTEM", "USERS"}));
  keys({kDown, kDel, kEnter});  // USERS holds the demo's tables
  run_screen();
  EXPECT_NE(row_text(24).find("ORA-01549"), std::string::npos) << row_text(24);
}

TEST_F(DefinitionsScreen, AUserWhoIsNoDbaIsRefused) {
  log_on("SCOTT", "TIGER");
  create_keys("mine", new_location());
  run_screen();
  EXPECT_NE(row_text(24).find("ORA-01031"), std::string::npos) << row_text(24);
  keys({kDel, kEnter});
  run_screen();
  EXPECT_NE(row_text(24).find("ORA-01031"), std::string::npos) << row_text(24);
}

// On PostgreSQL: PG_DEFAULT and USERS (the cluster's and the test
// command's), a new space in a directory of the server's system user.
class DefinitionsScreenOnPostgres : public kepla::testing::OnPostgres<DefinitionsScreen> {
 protected:
  std::string new_location() override {
    // Beside the server's log (the cluster's own directory).
    const char* log = std::getenv("KEPLA_TEST_POSTGRES_LOG");
    if (log == nullptr) return "/nonexistent";
    const std::filesystem::path directory = std::filesystem::path(log).parent_path() / "space-extra";
    std::filesystem::remove_all(directory);
    std::filesystem::create_directory(directory);
    if (getuid() == 0) {
      if (const passwd* server = getpwnam("postgres")) {
        if (chown(directory.c_str(), server->pw_uid, server->pw_gid) != 0) return "/nonexistent";
      }
    }
    return directory.string();
  }
};

TEST_F(DefinitionsScreenOnPostgres, ListsTheTablespacesWithOwnerLocationAndSize) {
  log_on("SYSTEM", "MANAGER");
  run_screen();
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"PG_DEFAULT", "USERS"}));
  EXPECT_EQ(trimmed_at(3, 42, 33), "SYSTEM");
  EXPECT_NE(trimmed_at(11, 42, 33).find(" bytes"), std::string::npos) << row_text(11);
  keys({kDown});
  run_screen();
  EXPECT_NE(trimmed_at(7, 42, 33).find("users"), std::string::npos) << row_text(7);
  keys({kDown, kRight});
  run_screen();
  std::string tables;
  for (int row = 15; row <= 20; ++row) tables += trimmed_at(row, 41, 33) + " ";
  EXPECT_NE(tables.find("SCOTT.BONUS SCOTT.DEPT SCOTT.EMP SCOTT.SALGRADE"), std::string::npos) << tables;
}

TEST_F(DefinitionsScreenOnPostgres, TheSuperuserMakesAndDropsATablespace) {
  log_on("SYSTEM", "MANAGER");
  create_keys("extra", new_location());
  run_screen();
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"EXTRA", "PG_DEFAULT", "USERS"}));
  keys({kDel, kEnter});
  run_screen();
  EXPECT_EQ(trimmed_at(24, 12, 52), "Space Deleted");
  create_keys("nowhere", "/nonexistent/kepla");
  run_screen();
  EXPECT_NE(row_text(24).find("ORA-01119"), std::string::npos) << row_text(24);
}

TEST_F(DefinitionsScreenOnPostgres, ARoleThatIsNoSuperuserIsRefused) {
  log_on("SCOTT", "TIGER");
  create_keys("mine", new_location());
  run_screen();
  EXPECT_NE(row_text(24).find("ORA-01031"), std::string::npos) << row_text(24);
}

}  // namespace
}  // namespace kepla::spaces
