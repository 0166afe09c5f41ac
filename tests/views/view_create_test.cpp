// The view creator: the definition as it is sent, and scenarios of the form
// run from the views screen with Ins, checked on the screen and in the
// engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "access/fetch.h"
#include "value/text.h"
#include "views/view_create.h"
#include "views/views_fixture.h"

namespace kepla::views::testing {
namespace {

using screen::kCtrlW;
using screen::kEnter;
using screen::kEsc;
using screen::kIns;
using screen::kRight;

// A wrap point is the editor's own mark and adds nothing to the text typed;
// a typed line break's line feed becomes a blank.
TEST(FlattenedDefinitionTest, WrapPointsAddNothingLineFeedsBecomeBlanksCarriageReturnsStay) {
  const std::string untouched(1024, ' ');
  struct Case {
    std::string typed;
    std::string sent;
  } cases[] = {
      {"SELECT * FROM EMP" + std::string(1007, ' '), "SELECT * FROM EMP"},
      {"SELECT ENAME \x8d\nFROM EMP", "SELECT ENAME FROM EMP"},
      {"WHERE LOC='NEW \x8d\nYORK'", "WHERE LOC='NEW YORK'"},
      {"WHERE X='ABCDEFGH\x8d\nIJKLMNOP'", "WHERE X='ABCDEFGHIJKLMNOP'"},
      // The byte 141 inside a character (\xc4\x8d is c with caron) is no
      // wrap point and stays.
      {"WHERE X='\xc4\x8d\x8d\n"
       "A\xc4\x8d'",
       "WHERE X='\xc4\x8d"
       "A\xc4\x8d'"},
      {"SELECT ENAME\r\nFROM EMP\r\n", "SELECT ENAME\r FROM EMP\r"},
      {"\n  SELECT 1 FROM DEPT \x8d\n", "SELECT 1 FROM DEPT"},
      {untouched, untouched},
  };
  for (const Case& c : cases) EXPECT_EQ(flattened_definition(c.typed), c.sent) << c.typed;
}

class ViewCreateTest : public ViewsScreenTest {
 protected:
  // Ins, the name, Enter; the query typed over the editor's blanks, Ctrl+W.
  static void create_keys(std::string_view name, std::string_view query) {
    keys({kIns});
    type(name);
    keys({kEnter});
    type(query);
    keys({kCtrlW});
  }
};

TEST_F(ViewCreateTest, FormLayout) {
  keys({kIns});
  run_screen_until_keys_used();
  EXPECT_EQ(text_at(4, 34, 10), "┤Add View├");
  EXPECT_EQ(text_at(5, 21, 5), "View:");
  EXPECT_EQ(text_at(6, 21, 16), "View Definition:");
  EXPECT_EQ(text_at(4, 20, 1), "┌");
  EXPECT_EQ(text_at(20, 60, 1), "┘");
  EXPECT_EQ(colour_at(21, 40), "N/N");  // the shadow
}

TEST_F(ViewCreateTest, CreatedViewExistsAndIsListedInItsPlaceWithTheUserAsCreator) {
  run("CREATE VIEW ZZ_LAST AS SELECT DNAME FROM DEPT");
  create_keys("my_view", "SELECT ENAME, SAL FROM EMP WHERE SAL > 2000");
  run_screen_until_keys_used();
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"MY_VIEW", "SALES_STAFF", "ZZ_LAST"}));
  EXPECT_EQ(highlighted_row(), 3);
  EXPECT_TRUE(exists("MY_VIEW"));
  const auto created = std::find(status_messages().begin(), status_messages().end(),
                                 "Creating View MY_VIEW" + std::string(23, ' '));
  EXPECT_NE(created, status_messages().end());
  EXPECT_EQ(trimmed_at(24, 12, 57), "");
}

TEST_F(ViewCreateTest, NewViewShowsTheUserAsCreatorAndItsText) {
  create_keys("SALES_TOO", "SELECT ENAME FROM EMP");
  keys({kRight});
  run_screen_until_keys_used();
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"SALES_STAFF", "SALES_TOO"}));
  EXPECT_EQ(highlighted_row(), 4);
  EXPECT_EQ(trimmed_at(3, 42, 30), "SCOTT");
  EXPECT_EQ(text_box(), "SELECT ENAME FROM EMP");
}

TEST_F(ViewCreateTest, QueryOverSeveralLinesIsSentFlattened) {
  keys({kIns});
  type("LINES");
  keys({kEnter});
  type("SELECT ENAME");
  keys({kEnter});
  type("FROM EMP");
  keys({kCtrlW, kRight});
  run_screen_until_keys_used();
  EXPECT_TRUE(exists("LINES"));
  EXPECT_EQ(text_box().substr(0, 12), "SELECT ENAME");
}

// The editor is 39 columns wide: the first query wraps inside 'NEW YORK'
// (after the blank at column 38), the second inside a literal of 50 letters
// that has no blank. The stored definitions are the texts typed, so the
// views find their rows.
TEST_F(ViewCreateTest, LineWrappedInsideALiteralIsStoredAsTyped) {
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWX";
  const std::string queries[] = {
      "SELECT DNAME FROM DEPT WHERE LOC='NEW YORK'",
      "SELECT DNAME FROM DEPT WHERE '" + letters + "'='" + letters + "' AND DEPTNO=10",
  };
  create_keys("NY", queries[0]);
  create_keys("LONG_LIT", queries[1]);
  run_screen_until_keys_used();
  for (std::string_view view : {"NY", "LONG_LIT"}) {
    access::O_CRCURS("ROWS", "SELECT DNAME FROM SCOTT." + std::string(view), 1);
    value::Value dname(std::string(14, ' '));
    access::O_FTCURS("ROWS", value::ref(dname));
    EXPECT_EQ(access::O_ERRNO().number_or_zero(), 0) << view;
    access::O_CLCURS("ROWS");
    EXPECT_EQ(dname, value::Value("ACCOUNTING    ")) << view;
  }
  access::O_CRCURS("TEXT", "SELECT VIEWTEXT FROM VIEWS WHERE VIEWNAME = 'NY'", 1);
  value::Value text(std::string(100, ' '));
  access::O_FTCURS("TEXT", value::ref(text));
  access::O_CLCURS("TEXT");
  EXPECT_EQ(value::trim(text.text_or_empty()), queries[0]);
}

TEST_F(ViewCreateTest, RefusedCreateShowsTheServersMessageAndLeavesTheLists) {
  run("CREATE VIEW ZZ_LAST AS SELECT DNAME FROM DEPT");
  create_keys("BAD_VIEW", "SELECT NOPE FROM NOWHERE");
  run_screen_until_keys_used();
  EXPECT_NE(row_text(24).find("ORA-00942"), std::string::npos) << row_text(24);
  EXPECT_EQ(text_at(24, 64, 16), " .... Hit Esc   ");

  create_keys("BAD_VIEW", "SELECT NOPE FROM NOWHERE");
  keys({kEsc});
  run_screen_until_keys_used();
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"SALES_STAFF", "ZZ_LAST"}));
  EXPECT_EQ(highlighted_row(), 3);
  EXPECT_FALSE(exists("BAD_VIEW"));
}

TEST_F(ViewCreateTest, NameInUseAndEmptyDefinitionAreRefusedByTheServer) {
  for (auto [name, query, code] : {std::tuple{"EMP", "SELECT 1 FROM DEPT", "ORA-00955"},
                                   std::tuple{"NO_QUERY", "", "ORA-0"}}) {
    create_keys(name, query);
    run_screen_until_keys_used();
    EXPECT_NE(row_text(24).find(code), std::string::npos) << name << ": " << row_text(24);
    create_keys(name, query);
    keys({kEsc});
    run_screen_until_keys_used();
    EXPECT_EQ(listed_names(), std::vector<std::string>{"SALES_STAFF"}) << name;
  }
}

// Esc in the editor gives the definition back as it was, all blanks: the
// statement still goes, the server refuses it and the error box says why.
TEST_F(ViewCreateTest, EscInTheEditorSendsTheBlankDefinitionAndTheServerRefusesIt) {
  keys({kIns});
  type("ESC_Q");
  keys({kEnter});
  type("SELECT DNAME FROM DEPT");
  keys({kEsc});
  run_screen_until_keys_used();
  EXPECT_NE(row_text(24).find("ORA-"), std::string::npos) << row_text(24);
  EXPECT_NE(std::find(status_messages().begin(), status_messages().end(),
                      "Creating View ESC_Q" + std::string(25, ' ')),
            status_messages().end());
  EXPECT_FALSE(exists("ESC_Q"));
}

TEST_F(ViewCreateTest, NameThatIsNoPlainNameIsRefusedAndNothingIsSent) {
  for (const char* name : {"", "1ST", "A B", "X AS SELECT 1 FROM DEPT; DROP", "A-B", "V\"Q"}) {
    clear_status_messages();
    create_keys(name, "SELECT ENAME FROM EMP");
    run_screen_until_keys_used();
    EXPECT_NE(row_text(24).find("Invalid View Name"), std::string::npos) << name;
    for (const std::string& message : status_messages()) {
      EXPECT_EQ(message.find("Creating View"), std::string::npos) << name;
    }
    create_keys(name, "SELECT ENAME FROM EMP");
    keys({kEsc});
    run_screen_until_keys_used();
    EXPECT_EQ(listed_names(), std::vector<std::string>{"SALES_STAFF"}) << name;
  }
}

// A name typed past its 30 positions stays in its field: the extra
// character does not run on into the definition.
TEST_F(ViewCreateTest, LongNameStaysInItsFieldAndDoesNotRunOnIntoTheDefinition) {
  const std::string name(30, 'V');
  create_keys(name + "X", "SELECT ENAME FROM EMP");
  run_screen_until_keys_used();
  EXPECT_TRUE(exists(name));
  const std::vector<std::string> names = listed_names();
  EXPECT_NE(std::find(names.begin(), names.end(), name), names.end());
}

// With no logon the access layer runs nothing and records no failure: the
// create is refused with ORA-01012 rather than listed as done.
TEST_F(ViewCreateTest, WithoutALogonTheViewIsRefusedAndNotListed) {
  access::O_LOGOUT("R");
  ASSERT_FALSE(access::has_logon());
  create_keys("PHANTOM", "SELECT ENAME FROM EMP");
  run_screen_until_keys_used();
  EXPECT_NE(row_text(24).find("ORA-01012: not logged on"), std::string::npos) << row_text(24);
  create_keys("PHANTOM", "SELECT ENAME FROM EMP");
  keys({kEsc});
  run_screen_until_keys_used();
  EXPECT_TRUE(listed_names().empty());
  log_on("SCOTT", "TIGER");
  EXPECT_FALSE(exists("PHANTOM"));
}

}  // namespace
}  // namespace kepla::views::testing
