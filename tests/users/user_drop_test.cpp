// Scenarios of the drop-user form (Del on the users screen): rights taken
// away level by level until the user can no longer log on, the list
// changed in place, protected names, and refusals by the server that leave
// the list as the server has it.
#include <gtest/gtest.h>

#include "users/user_drop.h"
#include "users/users_fixture.h"

namespace kepla::users::testing {
namespace {

using screen::kDel;
using screen::kDown;
using screen::kEnter;
using screen::kEsc;

// Runs the drop-user form in two ways: through the whole users screen with a key script, and
// through direct calls of USER_DEL on lists the test declares itself. The screen scenarios compare
// what the list and the Rights box show with what the server grants, which rights_of finds out by
// logging on as the user and trying statements. rights_of ends with the operator logged on again,
// so a scenario can go straight on with its next script. A script that stops early leaves a form
// or an error on the screen to be read, and the next script starts a new visit.
class UserDropTest : public UsersScreenTest {
 protected:
  // Declares the users screen's lists for a direct call of USER_DEL, in the
  // scope the caller holds open.
  static void declare_lists(std::initializer_list<value::Value> names) {
    // The flag lists need one entry for each name, because a user's name and rights share one
    // position. Each declared user has Connect and Resource but not Dba, and the empty TABL_CREA
    // means that none of them owns tables.
    value::Variables& variables = value::program_variables();
    const std::size_t n = names.size();
    variables.declare("USER_COL", value::Value(value::make_array(names)));
    variables.declare("CONN_COL", value::Value(value::make_array(n, value::Value("Y"))));
    variables.declare("RES_COL", value::Value(value::make_array(n, value::Value("Y"))));
    variables.declare("DBA_COL", value::Value(value::make_array(n, value::Value(" "))));
    variables.declare("TABL_CREA", value::Value(value::make_array(0)));
  }
  static std::size_t listed_count() {
    std::size_t n = 0;
    // A deleted user leaves an empty entry at the end instead of a shorter array, so the text
    // entries are counted, not the array's size.
    for (const value::Value& name : *variable("USER_COL").array()) n += name.is_text() ? 1 : 0;
    return n;
  }
};

TEST_F(UserDropTest, FormLayoutShowsTheHighlightedUser) {
  keys({kDel});
  run_screen_until_keys_used();
  EXPECT_EQ(text_at(10, 23, 14), "┤Delete Users├");
  EXPECT_EQ(text_at(11, 11, 10), "User Name:");
  EXPECT_EQ(text_at(12, 11, 10), "Access   :");
  EXPECT_EQ(text_at(12, 25, 20), "Connect/Resource/Dba");
  EXPECT_EQ(trimmed_at(11, 22, 30), "SCOTT");
  // These columns are the first letters of the three rights: the text starts at 25, Resource
  // follows 8 characters later at 33, and Dba 9 after that at 42.
  for (int col : {25, 33, 42}) EXPECT_EQ(colour_at(12, col), "GR+/W") << col;
  EXPECT_EQ(colour_at(16, 53), "N/N");  // the form's shadow
  // The script ends at the confirmation without an answer, so its two lines can be read and SCOTT
  // keeps his rights.
  keys({kDel, 'R'});
  run_screen_until_keys_used();
  EXPECT_EQ(text_at(16, 11, 20), " Hit Enter to Accept");
  EXPECT_EQ(text_at(17, 12, 20), "   Esc to Ignore    ");
}

TEST_F(UserDropTest, RightsGoLevelByLevelUntilTheUserCannotLogOn) {
  // BOB sorts before SCOTT, so he is the highlighted user when each visit starts and Del needs no
  // move first.
  run("GRANT CONNECT,RESOURCE,DBA TO BOB IDENTIFIED BY BUILDER");
  ASSERT_EQ(rights_of("BOB", "BUILDER"), (Rights{true, true, true}));

  // D takes Dba alone; Connect and Resource must survive both in the marks and on the server.
  keys({kDel, 'D', kEnter});
  run_screen_until_keys_used();
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"BOB", "SCOTT", "SYSTEM"}));
  EXPECT_EQ(highlighted_row(), 3);
  EXPECT_EQ(rights_marks(), "√√ ");
  EXPECT_EQ(rights_of("BOB", "BUILDER"), (Rights{true, true, false}));

  keys({kDel, 'R', kEnter});
  run_screen_until_keys_used();
  EXPECT_EQ(rights_marks(), "√  ");
  EXPECT_EQ(rights_of("BOB", "BUILDER"), (Rights{true, false, false}));

  keys({kDel, 'C', kEnter});
  run_screen_until_keys_used();
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"SCOTT", "SYSTEM"}));
  EXPECT_EQ(highlighted_row(), 3);  // the same position, now SCOTT
  EXPECT_EQ(rights_marks(), "√√ ");
  // This call also stores the failed logon's error, which logon_error returns on the next line.
  EXPECT_FALSE(rights_of("BOB", "BUILDER").logs_on);
  EXPECT_NE(logon_error(), 0);
  // A new visit reads the server again: BOB is gone there too.
  run_screen_until_keys_used();
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"SCOTT", "SYSTEM"}));
}

TEST_F(UserDropTest, AllRightsAtOnceFromADbaUser) {
  run("GRANT CONNECT,RESOURCE,DBA TO ADA IDENTIFIED BY LOVELACE");
  run("GRANT CONNECT TO CARL IDENTIFIED BY SAGAN");
  run_as("ADA", "LOVELACE", "CREATE TABLE ADAS(A NUMBER)");
  // ADA, CARL, SCOTT, SYSTEM: ADA created a table.
  keys({kDel, 'C', kEnter});
  run_screen_until_keys_used();
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"CARL", "SCOTT", "SYSTEM"}));
  EXPECT_EQ(rights_marks(), "√  ");
  // The tables state must be read again for CARL, who moved into the row; ADA, who stood there
  // before, had a table.
  EXPECT_EQ(text_at(14, 50, 9), "No Tables");
  EXPECT_FALSE(rights_of("ADA", "LOVELACE").logs_on);
  EXPECT_TRUE(rights_of("CARL", "SAGAN").logs_on);
}

TEST_F(UserDropTest, DroppingTheLastUserMovesTheHighlightToTheNewLast) {
  run("GRANT CONNECT TO ZED IDENTIFIED BY DEAD");
  keys({kDown, kDown, kDel, 'C', kEnter});
  run_screen_until_keys_used();
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"SCOTT", "SYSTEM"}));
  // Position n stands on row n + 2. ZED was third, on row 5; with two names left the highlight
  // falls back to position 2, row 4, and row 5 must be blanked.
  EXPECT_EQ(highlighted_row(), 4);
  EXPECT_EQ(rights_marks(), "√√√");
  EXPECT_EQ(trimmed_at(5, 2, 33), "");
}

TEST_F(UserDropTest, SystemIsProtectedAndNoFormIsDrawn) {
  keys({kDown, kDel});
  run_screen_until_keys_used();
  EXPECT_EQ(trimmed_at(24, 5, 60), " Error:Cannot Delete This User");
  EXPECT_NE(text_at(10, 23, 14), "┤Delete Users├");
  // Esc is used up by the error message. If it reached the users screen, the screen would close
  // and the run would not end on an exhausted script.
  keys({kDown, kDel, kEsc});
  run_screen_until_keys_used();
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"SCOTT", "SYSTEM"}));
  EXPECT_EQ(rights_marks(), "√√√");
  EXPECT_EQ(rights_of("SYSTEM", "MANAGER"), (Rights{true, true, true}));
}

TEST_F(UserDropTest, ProtectedNamesShowTheErrorAndRunNothing) {
  // PUBLICIST is refused too, because the names are protected by how they begin.
  for (const char* name : {"SYS", "SYSTEM", "SYSOPER", "PUBLIC", "PUBLICIST"}) {
    value::ScreenScope scope;
    declare_lists({value::Value(name)});
    // The text stands where the form would write the user name, so it survives only if no form is
    // drawn.
    screen::say(11, 22, "untouched");
    keys({kEsc});
    EXPECT_TRUE(USER_DEL(1));
    EXPECT_EQ(screen::pending_script_keys(), 0u) << name;
    EXPECT_EQ(trimmed_at(11, 22, 30), "untouched") << name;
    EXPECT_EQ(listed_count(), 1u) << name;
    EXPECT_EQ(access::O_ERRNO().number_or_zero(), 0) << name;
    // Without a key the call stops while the error is still showing, so its number can be read;
    // the call above, ended by Esc, had already cleared it.
    EXPECT_THROW(USER_DEL(1), screen::ScriptExhausted);
    EXPECT_EQ(access::O_ERRNO().number_or_zero(), kProtectedUser) << name;
    access::O_ERRCLEAR();
  }
}

TEST_F(UserDropTest, EscInTheConfirmationChangesNothing) {
  // Choosing C alone revokes nothing; Esc at the confirmation drops the choice.
  keys({kDel, 'C', kEsc});
  run_screen_until_keys_used();
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"SCOTT", "SYSTEM"}));
  EXPECT_EQ(rights_marks(), "√√ ");
  EXPECT_EQ(rights_of("SCOTT", "TIGER"), (Rights{true, true, false}));
}

TEST_F(UserDropTest, BlankAccessCodeRunsNothing) {
  keys({kDel, kEsc, kEnter});
  run_screen_until_keys_used();
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"SCOTT", "SYSTEM"}));
  EXPECT_EQ(trimmed_at(24, 5, 60), "");
  EXPECT_EQ(rights_of("SCOTT", "TIGER"), (Rights{true, true, false}));
}

TEST_F(UserDropTest, OperatorWhoIsNoDbaGetsTheServersRefusalAndTheListStays) {
  run("GRANT CONNECT,RESOURCE TO VICTIM IDENTIFIED BY SAFE");
  release_logons();
  log_on("SCOTT", "TIGER");
  // SCOTT, SYSTEM, VICTIM.
  keys({'V', kDel, 'C', kEnter});
  run_screen_until_keys_used();
  EXPECT_NE(row_text(24).find("ORA-01031: insufficient privileges"), std::string::npos)
      << row_text(24);
  keys({'V', kDel, 'C', kEnter, kEsc});
  run_screen_until_keys_used();
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"SCOTT", "SYSTEM", "VICTIM"}));
  EXPECT_EQ(highlighted_row(), 5);
  EXPECT_EQ(rights_marks(), "√√ ");
  // The operator is passed so that SCOTT, not the default SYSTEM, is logged on again afterwards.
  EXPECT_EQ(rights_of("VICTIM", "SAFE", "SCOTT", "TIGER"), (Rights{true, true, false}));
}

TEST_F(UserDropTest, RefusedRevokeOfAUserTheServerDoesNotKnowKeepsTheList) {
  value::ScreenScope scope;
  declare_lists({value::Value("GHOST"), value::Value("SCOTT")});
  // USER_DEL opens the form itself, so a direct call's script starts with the access code and has
  // no Del.
  keys({'C', kEnter});
  EXPECT_THROW(USER_DEL(1), screen::ScriptExhausted);
  EXPECT_NE(row_text(24).find("ORA-01918"), std::string::npos) << row_text(24);

  keys({'C', kEnter, kEsc});
  EXPECT_TRUE(USER_DEL(1));
  // The list changes only after the server accepts the revoke, so GHOST stays listed although the
  // server has no such user.
  EXPECT_EQ(listed_count(), 2u);
  EXPECT_EQ(variable("USER_COL").array()->at(0).text(), "GHOST");
  EXPECT_EQ(access::O_ERRNO().number_or_zero(), 0);
}

TEST_F(UserDropTest, ListedNameThatIsNoPlainNameRunsNothing) {
  value::ScreenScope scope;
  // The name goes over whole, as one quoted name: the engine refuses what is
  // no user name of its own, and a blank name runs nothing at all.
  declare_lists({value::Value("SCOTT FROM X"), value::Value("   ")});
  const char* refusals[] = {" Error:ORA-00439: feature not enabled: names in quotes othe",
                            " Error:Name Cannot Be Used In A Statement"};
  for (std::size_t i : {1u, 2u}) {
    keys({'C', kEnter});
    EXPECT_THROW(USER_DEL(i), screen::ScriptExhausted);
    EXPECT_EQ(trimmed_at(24, 5, 60), refusals[i - 1]) << i;
    keys({'C', kEnter, kEsc});
    EXPECT_TRUE(USER_DEL(i));
    EXPECT_EQ(variable("USER_COL").array()->size(), 2u);
  }
  EXPECT_EQ(rights_of("SCOTT", "TIGER"), (Rights{true, true, false}));
}

}  // namespace
}  // namespace kepla::users::testing
