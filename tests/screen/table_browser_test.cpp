/*
 * Runs a TableBrowser on the headless backend against a logging Source and checks both what the
 * grid asks of its callbacks and what it leaves in the cells. make() wires the two together, most
 * tests then put the source on row 1, and settle() repeats stabilize() until the grid has caught
 * up with a movement. The grid moves the source only by relative skips, so source_->row() tells
 * whether it has led the source back to the highlighted line after filling the window.
 */
#include "screen/table_browser.h"

#include <gtest/gtest.h>

#include "screen/headless/headless_backend.h"
#include "screen/screen.h"

namespace kepla::screen {
namespace {

// A data source that behaves like the table browser's callbacks: rows 1 to
// total, a refused skip sets the grid's stable flag and moves nothing.
class Source {
 public:
  Source(TableBrowser& grid, int total) : grid_(grid), total_(total) {}

  // A move past the last row is refused whole, not cut short: on row 3 of 3, skip 1 returns 0 and
  // stays on 3. From the initial row 0, skip 0 lifts the position to row 1 though it returns 0,
  // which is how a first display reaches a row.
  int skip(int n) {
    log_.push_back("skip " + std::to_string(n));
    if (row_ + n > total_ || row_ + n < 0 || (n < 0 && row_ == 1)) {
      grid_.set_stable(true);
      return 0;
    }
    if (n >= 0 && row_ >= total_) return 0;
    row_ = std::max(row_ + n, 1);
    return n;
  }

  value::Value value(int column) {
    log_.push_back("value " + std::to_string(column) + "@" + std::to_string(row_));
    if (column == 1) return value::Value("ROW" + std::to_string(row_));
    return value::Value(row_ * 10);
  }

  // Empties the log as it returns it, so the next check sees only the calls made after this one.
  std::vector<std::string> take_log() { return std::exchange(log_, {}); }
  int row() const { return row_; }

 private:
  TableBrowser& grid_;
  int total_;
  int row_ = 0;
  std::vector<std::string> log_;
};

class TableBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    use_headless_backend();
    set_colour("B+/W,W+/B,N/W,N,N/G");
  }

  // A grid with two columns over rows 2-8 (heading, rule, 5 data lines),
  // columns 2-40.
  void make(int total) {
    // The grid has to exist first because the source keeps a reference to it. The callbacks look
    // up source_ when they are called, not when they are set.
    grid_ = std::make_unique<TableBrowser>(2, 2, 8, 40);
    source_ = std::make_unique<Source>(*grid_, total);
    grid_->set_skip([this](int n) { return source_->skip(n); });
    grid_->add_column({"ENAME", 10, [this] { return source_->value(1); }, {1, 2}, "", "─"});
    grid_->add_column({"SAL", 10, [this] { return source_->value(2); }, {1, 2}, "", "─"});
  }

  void settle() {
    // The limit turns a grid that never becomes stable into a failure instead of an endless loop.
    for (int steps = 0; !grid_->stabilize(); ++steps) ASSERT_LT(steps, 100);
  }

  std::unique_ptr<TableBrowser> grid_;
  std::unique_ptr<Source> source_;
};

TEST_F(TableBrowserTest, FirstDisplayAsksValuesInOrderAndSkipsRelatively) {
  make(3);
  settle();
  std::vector<std::string> expected = {
      "value 1@0", "value 2@0",               // once each before rows are shown
      "skip 0",    "value 1@1", "value 2@1",  // line 1: where it stands
      "skip 1",    "value 1@2", "value 2@2",
      "skip 1",    "value 1@3", "value 2@3",
      "skip 1",                               // refused: no more rows, no values
      "skip -2",                              // back to the highlighted row
  };
  // Five lines are free but there are three rows, so the fourth fetch is refused. The source then
  // stands on row 3, and skip -2 takes it to row 1.
  EXPECT_EQ(source_->take_log(), expected);
  EXPECT_TRUE(grid_->stable());
}

TEST_F(TableBrowserTest, DrawsHeadingsRuleCellsAndHighlight) {
  make(3);
  // The source starts before its first row; the first value request in the
  // real browser reads row 1, which this source does on its first skip.
  source_->skip(1);
  source_->take_log();
  settle();
  // Two columns of 10 with one cell between them make 21 cells: ENAME fills screen columns 2-11
  // and SAL 13-22.
  EXPECT_EQ(screen_text(2, 2, 21), "ENAME      SAL       ");
  EXPECT_EQ(screen_text(3, 2, 21), std::string("─────────────────────"));
  EXPECT_EQ(screen_text(4, 2, 21), "ROW1               10");
  EXPECT_EQ(screen_text(6, 2, 21), "ROW3               30");
  EXPECT_EQ(screen_text(7, 2, 21), std::string(21, ' '));
  EXPECT_EQ(cell_colour(4, 2), "W+/B");   // highlighted cell: enhanced pair
  EXPECT_EQ(cell_colour(4, 13), "B+/W");  // other cells: standard pair
  EXPECT_EQ(cell_colour(5, 2), "B+/W");
  EXPECT_EQ(source_->row(), 1);
}

TEST_F(TableBrowserTest, MovingInsideTheWindowAsksNoValues) {
  make(10);
  source_->skip(1);
  settle();
  source_->take_log();
  grid_->down();
  settle();
  EXPECT_EQ(source_->take_log(), (std::vector<std::string>{"skip 1"}));
  EXPECT_EQ(source_->row(), 2);
  EXPECT_EQ(cell_colour(5, 2), "W+/B");
  EXPECT_EQ(cell_colour(4, 2), "B+/W");
  grid_->right();
  settle();
  EXPECT_EQ(cell_colour(5, 13), "W+/B");
  EXPECT_EQ(cell_colour(5, 2), "B+/W");
  EXPECT_EQ(grid_->current_column(), 2);
  EXPECT_TRUE(source_->take_log().empty());
}

TEST_F(TableBrowserTest, DownAtTheBottomLineScrollsAndShowsTheNewRow) {
  make(10);
  source_->skip(1);
  settle();
  for (int i = 0; i < 4; ++i) {
    grid_->down();
    settle();
  }
  source_->take_log();
  grid_->down();
  settle();
  EXPECT_EQ(source_->take_log(), (std::vector<std::string>{"skip 1", "skip 0", "value 1@6", "value 2@6"}));
  EXPECT_EQ(screen_text(4, 2, 4), "ROW2");
  EXPECT_EQ(screen_text(8, 2, 4), "ROW6");
  EXPECT_EQ(cell_colour(8, 2), "W+/B");
  EXPECT_EQ(grid_->row_position(), 5);
}

TEST_F(TableBrowserTest, UpAtTheFirstRowIsRefused) {
  make(10);
  source_->skip(1);
  settle();
  source_->take_log();
  grid_->up();
  settle();
  EXPECT_EQ(source_->take_log(), (std::vector<std::string>{"skip -1"}));
  EXPECT_TRUE(grid_->hit_top());
  EXPECT_EQ(screen_text(4, 2, 4), "ROW1");
}

TEST_F(TableBrowserTest, PageDownAndUpMoveAWindowOfRows) {
  make(12);
  source_->skip(1);
  settle();
  grid_->page_down();
  settle();
  EXPECT_EQ(screen_text(4, 2, 4), "ROW6");
  EXPECT_EQ(screen_text(8, 2, 5), "ROW10");
  EXPECT_EQ(source_->row(), 6);
  // Only rows 11 and 12 remain, so they stand on the first two lines and the lines below are
  // blanked.
  grid_->page_down();
  settle();
  EXPECT_EQ(screen_text(4, 2, 5), "ROW11");
  EXPECT_EQ(screen_text(5, 2, 5), "ROW12");
  EXPECT_EQ(screen_text(6, 2, 5), "     ");
  EXPECT_EQ(source_->row(), 11);
  grid_->page_up();
  settle();
  EXPECT_EQ(screen_text(4, 2, 4), "ROW6");
  EXPECT_EQ(source_->row(), 6);
}

TEST_F(TableBrowserTest, StableFlagFromACallbackEndsTheRedisplay) {
  make(10);
  source_->skip(1);
  int requests = 0;
  grid_->add_column({"X", 3, [&] {
                       if (++requests == 3) grid_->set_stable(true);
                       return value::Value("x");
                     },
                     {1, 2}, "", ""});
  settle();
  // Requests: once before rows, then line 1; the flag came on line 2's.
  EXPECT_EQ(requests, 3);
  EXPECT_EQ(screen_text(4, 2, 4), "ROW1");
  EXPECT_EQ(screen_text(6, 2, 4), "    ");
  // Even a redisplay cut short leads the source back to the highlighted row.
  EXPECT_EQ(source_->row(), 1);
}

TEST_F(TableBrowserTest, PanningShowsColumnsFurtherRight) {
  make(3);
  source_->skip(1);
  grid_->add_column({"WIDE", 30, [] { return value::Value("wide"); }, {1, 2}, "", "─"});
  settle();
  // WIDE would start at 2 + 10 + 1 + 10 + 1 = 24 and end at 53, beyond the grid's right edge at
  // 40.
  EXPECT_EQ(screen_text(2, 24, 4), "    ");  // 30 columns do not fit beside the others
  grid_->pan_right();
  settle();
  EXPECT_EQ(screen_text(2, 2, 5), "SAL  ");
  // Beside SAL, WIDE would take columns 13-42, still two too many.
  EXPECT_EQ(screen_text(2, 13, 4), "    ");  // only whole columns stand beside others
  EXPECT_EQ(grid_->current_column(), 2);
  grid_->pan_right();
  settle();
  EXPECT_EQ(screen_text(2, 2, 4), "WIDE");
  EXPECT_EQ(screen_text(4, 2, 4), "wide");
  EXPECT_EQ(grid_->current_column(), 3);
  grid_->pan_left();
  grid_->pan_left();
  // With ENAME first again WIDE is out of view, so the current column drops from 3 to 2, the last
  // one shown.
  settle();
  EXPECT_EQ(screen_text(2, 2, 5), "ENAME");
  EXPECT_EQ(grid_->current_column(), 2);
  // There is no settle() after this move: the grid has to pan to the new current column before
  // right() returns.
  grid_->right();
  EXPECT_EQ(grid_->current_column(), 3);
  EXPECT_EQ(screen_text(2, 2, 4), "WIDE");
}

TEST_F(TableBrowserTest, GoTopAndGoBottomCallTheirCallbacks) {
  make(3);
  int tops = 0, bottoms = 0;
  grid_->set_go_top([&] { ++tops; return true; });
  grid_->set_go_bottom([&] { ++bottoms; return true; });
  source_->skip(1);
  settle();
  // The first display gets by with relative skips and calls neither callback.
  EXPECT_EQ(tops + bottoms, 0);
  grid_->go_top();
  settle();
  grid_->go_bottom();
  settle();
  EXPECT_EQ(tops, 1);
  EXPECT_EQ(bottoms, 1);
}

}  // namespace
}  // namespace kepla::screen
