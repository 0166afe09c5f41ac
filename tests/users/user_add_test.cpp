// Scenarios of the add-user form (Ins on the users screen): users added at
// each access level really log on with the rights given, the list changes
// in place, the password is never shown, and refusals: names that are no
// plain names, and an operator who is no DBA.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string_view>

#include "screen/input.h"
#include "users/user_add.h"
#include "users/users_fixture.h"
#include "value/text.h"

namespace kepla::users::testing {
namespace {

using screen::kDown;
using screen::kEnter;
using screen::kEsc;
using screen::kIns;

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool screen_shows(std::string_view text) {
  for (int row = 0; row < screen::kRows; ++row) {
    if (screen::screen_text(row).find(text) != std::string::npos) return true;
  }
  return false;
}

class UserAddTest : public UsersScreenTest {
 protected:
  // Fills the form: name and password, each ended with Enter, and the
  // access code, whose one character ends the form.
  void fill_form(std::string_view name, std::string_view password, std::string_view code) {
    add_text(name);
    add_keys({kEnter});
    add_text(password);
    add_keys({kEnter});
    add_text(code);
  }

  // A key whose action records, with check, what the screen shows at that
  // point of the script: the form or the list that reads the key runs it
  // and goes on. For the points after one that changed the database, which
  // a new visit with the script so far would not reach the same way.
  void add_probe(std::function<void()> check) {
    screen::on_key(screen::kF5, std::move(check));
    add_keys({screen::kF5});
  }
};

TEST_F(UserAddTest, FormLayoutAndEscInTheEmptyFormLeavesIt) {
  add_keys({kIns});
  run_script();
  EXPECT_EQ(text_at(10, 25, 11), "┤Add Users├");
  EXPECT_EQ(text_at(11, 11, 10), "User Name:");
  EXPECT_EQ(text_at(12, 11, 10), "Password :");
  EXPECT_EQ(text_at(13, 11, 10), "Access   :");
  EXPECT_EQ(text_at(13, 25, 20), "Connect/Resource/Dba");
  for (int col : {25, 33, 42}) EXPECT_EQ(colour_at(13, col), "W+/R") << col;
  EXPECT_EQ(colour_at(13, 26), "B+/W");
  EXPECT_EQ(colour_at(17, 53), "N/N");  // the form's shadow

  const std::vector<std::string> before = listed_names();
  add_keys({kEsc});
  run_script();
  EXPECT_EQ(listed_names(), before);
  EXPECT_EQ(text_at(18, 19, 16), "Ins - Add User  ");
  EXPECT_EQ(value::program_variables().find("M_PWD"), nullptr);
}

struct LevelCase {
  const char* code;
  const char* marks;
  Rights rights;
};

class UserAddLevelTest : public UserAddTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(UserAddLevelTest, AddedUserLogsOnWithTheRightsGiven) {
  const LevelCase& c = GetParam();
  add_keys({kIns});
  fill_form("newbie", "secret1", c.code);
  run_script();
  EXPECT_EQ(text_at(16, 11, 20), " Hit Enter to Accept");
  EXPECT_EQ(text_at(17, 12, 20), "   Esc to Ignore    ");

  // Accepted: ".....User Added." waits for Esc; the form starts again
  // empty; Esc leaves it, and the list has the user in alphabetical place,
  // highlighted where the highlight was.
  add_keys({kEnter, kEsc});
  bool probed = false;
  add_probe([&probed] {
    probed = true;
    EXPECT_EQ(text_at(10, 25, 11), "┤Add Users├");
    EXPECT_EQ(trimmed_at(11, 22, 30), "");
    EXPECT_EQ(trimmed_at(12, 22, 30), "");
  });
  add_keys({kEsc});
  run_script();
  EXPECT_TRUE(probed);
  EXPECT_NE(std::find(status_messages().begin(), status_messages().end(), ".....User Added."),
            status_messages().end());
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"NEWBIE", "SCOTT", "SYSTEM"}));
  EXPECT_EQ(highlighted_row(), 3);
  EXPECT_EQ(rights_marks(), c.marks);
  EXPECT_EQ(text_at(14, 50, 9), "No Tables");
  EXPECT_EQ(rights_of("NEWBIE", "SECRET1"), c.rights);
}

INSTANTIATE_TEST_SUITE_P(Levels, UserAddLevelTest,
                         ::testing::Values(LevelCase{"C", "√  ", Rights{true, false, false}},
                                           LevelCase{"R", "√√ ", Rights{true, true, false}},
                                           LevelCase{"D", "√√√", Rights{true, true, true}}),
                         [](const ::testing::TestParamInfo<LevelCase>& level) {
                           return std::string(level.param.code);
                         });

TEST_F(UserAddTest, SeveralUsersInOneVisitJoinInSortedPlace) {
  add_keys({kIns});
  fill_form("sam", "pw1", "C");
  add_keys({kEnter, kEsc});
  fill_form("zoe", "pw2", "R");
  add_keys({kEnter, kEsc, kEsc, kDown});
  run_script();
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"SAM", "SCOTT", "SYSTEM", "ZOE"}));
  EXPECT_EQ(highlighted_row(), 4);  // Down from the first line
  EXPECT_EQ(rights_marks(), "√√ ");
  EXPECT_EQ(rights_of("SAM", "PW1"), (Rights{true, false, false}));
  EXPECT_EQ(rights_of("ZOE", "PW2"), (Rights{true, true, false}));
}

TEST_F(UserAddTest, PasswordIsNeverShown) {
  add_keys({kIns});
  add_text("peeker");
  add_keys({kEnter});
  add_text("hushhush");
  run_script();
  EXPECT_EQ(text_at(12, 22, 8), "********");
  EXPECT_FALSE(screen_shows("HUSHHUSH"));
  EXPECT_FALSE(screen_shows("hushhush"));

  add_keys({kEnter});
  add_text("C");
  run_script();
  EXPECT_EQ(text_at(16, 11, 20), " Hit Enter to Accept");
  EXPECT_EQ(text_at(12, 22, 9), "******** ");
  EXPECT_FALSE(screen_shows("HUSHHUSH"));

  add_keys({kEnter});
  run_script();
  EXPECT_FALSE(screen_shows("HUSHHUSH"));
  EXPECT_TRUE(rights_of("PEEKER", "HUSHHUSH").logs_on);
}

TEST_F(UserAddTest, EscInTheConfirmationStartsTheFormAgainAndAddsNothing) {
  add_keys({kIns});
  fill_form("nobody", "pw", "D");
  add_keys({kEsc});
  run_script();
  EXPECT_EQ(text_at(10, 25, 11), "┤Add Users├");
  EXPECT_EQ(trimmed_at(11, 22, 30), "");
  add_keys({kEsc});
  run_script();
  EXPECT_FALSE(contains(listed_names(), "NOBODY"));
  EXPECT_FALSE(rights_of("NOBODY", "PW").logs_on);
}

TEST_F(UserAddTest, BlankAccessCodeRunsNothing) {
  // Esc in the access field after a name and a password.
  add_keys({kIns});
  add_text("nocode");
  add_keys({kEnter});
  add_text("pw");
  add_keys({kEnter, kEsc});
  run_script();
  EXPECT_EQ(text_at(16, 11, 20), " Hit Enter to Accept");
  add_keys({kEnter});
  run_script();
  EXPECT_EQ(trimmed_at(11, 22, 30), "");
  EXPECT_EQ(trimmed_at(24, 12, 57), "");
  add_keys({kEsc});
  run_script();
  EXPECT_FALSE(contains(listed_names(), "NOCODE"));
  EXPECT_FALSE(rights_of("NOCODE", "PW").logs_on);
}

TEST_F(UserAddTest, AccessFieldTakesOnlyCRD) {
  add_keys({kIns});
  add_text("picky");
  add_keys({kEnter});
  add_text("pw");
  add_keys({kEnter});
  add_text("X");
  run_script();
  // Still in the form: no confirmation box.
  EXPECT_NE(text_at(16, 11, 20), " Hit Enter to Accept");
  EXPECT_EQ(text_at(13, 22, 1), "X");
}

struct BadInputCase {
  const char* name;
  const char* password;
  const char* message;
  const char* user;  // the name under which nothing may be created
};

class UserAddBadInputTest : public UserAddTest,
                            public ::testing::WithParamInterface<BadInputCase> {};

// Each is refused when it is entered (the name before the password is
// asked), and the form keeps what was typed for correction.
TEST_P(UserAddBadInputTest, NoPlainNameIsRefusedAndNothingIsSent) {
  const BadInputCase& c = GetParam();
  const bool bad_name = std::string_view(c.message) == "Invalid User Name";
  add_keys({kIns});
  add_text(c.name);
  add_keys({kEnter});
  run_script();
  if (bad_name) {
    EXPECT_EQ(trimmed_at(24, 5, 60), std::string(" Error:") + c.message) << row_text(24);
    EXPECT_EQ(trimmed_at(12, 22, 30), "");  // the password is not asked yet
  } else {
    EXPECT_EQ(trimmed_at(24, 5, 60), "");
  }
  add_text(c.password);
  add_keys({kEnter});
  add_text("D");
  add_keys({kEnter});
  run_script();
  EXPECT_EQ(trimmed_at(24, 5, 60), std::string(" Error:") + c.message) << row_text(24);

  add_keys({kEsc});
  run_script();
  EXPECT_EQ(text_at(10, 25, 11), "┤Add Users├");
  EXPECT_EQ(trimmed_at(11, 22, 30), value::upper(c.name));
  if (!bad_name) {
    EXPECT_EQ(trimmed_at(12, 22, 30), std::string(std::string_view(c.password).size(), '*'));
  }
  EXPECT_NE(text_at(16, 11, 20), " Hit Enter to Accept");
  // Esc abandons the field: a name field gets back its blank and leaves
  // the form; a password field ends the form, which asks to confirm the
  // name typed: Esc there empties the form, and Esc leaves it.
  add_keys({kEsc});
  if (!bad_name) add_keys({kEsc, kEsc});
  run_script();
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"SCOTT", "SYSTEM"}));
  // SCOTT kept its rights: nothing reached the server.
  EXPECT_EQ(rights_of("SCOTT", "TIGER"), (Rights{true, true, false}));
  EXPECT_FALSE(rights_of(c.user, "PW").logs_on);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, UserAddBadInputTest,
    ::testing::Values(BadInputCase{"two words", "pw", "Invalid User Name", "TWO"},
                      BadInputCase{"1st", "pw", "Invalid User Name", "ST"},
                      BadInputCase{"a-b", "pw", "Invalid User Name", "A"},
                      BadInputCase{"scott,mallory", "pw", "Invalid User Name", "MALLORY"},
                      BadInputCase{"mallory", "", "Invalid Password", "MALLORY"}));

// A password the field takes goes to the server as one quoted name,
// whatever it holds; the embedded engine keeps Oracle's rule, and its
// refusal is told with that rule, nothing created.
class UserAddEnginePasswordTest : public UserAddTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UserAddEnginePasswordTest, APasswordOutsideOraclesRuleIsToldTheRule) {
  add_keys({kIns});
  fill_form("mallory", GetParam(), "D");
  add_keys({kEnter, kEnter});
  run_script();
  EXPECT_NE(row_text(24).find(" Error:Password: A Letter, Then Letters, Digits"), std::string::npos)
      << row_text(24);
  add_keys({kEsc});
  run_script();
  EXPECT_EQ(trimmed_at(11, 22, 30), "MALLORY");  // kept for correction
  add_keys({kEsc, kEsc, kEsc});
  run_script();
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"SCOTT", "SYSTEM"}));
  EXPECT_EQ(rights_of("SCOTT", "TIGER"), (Rights{true, true, false}));
  EXPECT_FALSE(rights_of("MALLORY", "PW").logs_on);
}

INSTANTIATE_TEST_SUITE_P(Passwords, UserAddEnginePasswordTest,
                         ::testing::Values("pw,dba to scott", "\"pw\"", "x identified by", "1pw", "ünï"));


TEST_F(UserAddTest, OperatorWhoIsNoDbaGetsTheServersRefusal) {
  release_logons();
  log_on("SCOTT", "TIGER");
  add_keys({kIns});
  fill_form("intruder", "pw", "D");
  add_keys({kEnter});
  run_script();
  EXPECT_NE(row_text(24).find("ORA-01031: insufficient privileges"), std::string::npos)
      << row_text(24);

  add_keys({kEsc});
  run_script();
  EXPECT_EQ(trimmed_at(11, 22, 30), "INTRUDER");  // kept for correction
  EXPECT_EQ(trimmed_at(12, 22, 30), "**");
  // Esc in the name field ends the form with a name: the confirmation,
  // whose Esc empties the form, and Esc leaves it.
  add_keys({kEsc, kEsc, kEsc});
  run_script();
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"SCOTT", "SYSTEM"}));
  EXPECT_FALSE(rights_of("INTRUDER", "PW", "SCOTT", "TIGER").logs_on);
}

// The GRANT would replace an existing user's password: a name that is
// already a user is refused as soon as it is entered, listed or not (a
// user made since the list was read), and nothing reaches the server.
TEST_F(UserAddTest, NameOfAnExistingUserIsRefusedAndItsPasswordStays) {
  for (const char* name : {"scott", "SYSTEM", "later"}) {
    add_keys({kIns});
    // LATER is made while the form is open, after the list was read.
    if (std::string_view(name) == "later")
      add_probe([this] { run("GRANT CONNECT TO LATER IDENTIFIED BY FIRST"); });
    fill_form(name, "hijack", "D");
    add_keys({kEnter});
    run_script();
    EXPECT_EQ(trimmed_at(24, 5, 60), " Error:User Already Exists") << name << row_text(24);
    add_keys({kEsc});
    run_script();
    EXPECT_EQ(trimmed_at(11, 22, 30), value::upper(name));  // kept for correction
    EXPECT_EQ(trimmed_at(12, 22, 30), "");
    add_keys({kEsc});
    run_script();
    EXPECT_EQ(text_at(18, 19, 16), "Ins - Add User  ");
    start_again();
    log_on("SYSTEM", "MANAGER");
  }
  EXPECT_EQ(rights_of("SCOTT", "TIGER"), (Rights{true, true, false}));
  EXPECT_TRUE(rights_of("SYSTEM", "MANAGER").grants);
  EXPECT_EQ(rights_of("LATER", "FIRST"), (Rights{true, false, false}));
  EXPECT_FALSE(rights_of("SCOTT", "HIJACK").logs_on);
}

// Typed past its 30 characters, the name takes no more: the rest does not
// run on into the password field.
TEST_F(UserAddTest, NameTypedPastItsFieldDoesNotRunOnIntoThePassword) {
  const std::string name(30, 'q');
  add_keys({kIns});
  add_text(name + "tiger");
  add_keys({kEnter});
  add_text("pw");
  add_keys({kEnter});
  add_text("C");
  add_keys({kEnter, kEsc, kEsc});
  run_script();
  EXPECT_EQ(listed_names().front(), value::upper(name));
  EXPECT_TRUE(rights_of(value::upper(name), "PW").logs_on);
  EXPECT_FALSE(rights_of(value::upper(name), "TIGER").logs_on);
}

// With no logon the access layer runs nothing and records no failure: the
// add is refused with ORA-01012 rather than reported as "User Added".
TEST_F(UserAddTest, WithoutALogonTheUserIsRefusedAndNotListed) {
  access::O_LOGOUT("R");
  ASSERT_FALSE(access::has_logon());
  add_keys({kIns});
  fill_form("phantom", "pw", "C");
  add_keys({kEnter});
  run_script();
  EXPECT_NE(row_text(24).find("ORA-01012: not logged on"), std::string::npos) << row_text(24);
  add_keys({kEsc});
  run_script();
  EXPECT_FALSE(contains(listed_names(), "PHANTOM"));
  EXPECT_FALSE(screen_shows("User Added"));
  log_on("SYSTEM", "MANAGER");
  EXPECT_FALSE(rights_of("PHANTOM", "PW").logs_on);
}

}  // namespace
}  // namespace kepla::users::testing
