// Scenarios of the views screen on the headless backend against a real
// engine database: the list with its creators, the boxes and the legend,
// the view text, and the list in the one-row and empty cases.
#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>

#include "access/control.h"
#include "views/views_fixture.h"

namespace kepla::views::testing {
namespace {

using screen::kDown;
using screen::kEsc;
using screen::kPgDn;
using screen::kRight;
using screen::kUp;

TEST(ShownViewTextTest, FlattensLineFeedsAndTrims) {
  struct Case {
    const char* fetched;
    const char* shown;
  } cases[] = {
      {"SELECT * FROM EMP", "SELECT * FROM EMP"},
      {"  SELECT *\nFROM EMP\n   ", "SELECT * FROM EMP"},
      {"SELECT A\r\nFROM B", "SELECT A\r FROM B"},
      {"\n\n", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(shown_view_text(c.fetched), c.shown) << c.fetched;
}

TEST_F(ViewsScreenTest, ListsViewsWithLayoutAndLegend) {
  run_screen_until_keys_used();
  EXPECT_EQ(listed_names(), std::vector<std::string>{"SALES_STAFF"});
  EXPECT_EQ(status_messages().front(), "......Loading View Information");
  EXPECT_EQ(trimmed_at(24, 12, 57), "");
  EXPECT_EQ(text_at(2, 14, 7), "┤Views├");
  EXPECT_EQ(text_at(2, 53, 9), "┤Creator├");
  EXPECT_EQ(text_at(6, 54, 6), "┤Text├");
  EXPECT_EQ(text_at(16, 11, 13), "┤Key Options├");
  EXPECT_EQ(text_at(17, 2, 14), "Esc - Back Out");
  EXPECT_EQ(text_at(17, 19, 16), "F4  - Browse    ");
  EXPECT_EQ(text_at(18, 2, 4), "↑ Up");
  EXPECT_EQ(text_at(19, 2, 6), "↓ Down");
  EXPECT_EQ(text_at(20, 2, 16), "<cr> - See Struc");
  EXPECT_EQ(text_at(6, 40, 1), "┌");
  EXPECT_EQ(text_at(16, 75, 1), "┘");
  EXPECT_EQ(colour_at(15, 20), "N/N");  // the Views box's shadow
  EXPECT_EQ(colour_at(17, 76), "N/N");  // the Text box's shadow
  EXPECT_EQ(highlighted_row(), 3);
  EXPECT_EQ(trimmed_at(3, 42, 30), "SCOTT");
  EXPECT_EQ(text_box(), kDemoViewText);  // the boxes follow the highlight
}

// Views of two creators, in name order; the creator and text boxes follow
// the highlight, and Right shows the same in the viewer.
TEST_F(ViewsScreenTest, ListsViewsOfEveryCreatorAndTheBoxesFollowTheHighlight) {
  run_as_system("CREATE VIEW AAA_SYSTEM AS SELECT ENAME FROM SCOTT.EMP");
  run("CREATE VIEW ZZ_SCOTT AS SELECT DNAME FROM DEPT");
  struct Case {
    std::vector<int> moves;
    int row;
    const char* creator;
    const char* text;
  };
  const Case cases[] = {
      {{}, 3, "SYSTEM", "SELECT ENAME FROM SCOTT.EMP"},
      {{kDown}, 4, "SCOTT", kDemoViewText.data()},
      {{kDown, kDown}, 5, "SCOTT", "SELECT DNAME FROM DEPT"},
      {{kDown, kDown, kUp, kUp}, 3, "SYSTEM", "SELECT ENAME FROM SCOTT.EMP"},
  };
  for (const Case& c : cases) {
    for (const int key : c.moves) keys({key});
    run_screen_until_keys_used();
    EXPECT_EQ(listed_names(), (std::vector<std::string>{"AAA_SYSTEM", "SALES_STAFF", "ZZ_SCOTT"}));
    EXPECT_EQ(highlighted_row(), c.row);
    EXPECT_EQ(trimmed_at(3, 42, 30), c.creator) << c.moves.size() << " moves";
    EXPECT_EQ(text_box(), c.text) << c.moves.size() << " moves";
  }

  keys({kDown, kDown, kRight, kEsc});
  run_screen_until_keys_used();
  EXPECT_EQ(trimmed_at(3, 42, 30), "SCOTT");
  EXPECT_EQ(text_box(), "SELECT DNAME FROM DEPT");
  keys({kRight});
  run_screen_until_keys_used();
  EXPECT_EQ(trimmed_at(3, 42, 30), "SYSTEM");
  EXPECT_EQ(text_box(), "SELECT ENAME FROM SCOTT.EMP");

  // A shorter text replaces a longer one whole.
  keys({kDown, kRight, kEsc, kUp, kRight});
  run_screen_until_keys_used();
  EXPECT_EQ(text_box(), "SELECT ENAME FROM SCOTT.EMP");
}

// A text that cannot be read puts the read's error in the text box, never
// another view's text, and Right tells it on the status line.
TEST_F(ViewsScreenTest, ATextThatCannotBeReadShowsItsErrorInTheBox) {
  variable("VIEW_TABLE") = value::Value("NOSUCHVIEWS");
  const std::string message = "Catalog VIEW_TABLE: NOSUCHVIEWS does not exist";
  run_screen_until_keys_used();
  EXPECT_EQ(text_box(), message);
  keys({kRight});
  run_screen_until_keys_used();
  EXPECT_EQ(trimmed_at(24, 5, 59), " Error:" + message) << row_text(24);
}

TEST_F(ViewsScreenTest, RightShowsTheDemoViewsTextAndItStaysWhileTheListGoesOn) {
  keys({kRight});
  run_screen_until_keys_used();
  EXPECT_EQ(text_box(), kDemoViewText);
  EXPECT_EQ(trimmed_at(7, 41, 34), "SELECT EMPNO, ENAME, JOB, SAL,");

  // Esc leaves the viewer; the text stays in the box while the list runs.
  keys({kRight, kEsc, kDown});
  run_screen_until_keys_used();
  EXPECT_EQ(text_box(), kDemoViewText);
  EXPECT_EQ(highlighted_row(), 3);
}

TEST_F(ViewsScreenTest, TextWithLineBreaksIsOneParagraphAndALongTextScrolls) {
  std::string query = "SELECT EMPNO,\nENAME\nFROM EMP WHERE";
  for (int i = 0; i < 30; ++i) query += " EMPNO <> " + std::to_string(1000 + i) + " AND";
  query += " 1 = 1";
  run("CREATE VIEW LONG_TEXT AS " + query);
  keys({kRight});
  run_screen_until_keys_used();
  EXPECT_EQ(trimmed_at(7, 41, 34), "SELECT EMPNO, ENAME FROM EMP");
  EXPECT_NE(trimmed_at(15, 41, 34), "");
  EXPECT_EQ(text_box().find("1 = 1"), std::string::npos);  // beyond the window

  keys({kRight, kPgDn, kPgDn, kPgDn});
  run_screen_until_keys_used();
  EXPECT_NE(text_box().find("1 = 1"), std::string::npos) << text_box();
}

// A definition longer than the long-column width of 1024 is shown whole,
// and the width is as it was afterwards.
TEST_F(ViewsScreenTest, TextLongerThanTheLongWidthIsShownWhole) {
  std::string query = "SELECT EMPNO FROM EMP WHERE";
  for (int i = 0; i < 80; ++i) query += " EMPNO <> " + std::to_string(1000 + i) + " AND";
  query += " 1 = 1";
  ASSERT_GT(query.size(), 1024u);
  run("CREATE VIEW LONG_TEXT AS " + query);
  keys({kRight, screen::kCtrlPgDn});
  run_screen_until_keys_used();
  EXPECT_EQ(text_box().substr(text_box().size() - 5), "1 = 1") << text_box();
  EXPECT_EQ(access::O_SETLONG().number_or_zero(), 1024);
}

TEST_F(ViewsScreenTest, EscClosesTheScreenAndRestoresIt) {
  screen::say(5, 5, "underneath");
  const screen::ScreenImage before = screen::save_screen();
  const std::string colour = screen::set_colour();
  keys({kRight, kEsc, kEsc});
  O_DBU22();
  EXPECT_EQ(screen::save_screen(), before);
  EXPECT_EQ(screen::set_colour(), colour);
}

TEST_F(ViewsScreenTest, EnterShowsTheStructureOfTheView) {
  keys({screen::kEnter});
  run_screen_until_keys_used();
  std::string all;
  for (int row = 0; row < 25; ++row) all += screen::screen_text(row) + "\n";
  for (const char* column : {"EMPNO", "ENAME", "JOB", "SAL", "COMM"}) {
    EXPECT_NE(all.find(column), std::string::npos) << column << "\n" << all;
  }
}

// F4 browses the highlighted view as creator.name; Esc leaves the browser
// and the list goes on.
TEST_F(ViewsScreenTest, F4BrowsesTheRowsOfTheView) {
  keys({screen::kF4});
  run_screen_until_keys_used();
  std::string all;
  for (int row = 0; row < 25; ++row) all += screen::screen_text(row) + "\n";
  for (const char* shown : {"ENAME", "ALLEN", "TURNER"}) {
    EXPECT_NE(all.find(shown), std::string::npos) << shown << "\n" << all;
  }
  EXPECT_EQ(all.find("SMITH"), std::string::npos) << all;  // department 20

  keys({screen::kF4, kEsc});
  run_screen_until_keys_used();
  EXPECT_EQ(listed_names(), std::vector<std::string>{"SALES_STAFF"});
  EXPECT_EQ(highlighted_row(), 3);
}

TEST_F(ViewsScreenTest, ViewOfAnotherTableWithDuplicateNameStaysListedTwice) {
  run_as_system("CREATE VIEW SALES_STAFF AS SELECT ENAME FROM SCOTT.EMP");
  run_screen_until_keys_used();
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"SALES_STAFF", "SALES_STAFF"}));
}

// An audit table of the catalog's shape with the given rows, named by the
// catalog for this visit.
class AuditTableTest : public ViewsScreenTest {
 protected:
  void use_audit_rows(std::initializer_list<std::string_view> rows) {
    run("CREATE TABLE MY_AUDIT(CREATOR CHAR(30), TNAME CHAR(30), TABLETYPE CHAR(10))");
    for (std::string_view row : rows) run("INSERT INTO MY_AUDIT VALUES (" + std::string(row) + ")");
    variable("AUDIT_TABL") = value::Value("SCOTT.MY_AUDIT");
  }
};

TEST_F(AuditTableTest, OneViewRowShowsThatViewAndItsCreator) {
  use_audit_rows({"'ALICE', 'A_TABLE', 'TABLE'", "'ALICE', 'ONLY_VIEW', 'VIEW'"});
  run_screen_until_keys_used();
  EXPECT_EQ(listed_names(), std::vector<std::string>{"ONLY_VIEW"});
  EXPECT_EQ(trimmed_at(3, 42, 30), "ALICE");
}

// With no view the screen stays, with its keys: the keys that act on an
// entry do nothing, Ins makes a first view, Esc closes and restores.
TEST_F(AuditTableTest, NoViewRowShowsTheScreenAndInsMakesTheFirstView) {
  use_audit_rows({"'ALICE', 'A_TABLE', 'TABLE'"});
  screen::say(22, 40, "underneath");
  const screen::ScreenImage before = screen::save_screen();
  keys({kDown, kUp, screen::kEnter, kRight, screen::kDel, screen::kF4, 'S'});
  run_screen_until_keys_used();
  EXPECT_EQ(status_messages().front(), "......Loading View Information");
  EXPECT_EQ(text_at(2, 14, 7), "┤Views├");
  EXPECT_EQ(text_at(17, 2, 14), "Esc - Back Out");
  EXPECT_TRUE(listed_names().empty());
  EXPECT_EQ(trimmed_at(3, 42, 30), "");
  EXPECT_EQ(trimmed_at(24, 5, 75), "");  // no error box, no form
  EXPECT_NE(text_at(4, 34, 10), "┤Add View├");

  keys({screen::kIns});
  type("FIRST");
  keys({screen::kEnter});
  type("SELECT DNAME FROM DEPT");
  keys({screen::kCtrlW});
  run_screen_until_keys_used();
  EXPECT_EQ(listed_names(), std::vector<std::string>{"FIRST"});
  EXPECT_EQ(highlighted_row(), 3);
  EXPECT_TRUE(exists("FIRST"));

  // The visits above ended where the script ran out; the screen under the
  // next one is the one from before.
  screen::restore_screen(before);
  keys({kEsc});
  O_DBU22();
  EXPECT_EQ(screen::pending_script_keys(), 0u);
  EXPECT_EQ(screen::save_screen(), before);
}

// A database made without the demo schema has no view at all.
class NoDemoTest : public kepla::testing::ScenarioTest {
 protected:
  void SetUp() override {
    setenv("KEPLA_DEMO", "0", 1);
    ScenarioTest::SetUp();
    log_on("SYSTEM", "MANAGER");
  }
  void TearDown() override {
    ScenarioTest::TearDown();
    unsetenv("KEPLA_DEMO");
  }
};

TEST_F(NoDemoTest, WithNoViewAtAllInsMakesTheFirstView) {
  access::O_INSTRU("CREATE TABLE T(A NUMBER)");
  ASSERT_EQ(access::O_ERRNO().number_or_zero(), 0);
  run_script([] { O_DBU22(); });
  EXPECT_EQ(text_at(2, 14, 7), "┤Views├");
  EXPECT_TRUE(listed_names().empty());
  add_keys({screen::kIns});
  add_text("FIRST");
  add_keys({screen::kEnter});
  add_text("SELECT A FROM T");
  add_keys({screen::kCtrlW});
  run_script([] { O_DBU22(); });
  EXPECT_EQ(listed_names(), std::vector<std::string>{"FIRST"});
  EXPECT_EQ(trimmed_at(24, 5, 75), "");
}

// The fault: Enter took a key typed ahead of the structure viewer and
// threw it away.
TEST_F(ViewsScreenTest, AKeyTypedAheadOfTheStructureViewerIsKept) {
  screen::type_ahead(true);
  keys({screen::kEnter, screen::kEsc, screen::kEsc});
  EXPECT_NO_THROW(O_DBU22());
  EXPECT_EQ(screen::pending_script_keys(), 0u);
}

}  // namespace
}  // namespace kepla::views::testing
