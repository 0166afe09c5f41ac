// F4 on the tables screen: the row browser opens on the highlighted table
// (its creator, a period and its name) and Esc gives the screen back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/tables_fixture.h"

namespace kepla::tables {
namespace {

using screen::kEsc;
using screen::kF4;
using testing::TablesScreenTest;

// Each visit starts on a blank screen, so that what an earlier visit left
// drawn cannot hide what this one restores.
class TablesBrowseTest : public TablesScreenTest {
 protected:
  void run_fresh() {
    screen::use_headless_backend();
    run_script();
  }
};

TEST_F(TablesBrowseTest, F4BrowsesTheHighlightedTableAndEscRestoresTheScreen) {
  add_text("E");  // EMP highlighted
  run_fresh();
  ASSERT_EQ(trimmed_at(highlighted_row(), 2, 33), "EMP");
  std::vector<std::string> list_rows, list_colours;
  for (int row = 0; row < screen::kRows; ++row) {
    list_rows.push_back(row_text(row));
    std::string colours;
    for (int col = 0; col < screen::kColumns; ++col) colours += colour_at(row, col) + " ";
    list_colours.push_back(colours);
  }

  add_keys({kF4});
  run_fresh();
  EXPECT_EQ(text_at(1, 1, 1), "┌");
  EXPECT_EQ(trimmed_at(2, 2, 10), "EMPNO");
  EXPECT_EQ(trimmed_at(4, 13, 10), "SMITH");
  EXPECT_EQ(trimmed_at(17, 13, 10), "MILLER");

  add_keys({kEsc});
  run_fresh();
  for (int row = 0; row < screen::kRows; ++row) {
    EXPECT_EQ(row_text(row), list_rows[static_cast<std::size_t>(row)]) << row;
    std::string colours;
    for (int col = 0; col < screen::kColumns; ++col) colours += colour_at(row, col) + " ";
    EXPECT_EQ(colours, list_colours[static_cast<std::size_t>(row)]) << row;
  }
}

TEST_F(TablesBrowseTest, F4OnAnEmptyTableShowsNoRecordsToBrowseAndStaysOnTheList) {
  add_text("B");  // BONUS has no rows
  add_keys({kF4});
  run_script();
  EXPECT_NE(screen::screen_text(24).find("No Records to Browse"), std::string::npos);
  add_keys({kEsc});
  run_script();
  EXPECT_EQ(trimmed_at(highlighted_row(), 2, 33), "BONUS");
  EXPECT_EQ(screen::screen_text(24).find("No Records"), std::string::npos);
}

}  // namespace
}  // namespace kepla::tables
