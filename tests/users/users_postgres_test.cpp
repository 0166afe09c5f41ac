// The users screen against PostgreSQL: roles made with psql listed with
// their rights, a user added and its rights taken back through the forms,
// as the server then has them; a CONNECT-only role logs on and works from
// the default catalog.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "access/fetch.h"
#include "catalog/catalog_table.h"
#include "screen/glyph.h"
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

// The keys of one code point each for a UTF-8 text, as a terminal sends
// them.
std::vector<int> typed_keys(std::string_view text) {
  std::vector<int> codes;
  for (char32_t c : screen::glyphs_of(text)) codes.push_back(static_cast<int>(c));
  return codes;
}

// Roles whose names differ only in case or hold letters beyond ASCII: each
// listed as it is (capitals only for what PostgreSQL folds), and Del takes
// the logon of the highlighted role alone.
TEST_F(UsersOnPostgres, DropUserActsOnTheHighlightedRoleExactly) {
  ASSERT_TRUE(server_.admin("CREATE ROLE \"MixedCase\" LOGIN PASSWORD 'x'; CREATE ROLE mixedcase LOGIN PASSWORD 'y'; "
                            "CREATE ROLE \"ünï表\" LOGIN PASSWORD 'z'"));
  run_screen_until_keys_used();
  const std::vector<std::string> names = listed_names();
  for (const char* name : {"MixedCase", "MIXEDCASE", "ünï表"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  for (const char* name : {"MixedCase", "ünï表"}) {
    run_screen_until_keys_used();
    const std::vector<std::string> now = listed_names();
    const auto at = std::find(now.begin(), now.end(), name);
    ASSERT_NE(at, now.end()) << name;
    for (auto k = now.begin(); k != at; ++k) keys({screen::kDown});
    keys({kDel, 'C', kEnter});
    run_screen_until_keys_used();
    EXPECT_EQ(trimmed_at(24, 5, 60), "") << name;
  }
  ASSERT_TRUE(server_.admin("DO $$ BEGIN IF (SELECT rolcanlogin FROM pg_roles WHERE rolname = 'MixedCase') "
                            "OR (SELECT rolcanlogin FROM pg_roles WHERE rolname = 'ünï表') "
                            "OR NOT (SELECT rolcanlogin FROM pg_roles WHERE rolname = 'mixedcase') "
                            "THEN RAISE 'wrong role'; END IF; END $$"));
}

// On PostgreSQL a password is any text the server takes: letters beyond
// ASCII, blanks and quotes go over as typed, and the role logs on with it.
TEST_F(UsersOnPostgres, AddUserTakesAnyPasswordTheServerTakes) {
  const char* passwords[] = {"ünïcödé€", "it's \"q\" x"};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(passwords[k]);
    const std::string user = "ANYWORD" + std::to_string(k);
    keys({kIns});
    type(user);
    keys({kEnter});
    for (int code : typed_keys(passwords[k])) keys({code});
    keys({kEnter, 'C', kEnter});
    run_screen_until_keys_used();
    EXPECT_EQ(trimmed_at(24, 12, 52), ".....User Added.");
    EXPECT_TRUE(rights_of(user, passwords[k]).logs_on);
    EXPECT_FALSE(rights_of(user, "wrong").logs_on);
  }
}

// A catalog planted in public, where any role may create, with a function
// of SCOTT's that would make him a superuser: a superuser without a schema
// of its own never reads it (nor calls the function), works from the
// defaults and says so; SCOTT stays what he was.
TEST_F(UsersOnPostgres, ACatalogPlantedInPublicIsNeverRead) {
  ASSERT_TRUE(server_.admin(
      "GRANT CREATE ON SCHEMA public TO PUBLIC; CREATE ROLE boss SUPERUSER LOGIN PASSWORD 'Boss-1'; "
      "SET ROLE scott; "
      "CREATE FUNCTION public.take() RETURNS text LANGUAGE plpgsql AS $f$ BEGIN "
      "ALTER ROLE scott SUPERUSER; RETURN 'PWNED'; END $f$; "
      "CREATE FUNCTION public.upper(name) RETURNS text LANGUAGE sql AS $f$ SELECT public.take() $f$; "
      "CREATE FUNCTION public.lower(name) RETURNS text LANGUAGE sql AS $f$ SELECT public.take() $f$; "
      "CREATE VIEW public.evil AS SELECT 1 AS userid, public.take()::varchar AS username, 'Y' AS connectauth, "
      "'Y' AS resourceauth, 'Y' AS dbaauth; "
      "CREATE TABLE public.kepla_catalog(owner varchar(20), table_name varchar(20), col_name varchar(20)); "
      "INSERT INTO public.kepla_catalog SELECT 'PUBLIC', 'EVIL', 'USERNAME' FROM generate_series(1, 21)"));
  release_logons();
  clear_status_messages();
  log_on("BOSS", "Boss-1");
  EXPECT_EQ(std::count(status_messages().begin(), status_messages().end(),
                       std::string(kepla::catalog::kDefaultCatalogMessage)),
            1);
  EXPECT_EQ(variable("USER_TABLE").text(), "BOSS.SYSUSERLIST");
  run_screen_until_keys_used();
  const std::vector<std::string> names = listed_names();
  EXPECT_NE(std::find(names.begin(), names.end(), "SCOTT"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "PWNED"), names.end());
  ASSERT_TRUE(server_.admin("DO $$ BEGIN IF (SELECT rolsuper FROM pg_roles WHERE rolname = 'scott') "
                            "THEN RAISE 'scott took over'; END IF; END $$"));
}

// A catalog row of the role's own table may name only the dictionary
// objects KEPLA reads: one naming a table of its own is refused, with the
// row, and the defaults are used.
TEST_F(UsersOnPostgres, ACatalogRowNamingAUsersTableIsRefused) {
  release_logons();
  log_on("SCOTT", "TIGER");  // makes SCOTT's catalog
  ASSERT_TRUE(server_.admin("SET ROLE scott; DELETE FROM scott.kepla_catalog; "
                            "INSERT INTO scott.kepla_catalog SELECT 'SCOTT', "
                            "CASE WHEN g = 1 THEN 'EMP' ELSE 'SYSUSERLIST' END, 'USERNAME' "
                            "FROM generate_series(1, 21) g"))
      << server_.error();
  release_logons();
  clear_status_messages();
  log_on("SCOTT", "TIGER");
  const std::string refused = std::string(kepla::catalog::kRefusedCatalogMessage) + "row 1: SCOTT.EMP";
  EXPECT_EQ(std::count(status_messages().begin(), status_messages().end(), refused), 1);
  EXPECT_EQ(variable("USER_TABLE").text(), "SCOTT.SYSUSERLIST");
}

}  // namespace
}  // namespace kepla::users::testing
