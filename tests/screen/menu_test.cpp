/*
 * Declares a three-item bar, plays scripted keys through menu_choose, and checks the 1-based
 * choice, the variable written back and the position of the light bar.
 */
#include "screen/menu.h"

#include <gtest/gtest.h>

#include "screen/headless/headless_backend.h"
#include "screen/keys.h"
#include "screen/screen.h"

namespace kepla::screen {
namespace {

void declare_bar() {
  set_colour("W+/B,B/W,N,N,W+/B");
  menu_prompt(0, 0, "     Users      ");
  menu_prompt(0, 16, "     Files      ");
  menu_prompt(0, 32, "    Catalog     ");
}

TEST(Menu, StartingItemRule) {
  struct Case {
    // Starts below 1 go to the first item and starts above 3 to the last. 1e300 fits no int, so it
    // has to be limited before any conversion, which would otherwise be undefined.
    double start;
    int highlighted;  // 0-based
  } cases[] = {{0, 0}, {-3, 0}, {1, 0}, {2, 1}, {3, 2}, {5, 2}, {1e300, 2}};
  for (const Case& c : cases) {
    use_headless_backend({kEnter});
    declare_bar();
    value::Value var(c.start);
    int chosen = menu_choose(var);
    EXPECT_EQ(chosen, c.highlighted + 1) << c.start;
    EXPECT_EQ(var, value::Value(c.highlighted + 1)) << c.start;
    EXPECT_EQ(cell_colour(0, 16 * c.highlighted), "B/W") << c.start;
  }
}

TEST(Menu, DrawsItemsAndMovesTheLightBar) {
  // The bar stops at the last item instead of wrapping: items 2, 3, 3, then Left to 2.
  use_headless_backend({kRight, kRight, kRight, kLeft, kEnter});
  declare_bar();
  EXPECT_EQ(screen_text(0, 0, 48), std::string("     Users      ") + "     Files      " + "    Catalog     ");
  EXPECT_EQ(menu_choose(1), 2);
  EXPECT_EQ(cell_colour(0, 0), "W+/B");
  EXPECT_EQ(cell_colour(0, 16), "B/W");
  EXPECT_EQ(cell_colour(0, 32), "W+/B");
}

TEST(Menu, EscGivesZeroAndNonNumberVariableStartsOnFirst) {
  use_headless_backend({kDown, kEsc});
  declare_bar();
  value::Value var;
  EXPECT_EQ(menu_choose(var), 0);
  EXPECT_EQ(var, value::Value(0));
}

TEST(Menu, HomeEndAndForgettingItems) {
  use_headless_backend({kEnd, kEnter, kEnter});
  declare_bar();
  EXPECT_EQ(menu_choose(1), 3);
  EXPECT_EQ(menu_choose(1), 0);  // items are forgotten after a choice
}

}  // namespace
}  // namespace kepla::screen
