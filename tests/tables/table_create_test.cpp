// The table creator: the field definitions built from typed rows, and
// scenarios of the form run from the tables screen with Ins, checked on the
// screen and in the engine.
#include <gtest/gtest.h>

#include "tables/table_create.h"
#include "tables/tables_fixture.h"

namespace kepla::tables::testing {
namespace {

using screen::kDown;
using screen::kEnter;
using screen::kEsc;
using screen::kIns;

struct DefinitionCase {
  const char* name;
  const char* type;
  const char* length;
  const char* decimals;
  const char* nullable;
  const char* expected;
};

class FieldDefinitionTest : public ::testing::TestWithParam<DefinitionCase> {};

TEST_P(FieldDefinitionTest, BuildsTheDefinitionOfOneRow) {
  const DefinitionCase& c = GetParam();
  EXPECT_EQ(field_definition(c.name, c.type, c.length, c.decimals, c.nullable), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FieldDefinitionTest,
    ::testing::Values(DefinitionCase{"ID                            ", "N", "4   ", "    ", "N",
                                     "ID NUMBER(4) NOT NULL"},
                      DefinitionCase{"ID", "N", "4   ", "0   ", "N", "ID NUMBER(4) NOT NULL"},
                      DefinitionCase{"PRICE", "N", "8   ", "2   ", "Y", "PRICE NUMBER(8,2)"},
                      DefinitionCase{"NAME", "C", "20  ", "    ", "Y", "NAME CHAR(20)"},
                      DefinitionCase{"NAME", "C", "20  ", "3   ", "Y", "NAME CHAR(20)"},
                      DefinitionCase{"  Born ", "D", "    ", "    ", "Y", "Born DATE"},
                      DefinitionCase{"Notes", "L", "    ", "    ", "N", "Notes LONG NOT NULL"},
                      DefinitionCase{"CODE", " ", "6   ", "    ", "Y", "CODE CHAR(6)"},
                      DefinitionCase{"CODE", " ", "6   ", "1   ", "Y", "CODE CHAR(6,1)"}));

TEST(PlainNameTest, AcceptsServerNamesOnly) {
  for (const char* good :
       {"ID", "price", "A_1", "X$Y#", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD", " ITEMS   "}) {
    EXPECT_TRUE(is_plain_name(good)) << good;
  }
  for (const char* bad : {"", "   ", "1ID", "_X", "A B", "A,B", "A(X NUMBER)", "X--", "A\"B",
                          "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE"}) {
    EXPECT_FALSE(is_plain_name(bad)) << bad;
  }
}

class TableCreateTest : public TablesScreenTest {
 protected:
  // Opens the form with Ins and types the table name.
  void open_form(std::string_view table) {
    add_keys({kIns});
    add_text(table);
    add_keys({kEnter});
  }
  // One field row: name, type, then length, decimals and null as the type
  // offers them (an empty text is an Enter only).
  void field_row(std::string_view name, std::string_view type_code, std::string_view length = "",
                 std::string_view decimals = "", std::string_view nullable = "") {
    add_text(name);
    add_keys({kEnter});
    add_text(type_code);
    if (type_code != "D" && type_code != "L") {
      add_text(length);
      if (length.size() < 4) add_keys({kEnter});
      if (type_code != "C") {
        add_text(decimals);
        if (decimals.size() < 4) add_keys({kEnter});
      }
    }
    if (nullable.empty()) {
      add_keys({kEnter});
    } else {
      add_text(nullable);
    }
  }
};

TEST_F(TableCreateTest, CreatesTheTypedTableAndListsItInPlace) {
  open_form("ITEMS");
  field_row("ID", "N", "4", "", "N");
  field_row("PRICE", "N", "8", "2");
  field_row("Name", "C", "20");
  field_row("BORN", "D");
  field_row("NOTES", "L");
  add_keys({kEsc});  // ends the field rows
  run_script();
  EXPECT_EQ(text_at(4, 34, 11), "┤Add Table├");
  EXPECT_EQ(text_at(6, 37, 7), "┤Space├");
  EXPECT_EQ(trimmed_at(7, 26, 31), "SYSTEM");
  EXPECT_EQ(trimmed_at(8, 26, 31), "USERS");
  EXPECT_EQ(trimmed_at(9, 21, 4), "ID");

  add_keys({kDown, kEnter});  // the second space: USERS
  run_script();
  EXPECT_EQ(text_at(16, 11, 20), " Hit Enter to Create");
  EXPECT_EQ(text_at(17, 12, 20), "   Esc to Ignore    ");
  EXPECT_EQ(trimmed_at(19, 28, 30), "USERS");
  EXPECT_EQ(trimmed_at(11, 21, 10), "Name");
  EXPECT_EQ(text_at(9, 36, 1), "N");
  EXPECT_EQ(text_at(9, 55, 1), "N");
  EXPECT_EQ(text_at(10, 40, 9), "8   ,2   ");
  EXPECT_EQ(text_at(11, 44, 1), " ");     // no decimals for CHAR
  EXPECT_EQ(text_at(12, 40, 4), "    ");  // no length for DATE

  add_keys({kEnter});
  run_script();
  const std::vector<std::string> names = listed_names();
  ASSERT_NE(std::find(names.begin(), names.end(), "ITEMS"), names.end());
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(highlighted_row(), 3 + static_cast<int>(names.size()) - 1);

  const std::vector<DescribedColumn> columns = describe("ITEMS");
  ASSERT_EQ(columns.size(), 5u);
  EXPECT_EQ(columns[0].name, "ID");
  EXPECT_EQ(columns[0].type, "N");
  EXPECT_EQ(columns[2].name, "NAME");
  EXPECT_EQ(columns[2].type, "C");
  EXPECT_EQ(columns[2].size, 20);
  EXPECT_EQ(columns[3].name, "BORN");
  EXPECT_EQ(columns[3].type, "D");
  EXPECT_EQ(columns[4].name, "NOTES");
  EXPECT_EQ(columns[4].size, 1024);  // the long width
  access::O_INSTRU("INSERT INTO ITEMS(PRICE) VALUES (1)");
  EXPECT_EQ(access::O_ERRNO().number_or_zero(), -1400);  // ID is NOT NULL
  access::O_ERRCLEAR();
  access::O_INSTRU("INSERT INTO ITEMS(ID, PRICE) VALUES (1, 123456.78)");
  EXPECT_EQ(access::O_ERRNO().number_or_zero(), 0) << access::O_ERRMESS().text_or_empty();
  access::O_INSTRU("INSERT INTO ITEMS(ID, PRICE) VALUES (2, 1234567.8)");
  EXPECT_EQ(access::O_ERRNO().number_or_zero(), -1438);  // NUMBER(8,2)
}

TEST_F(TableCreateTest, NewTableIsListedWithTheUserAsCreator) {
  open_form("AAA_FIRST");
  field_row("X", "C", "1");
  add_keys({kEsc, kEnter, kEnter});
  // Back on the list, with the highlight on its last entry; up to the top.
  for (int i = 0; i < 12; ++i) add_keys({screen::kUp});
  run_script();
  ASSERT_EQ(listed_names().at(0), "AAA_FIRST");
  EXPECT_EQ(highlighted_row(), 3);
  EXPECT_EQ(trimmed_at(3, 42, 30), "SCOTT");
}

TEST_F(TableCreateTest, EleventhRowScrollsTheRowsUp) {
  open_form("MANY");
  for (int i = 1; i <= 10; ++i) field_row("F" + std::to_string(i), "C", "1");
  run_script();
  EXPECT_EQ(trimmed_at(9, 21, 10), "F2");
  EXPECT_EQ(trimmed_at(17, 21, 10), "F10");
  EXPECT_EQ(trimmed_at(18, 21, 10), "");
  EXPECT_EQ(trimmed_at(8, 21, 39), "");  // nothing above the field rows
  EXPECT_EQ(text_at(19, 21, 6), "Space:");

  field_row("F11", "C", "1");
  run_script();
  EXPECT_EQ(trimmed_at(9, 21, 10), "F3");
  EXPECT_EQ(trimmed_at(17, 21, 10), "F11");

  add_keys({kEsc, kEnter, kEnter});
  run_script();
  EXPECT_EQ(describe("MANY").size(), 11u);
}

TEST_F(TableCreateTest, BlankFieldNameIsRefusedAndTheRowAskedAgain) {
  open_form("CODES");
  field_row("", "C", "5");
  run_script();
  EXPECT_EQ(text_at(24, 5, 25), " Error:Invalid Field Name");

  add_keys({kEsc});
  run_script();
  EXPECT_EQ(text_at(9, 36, 1), "C");  // the same row, as typed
  EXPECT_EQ(text_at(9, 40, 4), "5   ");

  add_text("CODE");
  add_keys({kEnter, kEnter, kEnter, kEnter});  // type, length and null as typed
  add_keys({kEsc, kEnter, kEnter});
  run_script();
  const std::vector<DescribedColumn> columns = describe("CODES");
  ASSERT_EQ(columns.size(), 1u);
  EXPECT_EQ(columns[0].name, "CODE");
  EXPECT_EQ(columns[0].size, 5);
}

TEST_F(TableCreateTest, FieldNameThatIsNoPlainNameIsRefused) {
  open_form("T");
  field_row("A B", "C", "5");
  run_script();
  EXPECT_EQ(text_at(24, 5, 25), " Error:Invalid Field Name");
}

// The table name is checked when it is entered, before any field row: the
// cursor stays in its field with the name for correction.
TEST_F(TableCreateTest, TableNameThatIsNoPlainNameRunsNothing) {
  open_form("X(Y NUMBER)--");
  run_script();
  EXPECT_EQ(text_at(24, 5, 25), " Error:Invalid Table Name");
  field_row("A", "C", "5");
  add_keys({kEsc, kEnter, kEnter});
  add_keys({kEsc});
  run_script();
  EXPECT_TRUE(describe("X").empty());
  EXPECT_EQ(trimmed_at(5, 28, 30), "X(Y NUMBER)--");
  EXPECT_EQ(trimmed_at(9, 21, 10), "");  // no row asked yet

  add_keys({screen::kHome});
  for (int i = 0; i < 13; ++i) add_keys({screen::kDel});
  add_text("GOOD");
  add_keys({kEnter});
  field_row("A", "C", "5");
  add_keys({kEsc, kEnter, kEnter});
  run_script();
  EXPECT_EQ(describe("GOOD").size(), 1u);
}

// A refused statement throws nothing away: the name and every row come
// back as typed; each row is asked again (Esc keeps it and those after it),
// and the corrected table is created with all of them.
TEST_F(TableCreateTest, RefusalKeepsTheNameAndEveryRowForCorrection) {
  open_form("EMP");  // already exists: ORA-00955
  field_row("ID", "N", "4", "", "N");
  field_row("NAME", "C", "20");
  field_row("BORN", "D");
  add_keys({kEsc, kEnter, kEnter});
  run_script();
  EXPECT_NE(row_text(24).find("ORA-00955"), std::string::npos) << row_text(24);

  add_keys({kEsc});
  run_script();
  EXPECT_EQ(trimmed_at(5, 28, 30), "EMP");
  EXPECT_EQ(trimmed_at(9, 21, 10), "ID");
  EXPECT_EQ(text_at(9, 36, 1), "N");
  EXPECT_EQ(text_at(9, 40, 4), "4   ");
  EXPECT_EQ(text_at(9, 55, 1), "N");
  EXPECT_EQ(trimmed_at(10, 21, 10), "NAME");
  EXPECT_EQ(text_at(10, 40, 4), "20  ");
  EXPECT_EQ(trimmed_at(11, 21, 10), "BORN");
  EXPECT_EQ(text_at(11, 36, 1), "D");

  // STAFF for EMP; the ID row as it is (name, type, length, decimals,
  // null); NAME's length 20 becomes 30; Esc in BORN's name keeps it.
  add_keys({screen::kDel, screen::kDel, screen::kDel});
  add_text("STAFF");
  add_keys({kEnter, kEnter, kEnter, kEnter, kEnter, kEnter});
  add_keys({kEnter, kEnter});
  add_text("30");
  add_keys({kEnter, kEnter, kEsc, kEnter, kEnter});
  run_script();
  const std::vector<DescribedColumn> columns = describe("STAFF");
  ASSERT_EQ(columns.size(), 3u);
  EXPECT_EQ(columns[0].name, "ID");
  EXPECT_EQ(columns[1].name, "NAME");
  EXPECT_EQ(columns[1].size, 30);
  EXPECT_EQ(columns[2].type, "D");
  access::O_INSTRU("INSERT INTO STAFF(NAME) VALUES ('X')");
  EXPECT_EQ(access::O_ERRNO().number_or_zero(), -1400);  // ID is still NOT NULL
  access::O_ERRCLEAR();
  EXPECT_EQ(describe("EMP").size(), 8u);
}

TEST_F(TableCreateTest, BlankSpaceEntryCreatesNoSpacePart) {
  // A space table listing one name twice: the count is 2, the distinct
  // list one name, so the chooser offers a blank second entry.
  run("CREATE TABLE MY_SPACES(SNAME CHAR(30))");
  run("INSERT INTO MY_SPACES VALUES ('USERS')");
  run("INSERT INTO MY_SPACES VALUES ('USERS')");
  variable("SPACE_TABL") = value::Value("SCOTT.MY_SPACES");
  open_form("NOSPACE");
  field_row("A", "C", "5");
  add_keys({kEsc, kDown, kEnter});
  run_script();
  EXPECT_EQ(trimmed_at(19, 28, 30), "");
  add_keys({kEnter});
  run_script();
  EXPECT_EQ(describe("NOSPACE").size(), 1u);
}

TEST_F(TableCreateTest, RefusedStatementShowsTheServerErrorAndChangesNothing) {
  run_screen_until_keys_used();
  const std::vector<std::string> before = listed_names();
  open_form("EMP");  // already exists
  field_row("A", "C", "5");
  add_keys({kEsc, kEnter, kEnter});
  run_script();
  EXPECT_NE(row_text(24).find("ORA-00955"), std::string::npos) << row_text(24);
  // The form is kept for correction; leaving it: Esc in the name, Esc in
  // the kept row, the space, and Esc in the confirmation.
  add_keys({kEsc, kEsc, kEsc, kEnter, kEsc});
  run_script();
  EXPECT_EQ(listed_names(), before);
  EXPECT_EQ(highlighted_row(), 3 + static_cast<int>(before.size()) - 1);
}

TEST_F(TableCreateTest, EscInTheConfirmationCreatesNothing) {
  run_screen_until_keys_used();
  const std::vector<std::string> before = listed_names();
  open_form("IGNORED");
  field_row("A", "C", "5");
  add_keys({kEsc, kEnter, kEsc});
  run_script();
  EXPECT_EQ(listed_names(), before);
  EXPECT_EQ(highlighted_row(), 3 + static_cast<int>(before.size()) - 1);
  EXPECT_TRUE(describe("IGNORED").empty());
}

// A field name typed past its 30 positions stays in its field: the extra
// character ("D") does not run on into the type and make a DATE column.
TEST_F(TableCreateTest, LongFieldNameStaysInItsFieldAndDoesNotRunOnIntoTheType) {
  open_form("LONGNAMES");
  add_text(std::string(30, 'A') + "D");
  add_keys({kEnter});
  add_text("C5");
  add_keys({kEnter, kEnter});
  add_keys({kEsc, kEnter, kEnter});
  run_script();
  const std::vector<DescribedColumn> columns = describe("LONGNAMES");
  ASSERT_EQ(columns.size(), 1u);
  EXPECT_EQ(columns[0].name, std::string(30, 'A'));
  EXPECT_EQ(columns[0].type, "C");
  EXPECT_EQ(columns[0].size, 5);
}

// With no logon the access layer runs nothing and records no failure: the
// create is refused with ORA-01012 rather than listed as done.
TEST_F(TableCreateTest, WithoutALogonTheTableIsRefusedAndNotListed) {
  access::O_LOGOUT("R");
  ASSERT_FALSE(access::has_logon());
  open_form("PHANTOM");
  field_row("A", "C", "5");
  add_keys({kEsc, kEnter});
  run_script();
  EXPECT_NE(row_text(24).find("ORA-01012: not logged on"), std::string::npos) << row_text(24);
  add_keys({kEsc});
  run_script();
  EXPECT_TRUE(listed_names().empty());
  log_on("SCOTT", "TIGER");
  EXPECT_TRUE(describe("PHANTOM").empty());
}

}  // namespace
}  // namespace kepla::tables::testing
