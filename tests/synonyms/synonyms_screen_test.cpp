// Scenarios of the Synonyms screen on the headless backend against a real
// engine database: the empty screen, the list with creators, objects and
// the PUBLIC mark, the create form, the drop (own, public, another user's)
// and the browser over the object a synonym names.
#include "synonyms/synonyms_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "access/control.h"
#include "access/cursor.h"
#include "access/logon.h"
#include "screen/headless/headless_backend.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "support/scenario.h"
#include "synonyms/synonym_create.h"

namespace kepla::synonyms {
namespace {

using screen::kDel;
using screen::kDown;
using screen::kEnter;
using screen::kEsc;
using screen::kF4;
using screen::kIns;

class SynonymsScreenTest : public testing::ScenarioTest {
 protected:
  // The base SetUp must come first, since it names the database that log_on reaches. The logon's
  // own messages are then cleared, so status_messages() starts with what the screen shows.
  void SetUp() override {
    ScenarioTest::SetUp();
    log_on("SCOTT", "TIGER");
    clear_status_messages();
  }

  // Logs on as user and runs the statement there (SCOTT's logon ends).
  void run_as(std::string_view user, std::string_view password, std::string_view statement) {
    // The old logon goes before the new one is made, and the new one stays current afterwards: a
    // test that goes on as SCOTT has to log on again.
    release_logons();
    log_on(user, password);
    run(statement);
    clear_status_messages();
  }

  // The screen normally waits for more keys, so running out of script is the expected end and
  // leaves the display as it stood for the checks. A screen that returned by itself would fail
  // here. Each call is a new visit that takes the keys appended since the last one.
  static void run_screen() { EXPECT_THROW(O_DBU23(), screen::ScriptExhausted); }

  // Whether SCOTT's logon reads rows through the name.
  static bool readable(std::string_view name) {
    // Selecting through the name makes the server resolve the synonym, so this tests that it works
    // and not just that it is listed. The error number is read before the cursor is closed, then
    // cleared, because a failed read is an expected answer and must not be taken for a failure of
    // the next step.
    access::O_CRCURS("EXISTS", "SELECT * FROM " + std::string(name), 1);
    const bool found = access::O_ERRNO().number_or_zero() == 0;
    access::O_CLCURS("EXISTS");
    access::O_ERRCLEAR();
    return found;
  }

  // Ins, the three fields of the form.
  static void create_keys(std::string_view name, std::string_view object, char is_public) {
    keys({kIns});
    type(name);
    keys({kEnter});
    type(object);
    keys({kEnter, is_public, kEnter});
  }
};

// Blanks around the text are accepted, and so is one dot with a name on each side; an empty owner
// or object part, a second dot, a leading digit or further words are refused.
TEST(ObjectNameTest, PlainNamesAndOwnerDotName) {
  const std::pair<const char*, bool> cases[] = {
      {"EMP", true},    {" SCOTT.EMP ", true},        {"SCOTT.", false},
      {"A.B.C", false}, {"EMP; DROP TABLE X", false}, {"", false},
      {"1EMP", false},
  };
  for (auto [text, plain] : cases) EXPECT_EQ(is_object_name(text), plain) << text;
}

// Esc as the only key must make the screen return normally and put back what stood on row 3. The
// second visit gets no keys, so it stops with the empty screen still displayed.
TEST_F(SynonymsScreenTest, WithNoSynonymTheScreenStaysOpenAndEscLeaves) {
  const std::string before = row_text(3);
  keys({kEsc});
  EXPECT_NO_THROW(O_DBU23());
  EXPECT_EQ(row_text(3), before);

  // Drops the first visit's messages, so front() below is the first message of the second visit.
  clear_status_messages();
  run_screen();
  EXPECT_EQ(status_messages().front(), "......Loading Synonym Information");
  EXPECT_EQ(text_at(2, 13, 10), "┤Synonyms├");
  EXPECT_EQ(text_at(2, 53, 9), "┤Creator├");
  EXPECT_EQ(text_at(6, 54, 8), "┤Object├");
  EXPECT_EQ(text_at(17, 19, 16), "F4  - Browse    ");
  EXPECT_EQ(text_at(18, 19, 12), "Ins - Create");
  EXPECT_EQ(text_at(19, 19, 10), "Del - Drop");
  EXPECT_EQ(text_at(20, 2, 20), "P - a PUBLIC synonym");
  EXPECT_TRUE(listed_names().empty());
}

// SYS_ONLY is a private synonym of SYSTEM, so SCOTT's list must leave it out.
TEST_F(SynonymsScreenTest, ListsOwnAndPublicSynonymsWithCreatorAndObject) {
  run("CREATE SYNONYM EMPS FOR EMP");
  run_as("SYSTEM", "MANAGER", "CREATE PUBLIC SYNONYM DEPTS FOR SCOTT.DEPT");
  run_as("SYSTEM", "MANAGER", "CREATE SYNONYM SYS_ONLY FOR SCOTT.SALGRADE");
  release_logons();
  log_on("SCOTT", "TIGER");
  run_screen();
  // The mark stands in the last of the list's 33 columns: "DEPTS" takes 5, 27 blanks follow, and P
  // is the 33rd.
  EXPECT_EQ(listed_names(),
            (std::vector<std::string>{"DEPTS" + std::string(27, ' ') + "P", "EMPS"}));
  EXPECT_EQ(highlighted_row(), 3);
  EXPECT_EQ(trimmed_at(3, 42, 33), "PUBLIC");
  EXPECT_EQ(trimmed_at(7, 42, 33), "SCOTT.DEPT");
  // The new visit starts on the first entry again, so one Down moves the highlight from row 3 to
  // row 4, and the creator and object boxes must follow it.
  keys({kDown});
  run_screen();
  EXPECT_EQ(highlighted_row(), 4);
  EXPECT_EQ(trimmed_at(3, 42, 33), "SCOTT");
  EXPECT_EQ(trimmed_at(7, 42, 33), "SCOTT.EMP");
}

// AAA sorts before MY_EMP, so a highlight on row 4 shows that it left the first entry after the
// create. The names typed in lower case come back in upper case, and the object gains its owner.
TEST_F(SynonymsScreenTest, InsCreatesASynonymThatIsListedAndWorks) {
  run("CREATE SYNONYM AAA FOR DEPT");
  create_keys("my_emp", "emp", 'N');
  run_screen();
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"AAA", "MY_EMP"}));
  EXPECT_EQ(highlighted_row(), 4);
  EXPECT_EQ(trimmed_at(3, 42, 33), "SCOTT");
  EXPECT_EQ(trimmed_at(7, 42, 33), "SCOTT.EMP");
  EXPECT_TRUE(readable("MY_EMP"));
}

TEST_F(SynonymsScreenTest, AFirstSynonymCanBeCreatedFromTheEmptyScreen) {
  create_keys("FIRST", "SCOTT.DEPT", 'N');
  run_screen();
  EXPECT_EQ(listed_names(), std::vector<std::string>{"FIRST"});
  EXPECT_TRUE(readable("FIRST"));
}

// The first two cases stop at the form's own checks; the third passes them and is refused by the
// server, as SCOTT may not create public synonyms. The expected texts keep their leading blank
// because trimmed_at removes only trailing ones.
TEST_F(SynonymsScreenTest, RefusedCreatesSendNothingOrShowTheServersMessage) {
  struct Case {
    const char* name;
    const char* object;
    char is_public;
    std::string message;  // from column 5, where the error box shows it
    int column;
  } cases[] = {
      {"A B", "EMP", 'N', " Error:Invalid Synonym Name", 5},
      {"OK_NAME", "EMP X", 'N', " Error:Invalid Object Name", 5},
      {"EVERYONE", "EMP", 'Y', " Error:ORA-01031: insufficient privileges", 5},
  };
  for (const Case& c : cases) {
    create_keys(c.name, c.object, c.is_public);
    run_screen();
    EXPECT_EQ(trimmed_at(24, c.column, 59), c.message) << c.name;
    // Leaves through a fresh visit, so a refused create must not keep the screen from opening and
    // closing normally before the next case.
    keys({kEsc});
    EXPECT_NO_THROW(O_DBU23());
    EXPECT_FALSE(readable(c.name)) << c.name;
  }
}

// EMPS sorts first and is therefore highlighted when the screen opens, so Del needs no movement
// before it.
TEST_F(SynonymsScreenTest, DelDropsTheUsersOwnSynonym) {
  run("CREATE SYNONYM EMPS FOR EMP");
  run("CREATE SYNONYM ZZZ FOR DEPT");
  keys({kDel});
  run_screen();
  EXPECT_EQ(text_at(16, 10, 23), "║ Hit Enter to Delete ║");
  // The first visit ended with the question unanswered and dropped nothing, so Del has to be
  // pressed again before Enter confirms.
  keys({kDel, kEnter});
  run_screen();
  EXPECT_EQ(trimmed_at(24, 12, 52), "Synonym Deleted");
  EXPECT_FALSE(readable("EMPS"));
  EXPECT_TRUE(readable("EMP"));
  run_screen();
  EXPECT_EQ(listed_names(), std::vector<std::string>{"ZZZ"});
}

// DEPTS is the only entry in SCOTT's list at first, so Del acts on it; the confirmation is offered
// for a public synonym and the refusal comes from the server.
TEST_F(SynonymsScreenTest, PublicSynonymsNeedDbaToDropAndOthersAreNotTheUsers) {
  run_as("SYSTEM", "MANAGER", "CREATE PUBLIC SYNONYM DEPTS FOR SCOTT.DEPT");
  release_logons();
  log_on("SCOTT", "TIGER");
  keys({kDel, kEnter});
  run_screen();
  EXPECT_EQ(trimmed_at(24, 5, 59), " Error:ORA-01031: insufficient privileges");
  EXPECT_TRUE(readable("DEPTS"));

  // A DBA sees SCOTT's private synonym and may not drop it from here; the
  // public one it drops.
  run("CREATE SYNONYM MINE FOR EMP");
  release_logons();
  log_on("SYSTEM", "MANAGER");
  // SYSTEM's list has DEPTS on row 3 and MINE below it, so Down reaches MINE. The next visit opens
  // on DEPTS again, which is why its Del has no Down before it.
  keys({kDown, kDel});
  run_screen();
  EXPECT_EQ(text_at(16, 10, 23), "║ Not Your Synonym !  ║");
  keys({kDel, kEnter});
  run_screen();
  EXPECT_EQ(trimmed_at(24, 12, 52), "Synonym Deleted");
  release_logons();
  log_on("SCOTT", "TIGER");
  EXPECT_FALSE(readable("DEPTS"));
  EXPECT_TRUE(readable("MINE"));
}

// STAFF is the only synonym, so it is already highlighted. The column headings on row 2 and the
// data on row 4 must be those of EMP, the object behind the name.
TEST_F(SynonymsScreenTest, F4BrowsesTheObjectTheSynonymNames) {
  run("CREATE SYNONYM STAFF FOR EMP");
  keys({kF4});
  run_screen();
  EXPECT_EQ(text_at(1, 1, 1), "┌");
  EXPECT_NE(row_text(2).find("EMPNO"), std::string::npos);
  EXPECT_NE(row_text(4).find("SMITH"), std::string::npos);
}

}  // namespace
}  // namespace kepla::synonyms
