// The index viewer opened with Right from the tables screen, against the
// demo indexes of the engine database and indexes made by the tests; and
// the blank-entry removal of the count-first lists.
#include <gtest/gtest.h>

#include "browse/index_viewer.h"
#include "lists/list_query.h"
#include "tables/tables_fixture.h"

namespace kepla::browse {

using lists::remove_blank_entries;
namespace {

using screen::kDown;
using screen::kEsc;
using screen::kPgDn;
using screen::kPgUp;
using screen::kRight;
using screen::kUp;
using tables::testing::TablesScreenTest;
using value::make_array;
using value::Value;

class IndexViewerTest : public TablesScreenTest {
 protected:
  // Opens the viewer on the first table that begins with the letter.
  void open_on(std::string_view letter) {
    add_text(letter);
    add_keys({kRight});
  }
  std::string shown_name() const { return trimmed_at(8, 44, 30); }
};

// PAIR has PAIR_A on one column and PAIR_BC on two: three rows of the
// index table, two indexes.
class TwoIndexesTest : public IndexViewerTest {
 protected:
  void SetUp() override {
    IndexViewerTest::SetUp();
    run("CREATE TABLE PAIR(A NUMBER, B NUMBER, C NUMBER)");
    run("CREATE INDEX PAIR_A ON PAIR(A)");
    run("CREATE UNIQUE INDEX PAIR_BC ON PAIR(B, C)");
  }
};

TEST_F(TwoIndexesTest, ShowsTheIndexesOneAtATimeAndWrapsAround) {
  open_on("P");
  run_script();
  EXPECT_EQ(text_at(6, 49, 7), "┤Index├");
  EXPECT_EQ(text_at(7, 36, 20), "Index:    1  of:   2");
  EXPECT_EQ(text_at(9, 36, 8), "Creator:");
  EXPECT_EQ(trimmed_at(9, 44, 30), "SCOTT");
  EXPECT_EQ(status_messages().back(), "Wait");
  EXPECT_EQ(trimmed_at(24, 12, 57), "");
  const std::string first = shown_name();
  ASSERT_TRUE(first == "PAIR_A" || first == "PAIR_BC") << first;
  const std::string second = first == "PAIR_A" ? "PAIR_BC" : "PAIR_A";

  add_keys({kDown});
  run_script();
  EXPECT_EQ(text_at(7, 44, 3), "  2");
  EXPECT_EQ(shown_name(), second);

  add_keys({kDown});  // past the last: the first again
  run_script();
  EXPECT_EQ(text_at(7, 44, 3), "  1");
  EXPECT_EQ(shown_name(), first);

  add_keys({kUp});  // before the first: the last
  run_script();
  EXPECT_EQ(text_at(7, 44, 3), "  2");
  EXPECT_EQ(shown_name(), second);
}

TEST_F(TwoIndexesTest, MultiColumnIndexIsListedOnceWithItsColumns) {
  open_on("P");
  run_script();
  if (shown_name() != "PAIR_BC") add_keys({kDown});
  run_script();
  ASSERT_EQ(shown_name(), "PAIR_BC");
  EXPECT_EQ(text_at(7, 53, 3), "  2");
  EXPECT_EQ(trimmed_at(10, 44, 30), "ASC");
  EXPECT_EQ(trimmed_at(11, 44, 30), "UNIQUE");
  EXPECT_EQ(trimmed_at(13, 37, 30), "B");
  EXPECT_EQ(trimmed_at(14, 37, 30), "C");
  EXPECT_EQ(trimmed_at(15, 37, 30), "");
  add_keys({kDown});  // the one-column index blanks the second column line
  run_script();
  EXPECT_EQ(trimmed_at(13, 37, 30), "A");
  EXPECT_EQ(trimmed_at(14, 37, 30), "");
}

TEST_F(IndexViewerTest, OneIndexShowsOneOfOneAndStaysOnDownAndUp) {
  open_on("D");
  add_keys({kDown, kUp});
  run_script();
  EXPECT_EQ(text_at(7, 36, 20), "Index:    1  of:   1");
  EXPECT_EQ(shown_name(), "DEPT_DEPTNO");
  EXPECT_EQ(trimmed_at(11, 44, 30), "UNIQUE");
  EXPECT_EQ(trimmed_at(13, 37, 30), "DEPTNO");
}

TEST_F(IndexViewerTest, MoreThanSixColumnsAreReachedByScrolling) {
  run("CREATE TABLE WIDE(A1 NUMBER, A2 NUMBER, A3 NUMBER, A4 NUMBER, A5 NUMBER, A6 NUMBER, "
      "A7 NUMBER, A8 NUMBER)");
  run("CREATE INDEX WIDE_ALL ON WIDE(A1, A2, A3, A4, A5, A6, A7, A8)");
  open_on("W");
  run_script();
  EXPECT_EQ(trimmed_at(13, 37, 30), "A1");
  EXPECT_EQ(trimmed_at(18, 37, 30), "A6");

  add_keys({kPgDn});
  run_script();
  EXPECT_EQ(text_at(13, 36, 1), ">");

  for (int i = 0; i < 7; ++i) add_keys({kDown});
  run_script();
  EXPECT_EQ(text_at(18, 36, 3), ">A8");
  EXPECT_EQ(trimmed_at(13, 37, 30), "A3");
  for (int row = 13; row < 18; ++row) EXPECT_EQ(text_at(row, 36, 1), " ") << row;

  add_keys({kDown});  // past the last column: nothing
  run_script();
  EXPECT_EQ(text_at(18, 36, 3), ">A8");

  for (int i = 0; i < 8; ++i) add_keys({kUp});
  run_script();
  EXPECT_EQ(text_at(13, 36, 3), ">A1");
  EXPECT_EQ(trimmed_at(18, 37, 30), "A6");

  add_keys({kPgUp});  // leaves the pointer; the viewer reads keys again
  run_script();
  EXPECT_EQ(text_at(13, 36, 1), " ");
  EXPECT_EQ(shown_name(), "WIDE_ALL");
}

// A catalog column the index table lacks is told when the viewer reads
// it, naming the catalog entry, instead of an empty viewer.
TEST_F(TwoIndexesTest, AnIndexColumnTheIndexTableLacksIsToldByItsCatalogEntry) {
  const std::string message = " Error:Catalog INDEX_TABL: column not in SCOTT.SYSINDEXES";
  for (const char* entry : {"INDEX_COL2", "INDEX_COL6"}) {
    value::Value& column = variable(entry);
    const value::Value kept = column;
    column = value::Value("NOSUCHCOL");
    open_on("P");
    run_script();
    EXPECT_EQ(trimmed_at(24, 5, 59), message) << entry << ": " << row_text(24);
    column = kept;
  }
}

TEST_F(IndexViewerTest, RightOnATableWithoutIndexesDoesNothing) {
  run("CREATE TABLE EMPX(A NUMBER)");  // begins with EMP, which has indexes
  add_text("EE");                      // EMP, then EMPX
  run_script();
  const screen::ScreenImage list = screen::save_screen();
  add_keys({kRight});
  run_script();
  EXPECT_EQ(text_at(7, 42, 19), "No Indexes on Table");
  EXPECT_EQ(screen::save_screen(), list);
}

TEST_F(IndexViewerTest, EscRestoresTheTablesScreen) {
  run_script();
  const screen::ScreenImage list = screen::save_screen();
  add_text("B");  // BONUS again: the highlight stays
  open_on("E");
  add_keys({kEsc});
  add_text("B");
  run_script();
  EXPECT_EQ(screen::save_screen(), list);
}

TEST_F(IndexViewerTest, TableNotInTheIndexTableOnlyClearsTheStatusLine) {
  value::ScreenScope scope;
  value::program_variables().declare("TNAME", Value(make_array({"BONUS"})));
  const screen::ScreenImage before = screen::save_screen();
  EXPECT_TRUE(INDX_SHOW(1));
  EXPECT_EQ(status_messages().back(), "Wait");
  EXPECT_EQ(screen::save_screen().cells(), before.cells());
}

TEST_F(IndexViewerTest, IndexWithoutColumnRowsShowsNoColumns) {
  // An index table of the catalog's shape whose index has no column value.
  run("CREATE TABLE MY_INDEXES(TNAME CHAR(30), INAME CHAR(30), ICREATOR CHAR(30), "
      "IORDER CHAR(4), INDEXTYPE CHAR(10), COLNAMES CHAR(30))");
  run("INSERT INTO MY_INDEXES VALUES ('BONUS', 'NO_COLUMNS', 'SCOTT', 'ASC', 'UNIQUE', NULL)");
  variable("INDEX_TABL") = Value("SCOTT.MY_INDEXES");
  value::ScreenScope scope;
  value::program_variables().declare("TNAME", Value(make_array({"BONUS"})));
  screen::push_keys({kPgDn, kDown, kUp});
  EXPECT_THROW(INDX_SHOW(1), screen::ScriptExhausted);
  EXPECT_EQ(trimmed_at(8, 44, 30), "NO_COLUMNS");
  for (int row = 13; row <= 18; ++row) EXPECT_EQ(trimmed_at(row, 37, 30), "") << row;
}

struct BlankCase {
  std::vector<Value> keys;
  std::vector<Value> other;
  std::vector<Value> expected_keys;
  std::vector<Value> expected_other;
  std::size_t removed;
};

class RemoveBlankEntriesTest : public ::testing::TestWithParam<BlankCase> {};

TEST_P(RemoveBlankEntriesTest, MovesLaterEntriesUpInEveryList) {
  const BlankCase& c = GetParam();
  value::Array keys = std::make_shared<value::ArrayData>(c.keys);
  value::Array other = std::make_shared<value::ArrayData>(c.other);
  EXPECT_EQ(remove_blank_entries({keys, other}), c.removed);
  EXPECT_EQ(*keys, c.expected_keys);
  EXPECT_EQ(*other, c.expected_other);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, RemoveBlankEntriesTest,
    ::testing::Values(
        BlankCase{{"A", "B"}, {"1", "2"}, {"A", "B"}, {"1", "2"}, 0},
        BlankCase{{"A", "   ", "B", "  "},
                  {"1", "x", "2", "y"},
                  {"A", "B", Value(), Value()},
                  {"1", "2", Value(), Value()},
                  2},
        BlankCase{{"", "A"}, {"x", "1"}, {"A", Value()}, {"1", Value()}, 1},
        BlankCase{{"  ", "  "}, {"x", "y"}, {Value(), Value()}, {Value(), Value()}, 2},
        BlankCase{{"A", Value(), "B"}, {"1", "2", "3"}, {"A", Value(), "B"}, {"1", "2", "3"}, 0},
        BlankCase{{}, {}, {}, {}, 0}));

// The fault: PgDn took a key typed ahead of the column pointer and threw
// it away, so its Esc was lost.
TEST_F(TwoIndexesTest, AKeyTypedAheadOfTheColumnPointerIsKept) {
  screen::type_ahead(true);
  type("P");
  keys({kRight, kPgDn, kEsc, kEsc, kEsc});
  EXPECT_NO_THROW(tables::O_DBU21());
  EXPECT_EQ(screen::pending_script_keys(), 0u);
}

}  // namespace
}  // namespace kepla::browse
