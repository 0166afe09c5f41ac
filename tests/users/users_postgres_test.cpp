// The users screen against PostgreSQL: roles made with psql listed with
// their rights, a user added and its rights taken back through the forms,
// as the server then has them; a CONNECT-only role logs on and works from
// the default catalog.
#include <gtest/gtest.h>

#include <algorithm>

#include "access/fetch.h"
#include "catalog/catalog_table.h"
#include "support/postgres_scenario.h"
#include "users/users_fixture.h"

namespace kepla::users::testing {
namespace {

using screen::kDel;
using screen::kEnter;
using screen::kEsc;
using screen::kIns;

using UsersOnPostgres = kepla::testing::OnPostgres<UsersScreenTest>;

TEST_F(UsersOnPostgres, ListsTheServersRolesWithTheirRights) {
  ASSERT_TRUE(server_.admin("CREATE ROLE anna LOGIN PASSWORD 'x'; CREATE SCHEMA anna AUTHORIZATION anna; "
                            "CREATE ROLE boss SUPERUSER LOGIN; CREATE ROLE grp NOLOGIN"));
  run_screen_until_keys_used();
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"ANNA", "BOSS", "SCOTT", "SYSTEM"}));
  EXPECT_EQ(rights_marks(), "√√ ");  // ANNA: LOGIN, and CREATE in her schema
  EXPECT_EQ(text_at(14, 50, 9), "No Tables");
  keys({screen::kDown});
  run_screen_until_keys_used();
  EXPECT_EQ(rights_marks(), "√√√");  // BOSS: a superuser
  keys({screen::kDown, screen::kDown});
  run_screen_until_keys_used();
  EXPECT_EQ(text_at(14, 51, 12), "Tables Exist");  // SCOTT
}

TEST_F(UsersOnPostgres, ACatalogEntryNamingAMissingObjectIsNamedWhenTheScreenOpens) {
  expect_missing_catalog_objects_named();
}

TEST_F(UsersOnPostgres, AddsAUserAndTakesItsRightsBack) {
  add_keys({kIns});
  add_text("newbie");
  add_keys({kEnter});
  add_text("secret1");
  add_keys({kEnter});
  add_text("R");
  add_keys({kEnter});
  run_script();
  EXPECT_EQ(trimmed_at(24, 12, 52), ".....User Added.");
  add_keys({kEsc, kEsc});
  run_script();
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"NEWBIE", "SCOTT", "SYSTEM"}));
  EXPECT_EQ(rights_marks(), "√√ ");
  // The server has the password as it was typed, and no other.
  EXPECT_EQ(rights_of("NEWBIE", "secret1"), (Rights{true, true, false}));
  EXPECT_FALSE(rights_of("NEWBIE", "SECRET1").logs_on);
  EXPECT_EQ(logon_error(), -1017);
  ASSERT_TRUE(server_.admin("DO $$ BEGIN IF NOT (SELECT rolcanlogin FROM pg_roles WHERE rolname = 'newbie') "
                            "THEN RAISE 'no login'; END IF; END $$"));

  keys({kDel, 'R', kEnter});
  run_screen_until_keys_used();
  EXPECT_EQ(rights_marks(), "√  ");
  EXPECT_EQ(rights_of("NEWBIE", "secret1"), (Rights{true, false, false}));
  keys({kDel, 'C', kEnter});
  run_screen_until_keys_used();
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"SCOTT", "SYSTEM"}));
  EXPECT_FALSE(rights_of("NEWBIE", "secret1").logs_on);
  EXPECT_EQ(logon_error(), -1045);
  // psql's view: the role stays, without LOGIN.
  ASSERT_TRUE(server_.admin("DO $$ BEGIN IF (SELECT rolcanlogin FROM pg_roles WHERE rolname = 'newbie') "
                            "THEN RAISE 'still logs in'; END IF; END $$"));
}

TEST_F(UsersOnPostgres, AConnectOnlyRoleWorksFromTheDefaultCatalog) {
  ASSERT_TRUE(server_.admin("CREATE ROLE reader LOGIN PASSWORD 'Read-Only'"));
  release_logons();
  clear_status_messages();
  log_on("READER", "Read-Only");
  EXPECT_EQ(std::count(status_messages().begin(), status_messages().end(),
                       std::string(kepla::catalog::kDefaultCatalogMessage)),
            1);
  EXPECT_EQ(trimmed_at(24, 12, 57), kepla::catalog::kDefaultCatalogMessage);
  EXPECT_EQ(access::O_ERRNO().number_or_zero(), 0);
  EXPECT_EQ(variable("USER_TABLE").text(), "READER.SYSUSERLIST");
  run_screen_until_keys_used();
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"READER", "SCOTT", "SYSTEM"}));
  EXPECT_EQ(rights_marks(), "√  ");
}

}  // namespace
}  // namespace kepla::users::testing
