// The Catalog menu on a real database: its messages, the pull-down, the
// five definition screens and their forms, and the rebuild on leaving.
#include "catalog/catalog_menu.h"
#include "catalog/catalog_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/control.h"
#include "frame/frame.h"
#include "screen/headless/headless_backend.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "support/scenario.h"
#include "value/text.h"

namespace kepla::catalog {
namespace {

using namespace screen;

// Resizing also cuts, so a text longer than the width would lose its end.
std::string pad(std::string_view text, std::size_t width) {
  std::string s(text);
  s.resize(width, ' ');
  return s;
}

class CatalogMenuTest : public testing::ScenarioTest {
 protected:
  // Logging on already creates the catalog and emits its messages. They are cleared last, so the
  // tests see only what O_DBU31 reports.
  void SetUp() override {
    ScenarioTest::SetUp();
    log_on("scott", "tiger");
    frame::SCRDRAW("Main");
    clear_status_messages();
  }
};

TEST_F(CatalogMenuTest, EnteringAndLeavingAtOnceChecksRebuildsAndReads) {
  const ScreenImage before = save_screen();
  // Keys are queued before the call and consumed as the menu waits for input. One Esc closes the
  // pull-down, and leaving runs the rebuild, which accounts for the last two messages.
  keys({kEsc});
  EXPECT_TRUE(O_DBU31());
  EXPECT_EQ(status_messages(),
            (std::vector<std::string>{"......Checking Kepla Catalog", "...... Reading Catalog",
                                      "........Re Constructing Kepla Catalog",
                                      "...... Reading Catalog"}));
  EXPECT_EQ(save_screen(), before);
  // Twelve characters, because this session created the catalog and its elements keep the width of
  // the defaults. After a fresh logon the variable has the 20 characters of the stored column.
  EXPECT_EQ(variable("VIEW_COL2").text(), pad("Viewname", 12));
}

TEST_F(CatalogMenuTest, AUserWithoutCatalogGetsItCreatedBeforeThePullDown) {
  access::O_INSTRU("DROP TABLE Kepla_Catalog");
  clear_status_messages();
  // No key is queued, so the first wait for one throws ScriptExhausted. The pull-down stays on the
  // screen for inspection, and the rebuild on leaving is not reached.
  EXPECT_THROW(O_DBU31(), ScriptExhausted);
  EXPECT_EQ(status_messages(),
            (std::vector<std::string>{"......Checking Kepla Catalog", "....... Creating Catalog Table",
                                      ".......Creating Rows"}));
  EXPECT_EQ(text_at(2, 33, 14), " User Details ");
}

TEST_F(CatalogMenuTest, PullDownItemsAndColours) {
  EXPECT_THROW(O_DBU31(), ScriptExhausted);
  EXPECT_EQ(text_at(1, 32, 16), "┌──────────────┐");
  const char* items[] = {" User Details ", " Table Owners ", "    Indexes   ", "  Space Defs. ",
                         "     Views    "};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(text_at(2 + k, 33, 14), items[k]);
  EXPECT_EQ(text_at(7, 32, 16), "└──────────────┘");
  EXPECT_EQ(colour_at(2, 33), "GR+/G");
  EXPECT_EQ(colour_at(3, 33), "B+/W");
}

struct Screen {
  int item;
  const char* title;
  // Labels start at row 9 and the bottom frame follows them directly: four labels give 9 + 4 = 13.
  int last_row;
  std::vector<std::string> labels;
  // Labels start at column 10, so a 10-character label puts the field at 20 and the 11 characters
  // of "Space Name:" put it at 21.
  int field_col;
  std::vector<std::string> fields;  // owner, table, columns as shown
};

TEST_F(CatalogMenuTest, DefinitionScreensShowTheirGroup) {
  const Screen screens[] = {
      {1, "┤User Table├", 13, {"User Name:", "Connect  :", "Resource :", "Dba      :"}, 20,
       {"SCOTT", "SYSUSERLIST", "USERNAME", "CONNECTAUTH", "RESOURCEAUTH", "DBAAUTH"}},
      {2, "┤Audit Table├", 12, {"Creator  :", "Tab Name :", "Tab Type :"}, 20,
       {"SCOTT", "TABLE_AUDIT", "CREATOR", "TNAME", "TABLETYPE"}},
      {3, "┤Index Table├", 15,
       {"Tab Name :", "Idx Name :", "Idx Owner:", "Idx Order:", "Idx Type :", "Idx Cols :"}, 20,
       {"SCOTT", "SYSINDEXES", "TNAME", "INAME", "ICREATOR", "IORDER", "INDEXTYPE", "COLNAMES"}},
      {4, "┤Space Table├", 10, {"Space Name:"}, 21, {"SCOTT", "SPACES", "SNAME"}},
      {5, "┤View Table├", 11, {"View Text:", "View Name:"}, 20,
       {"SCOTT", "VIEWS", "VIEWTEXT", "VIEWNAME"}},
  };
  for (const Screen& s : screens) {
    frame::SCRDRAW("Main");
    // Preselects the item, so a single Enter opens its screen and the script runs out in the owner
    // field.
    variable("MEN_VAR1") = value::Value(s.item);
    keys({kEnter});
    EXPECT_THROW(O_DBU31(), ScriptExhausted);
    // The size counts bytes, while text_at counts screen columns. Both frame characters take three
    // bytes in UTF-8 but one column, hence minus 4: "┤User Table├" has 16 bytes and 12 columns.
    EXPECT_EQ(text_at(2, 33, static_cast<int>(std::string(s.title).size()) - 4), s.title);
    EXPECT_EQ(text_at(2, 9, 1), "┌");
    EXPECT_EQ(text_at(s.last_row, 69, 1), "┘") << s.title;
    EXPECT_EQ(colour_at(2, 9), "B+/W");
    EXPECT_EQ(colour_at(s.last_row + 1, 70), "N/N") << "shadow";
    EXPECT_EQ(colour_at(s.last_row + 1, 9), "N/BG") << "shadow starts one column right";
    EXPECT_EQ(text_at(4, 10, 10), "Owner    :");
    EXPECT_EQ(text_at(5, 10, 10), "Table    :");
    EXPECT_EQ(text_at(7, 10, 7), "Columns");
    EXPECT_EQ(text_at(8, 10, 7), "-------");
    for (std::size_t k = 0; k < s.labels.size(); ++k) {
      EXPECT_EQ(text_at(9 + static_cast<int>(k), 10, static_cast<int>(s.labels[k].size())),
                s.labels[k]);
    }
    EXPECT_EQ(text_at(4, s.field_col, 20), pad(s.fields[0], 20));
    EXPECT_EQ(text_at(5, s.field_col, 30), pad(s.fields[1], 30));
    // Owner and table come first in the list, so fields[2] stands beside the first label, at row 7
    // + 2 = 9.
    for (std::size_t k = 2; k < s.fields.size(); ++k) {
      EXPECT_EQ(text_at(7 + static_cast<int>(k), s.field_col, 30), pad(s.fields[k], 30)) << s.title;
    }
    // The last of the field's 30 positions, which shows that the colour covers the full width and
    // not just the text.
    EXPECT_EQ(colour_at(5, s.field_col + 29), "B+/W") << "field in the unselected colour";
    EXPECT_EQ(colour_at(4, s.field_col), "B+/BG") << "field being edited";
    start_again();
    log_on("scott", "tiger");
  }
}

TEST_F(CatalogMenuTest, TypedLettersAreStoredInCapitalsAndReachViewCol2) {
  variable("MEN_VAR1") = value::Value(5);
  keys({kEnter, kEnter, kEnter, kEnter});
  type("view_name");
  for (int i = 0; i < 21; ++i) keys({kDel});
  keys({kEnter, kEsc});
  keys({kEsc, kEnter});  // VIEWS has no VIEW_NAME: saved anyway
  EXPECT_TRUE(O_DBU31());
  EXPECT_EQ(variable("VIEW_COL2").text(), pad("VIEW_NAME", 20));
  EXPECT_EQ(variable("MEN_VAR1").number(), 0);
  start_again();
  log_on("scott", "tiger");
  EXPECT_EQ(variable("VIEW_COL2").text(), pad("VIEW_NAME", 20));
}

// The first group's table name is the first element of A_TABLE, whose
// length sets the bound slot of the whole column: an edit stores the 30
// positions of its field, and the rebuild must still fit the catalog's
// Char(20) column instead of being refused by the server.
TEST_F(CatalogMenuTest, EditedUserTableNameIsStoredByTheRebuild) {
  variable("MEN_VAR1") = value::Value(1);
  keys({kEnter, kEnter});
  type("table_audit");
  // TABLE_AUDIT lacks the users' columns: the warning, then Enter saves.
  keys({kEnter, kEsc, kEsc, kEsc, kEnter});
  EXPECT_TRUE(O_DBU31());
  EXPECT_EQ(variable("USER_TABLE").text(), "SCOTT.TABLE_AUDIT");
  start_again();
  log_on("scott", "tiger");
  EXPECT_EQ(variable("USER_TABLE").text(), "SCOTT.TABLE_AUDIT");
  EXPECT_EQ(variable("AUDIT_TABL").text(), "SCOTT.TABLE_AUDIT");
}

TEST_F(CatalogMenuTest, EscInADefinitionScreenKeepsTheFieldsAlreadyLeft) {
  variable("MEN_VAR1") = value::Value(2);
  keys({kEnter, kEnter});
  type("x");
  keys({kEnter});
  type("y");
  keys({kEsc});
  EXPECT_THROW(O_DBU31(), ScriptExhausted);
  // The typed x replaced only the T of TABLE_AUDIT, and leaving with Enter stored all 30
  // positions. Element 6 is the first row of the second group; its column names start at element
  // 7.
  EXPECT_EQ(element("A_TABLE", 6).text(), pad("XABLE_AUDIT", 30));
  EXPECT_EQ(element("A_COL", 7).text(), pad("Creator", 12)) << "the field left with Esc";
  EXPECT_EQ(text_at(3, 33, 14), " Table Owners ") << "back in the pull-down";
}

// Leaving the pull-down with an entry that names a table or column the
// server does not have tells which entry, then asks: Esc goes back to the
// pull-down with nothing saved, Enter saves the entry as it is.
TEST_F(CatalogMenuTest, AnEntryNamingAMissingObjectIsToldBeforeItIsSaved) {
  struct Case {
    int item;
    int field;  // the field typed into, from 0 (the owner)
    const char* typed;
    const char* entry;
    const char* message;
    // A table that is none of the dictionary's is refused when the saved
    // catalog is read again: the defaults are used.
    bool refused_when_read;
  };
  const Case cases[] = {
      {1, 1, "nosuchtab", "USER_TABLE", "Catalog USER_TABLE: SCOTT.NOSUCHTAB does not exist", true},
      {2, 3, "nosuchcol", "AUDIT_COL2", "Catalog AUDIT_TABL: column not in SCOTT.TABLE_AUDIT", false},
  };
  for (const Case& c : cases) {
    const auto entry = [&] { return value::trim(variable(c.entry).text()); };
    const std::string kept = entry();
    // The edit, and Esc out of the form and out of the pull-down; then the
    // given keys.
    const auto leave_edited = [&](std::initializer_list<int> then) {
      variable("MEN_VAR1") = value::Value(c.item);
      keys({kEnter});
      for (int k = 0; k < c.field; ++k) keys({kEnter});
      type(c.typed);
      for (int i = 0; i < 21; ++i) keys({kDel});
      keys({kEnter, kEsc, kEsc});
      keys(then);
    };
    leave_edited({});
    EXPECT_THROW(O_DBU31(), ScriptExhausted);
    EXPECT_EQ(trimmed_at(24, 5, 59), std::string(" Error:") + c.message) << row_text(24);

    leave_edited({kEsc});
    EXPECT_THROW(O_DBU31(), ScriptExhausted);
    EXPECT_EQ(text_at(16, 11, 20), " Hit Enter to Save  ");

    leave_edited({kEsc, kEsc});
    EXPECT_THROW(O_DBU31(), ScriptExhausted);
    EXPECT_EQ(text_at(1, 32, 16), "┌──────────────┐") << "back in the pull-down";
    EXPECT_EQ(entry(), kept) << "nothing saved";

    leave_edited({kEsc, kEnter});
    EXPECT_TRUE(O_DBU31());
    if (c.refused_when_read) {
      EXPECT_EQ(entry(), kept) << "refused when read";
      bool told = false;
      for (const std::string& m : status_messages()) told = told || m.starts_with(kRefusedCatalogMessage);
      EXPECT_TRUE(told) << "the status line says the catalog was refused";
    } else {
      EXPECT_NE(entry(), kept) << "saved as it is";
      start_again();
      log_on("scott", "tiger");
      EXPECT_NE(entry(), kept) << "saved as it is";
    }
    access::O_INSTRU("DROP TABLE Kepla_Catalog");
    start_again();
    log_on("scott", "tiger");
    ASSERT_EQ(entry(), kept);
  }
}

}  // namespace
}  // namespace kepla::catalog
