#include "screen/source_grid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "screen/headless/headless_backend.h"
#include "screen/input.h"
#include "screen/keys.h"
#include "screen/screen.h"

namespace kepla::screen {
namespace {

// Rows 1 to total of an in-memory table: column k of row r holds "Rr.k";
// the rows in `gone` are reported deleted; columns are added by the test.
class MemorySource : public RowSource {
 public:
  explicit MemorySource(std::int64_t total) : total_(total) {}

  std::size_t column_count() const override { return columns_.size(); }
  SourceColumn column(std::size_t c) const override { return columns_[c]; }
  std::int64_t row_count() const override { return total_; }
  bool count_final() const override { return true; }
  RowRead read_row(std::int64_t row, std::vector<value::Value>& cells) override {
    ++reads_;
    if (row < 1 || row > total_) return RowRead::past_end;
    if (gone_.count(row)) return RowRead::gone;
    cells.clear();
    for (std::size_t c = 0; c < columns_.size(); ++c)
      cells.emplace_back("R" + std::to_string(row) + "." + std::to_string(c + 1));
    return RowRead::row;
  }

  void add_column(std::string heading) { columns_.push_back({std::move(heading), 10}); }
  std::set<std::int64_t> gone_;
  int reads_ = 0;

 private:
  std::int64_t total_;
  std::vector<SourceColumn> columns_;
};

// The grid over rows 2-8 and columns 2-40: heading, rule, 5 data lines
// (rows 4-8) once a column with a rule is there.
class SourceGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    use_headless_backend();
    set_colour("B+/W,W+/B,N/W,N,N/G");
  }

  // Runs the grid's key loop until the key script is used up.
  static void run(SourceGrid& grid, std::vector<int> keys) {
    push_keys(keys);
    try {
      for (;;) grid.act_on_key(grid.next_key());
    } catch (const ScriptExhausted&) {
    }
  }

  static std::string line(int row) { return screen_text(row, 2, 39); }
  static int highlighted_row() {
    for (int row = 3; row <= 8; ++row)
      if (cell_colour(row, 2) == "W+/B") return row;
    return -1;
  }
};

// The fault: a column added after the first display (a query's columns
// come with its describe) took a data line for its rule and left the
// highlight past the last line.
TEST_F(SourceGridTest, ColumnsAddedAfterTheFirstDisplayKeepTheHighlightOnItsRow) {
  MemorySource source(100);
  SourceGrid grid(source, 2, 2, 8, 40, "B+/W,W+/B");
  run(grid, {kDown, kDown, kDown, kDown, kDown});  // row 6 on the last of 6 lines
  EXPECT_EQ(grid.current_row(), 6);
  source.add_column("A");
  source.add_column("B");
  grid.add_new_columns();
  run(grid, {});
  EXPECT_EQ(screen_text(2, 2, 21), "A          B         ");
  EXPECT_EQ(highlighted_row(), 8);
  EXPECT_EQ(line(8).substr(0, 15), "R6.1       R6.2");
  EXPECT_EQ(line(4).substr(0, 4), "R2.1");
  EXPECT_EQ(grid.current_row(), 6);
  run(grid, {kDown, kRight});
  EXPECT_EQ(line(8).substr(0, 4), "R7.1");
  EXPECT_EQ(grid.grid().current_column(), 2);
}

TEST_F(SourceGridTest, AGoneRowShowsAsDeletedNotAsTheRowBefore) {
  MemorySource source(10);
  source.add_column("A");
  source.add_column("B");
  source.gone_ = {2, 4};
  SourceGrid grid(source, 2, 2, 8, 40, "B+/W,W+/B");
  run(grid, {kDown});
  EXPECT_EQ(line(4).substr(0, 15), "R1.1       R1.2");
  EXPECT_EQ(line(5).substr(0, 22), "(deleted)             ");
  EXPECT_EQ(line(6).substr(0, 4), "R3.1");
  EXPECT_EQ(line(7).substr(0, 9), "(deleted)");
  EXPECT_EQ(highlighted_row(), 5);
  EXPECT_EQ(grid.current_row(), 2);
}

// Between two steps of the redraw the grid only looks for a key; it waits
// once, when the redraw is complete.
TEST_F(SourceGridTest, TheRedrawPollsAndOnlyTheCompleteGridWaits) {
  MemorySource source(1000);
  source.add_column("A");
  SourceGrid grid(source, 2, 2, 8, 40, "B+/W,W+/B");
  run(grid, {kPgDn, kPgDn});
  const KeyReads reads = key_reads();
  EXPECT_EQ(reads.waits, 3);  // after each complete redraw; the third ends the script
  EXPECT_GT(reads.polls, 0);
  EXPECT_EQ(line(4).substr(0, 5), "R11.1");
}

}  // namespace
}  // namespace kepla::screen
