/*
 * Runs choice_list on the headless screen with scripted keys and checks the returned item number,
 * the cells drawn and the calls made to the handler. The keys are queued first, and choice_list
 * reads them until a key or the handler ends the list. The result is the chosen item counted from
 * 1, or 0 for none. A handler gets a mode, the item and its row, looks up the key with last_key,
 * and answers with what the list does next.
 */
#include "screen/choice_list.h"

#include <gtest/gtest.h>

#include "screen/headless/headless_backend.h"
#include "screen/input.h"
#include "screen/keys.h"
#include "screen/screen.h"

namespace kepla::screen {
namespace {

value::Array names(std::initializer_list<const char*> texts) {
  value::Array a = value::make_array({});
  for (const char* t : texts) a->push_back(value::Value(t));
  return a;
}

struct Call {
  int mode;
  int item;
  int row;
  friend bool operator==(const Call&, const Call&) = default;
};

class ChoiceListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    use_headless_backend();
    set_colour("B+/W,W+/B,N/W,N,N/G");
  }
};

TEST_F(ChoiceListTest, ItemsEndAtTheFirstThatIsNoNonEmptyText) {
  value::Array items = names({"ADAMS", "BLAKE", "", "CLARK"});
  // Three Downs cannot pass item 2, as the empty text ends the list there; CLARK is neither drawn
  // nor reached, and row 5, where a third item would stand, stays blank.
  push_keys({kDown, kDown, kDown, kEnter});
  EXPECT_EQ(choice_list(3, 2, 13, 34, items, {}, 1), 2);
  EXPECT_EQ(screen_text(5, 2, 5), "     ");
  items = value::make_array({value::Value("ONE"), value::Value(), value::Value("TWO")});
  push_keys({kEnd, kEnter});
  EXPECT_EQ(choice_list(3, 2, 13, 34, items, {}, 1), 1);
  EXPECT_EQ(choice_list(3, 2, 13, 34, names({""}), {}, 1), 0);
  EXPECT_EQ(choice_list(3, 2, 13, 34, value::Array(), {}, 1), 0);
}

// With a handler an empty list runs: its moves pass nothing, every key
// reaches the handler with item 0, and it ends when the handler says so;
// a selection after the handler made an item returns it, and the list
// shows it from then on.
TEST_F(ChoiceListTest, EmptyListWithAHandlerRunsUntilTheHandlerEndsIt) {
  value::Array items = value::make_array(0);
  std::vector<int> seen_items;
  int keys_seen = 0;
  auto handler = [&](int mode, int item, int) {
    seen_items.push_back(item);
    if (mode != kChoiceKey) return kChoiceContinue;
    ++keys_seen;
    if (last_key() == kEsc) return kChoiceClose;
    if (last_key() == kIns) {
      // The item is added while the list stands at item 0. Selecting in the same call returns 1,
      // so the list looks at its items again after the handler has run, not just at the start.
      items->push_back(value::Value("FIRST"));
      return kChoiceSelect;
    }
    return kChoiceGoto;
  };
  push_keys({kDown, kPgDn, kUp, kCtrlPgDn, 'x', kHome, kEsc});
  EXPECT_EQ(choice_list(3, 2, 13, 34, items, handler, 1), 0);
  EXPECT_EQ(keys_seen, 4);  // 'x', Ctrl+PgDn (a move by no items), Home, Esc
  for (int item : seen_items) EXPECT_EQ(item, 0);
  EXPECT_EQ(screen_text(3, 2, 33), std::string(33, ' '));
  push_keys({kIns});
  EXPECT_EQ(choice_list(3, 2, 13, 34, items, handler, 1), 1);
  push_keys({kEsc});
  EXPECT_EQ(choice_list(3, 2, 13, 34, items, handler, 1), 0);
  EXPECT_EQ(screen_text(3, 2, 5), "FIRST");
  EXPECT_EQ(seen_items.back(), 1);
}

TEST_F(ChoiceListTest, DrawnInStandardWithTheHighlightEnhanced) {
  value::Array items = names({"ADAMS", "BLAKE", "CLARK"});
  push_keys({kDown, kEnter});
  choice_list(3, 2, 13, 34, items, {}, 1);
  EXPECT_EQ(screen_text(3, 2, 33), "ADAMS" + std::string(28, ' '));
  EXPECT_EQ(cell_colour(3, 2), "B+/W");
  EXPECT_EQ(cell_colour(4, 2), "W+/B");
  EXPECT_EQ(cell_colour(4, 34), "W+/B");
  EXPECT_EQ(cell_colour(5, 2), "B+/W");
}

TEST_F(ChoiceListTest, FirstItemRule) {
  struct Case {
    // A starting item below 1 becomes 1 and one past the end becomes the last: 0 and -2 give 1,
    // and 9 in a list of 4 gives 4.
    int first;
    int result;
  } cases[] = {{1, 1}, {3, 3}, {0, 1}, {-2, 1}, {9, 4}};
  for (const Case& c : cases) {
    use_headless_backend({kEnter});
    EXPECT_EQ(choice_list(3, 2, 13, 34, names({"A", "B", "C", "D"}), {}, c.first), c.result) << c.first;
  }
}

TEST_F(ChoiceListTest, MovesOnUpDownPagesAndTheirCtrlForms) {
  value::Array items = value::make_array({});
  for (int i = 1; i <= 30; ++i) items->push_back(value::Value("ITEM" + std::to_string(i)));
  // Rows 3 to 7 show five items, so a page moves by five: PgDn goes from 1 to 6, a second one to
  // 11, and PgUp back to 6.
  struct Case {
    std::vector<int> keys;
    int result;
  } cases[] = {
      {{kDown, kDown, kUp}, 2},
      {{kPgDn}, 6},
      {{kPgDn, kPgDn, kPgUp}, 6},
      {{kCtrlPgDn}, 30},
      {{kCtrlPgDn, kCtrlPgUp}, 1},
      {{kUp, kUp}, 1},
      {{kCtrlPgDn, kDown, kPgDn}, 30},
  };
  for (const Case& c : cases) {
    std::vector<int> keys = c.keys;
    keys.push_back(kEnter);
    use_headless_backend(keys);
    EXPECT_EQ(choice_list(3, 2, 7, 34, items, {}, 1), c.result);
  }
  // The window scrolls to keep the highlight in sight.
  use_headless_backend({kCtrlPgDn, kEnter});
  choice_list(3, 2, 7, 34, items, {}, 1);
  EXPECT_EQ(screen_text(7, 2, 6), "ITEM30");
  EXPECT_EQ(screen_text(3, 2, 6), "ITEM26");
}

TEST_F(ChoiceListTest, WithoutHandler) {
  value::Array items = names({"SYSTEM", "USERS"});
  struct Case {
    int key;
    int result;
  } cases[] = {{kEnter, 2}, {kEsc, 0}, {kLeft, 0}, {kRight, 0}};
  for (const Case& c : cases) {
    use_headless_backend({kDown, 'x', kF4, c.key});
    EXPECT_EQ(choice_list(7, 26, 13, 56, items, {}, 1), c.result) << c.key;
  }
  // The last argument makes the items unselectable; without a handler the list then returns 0
  // although no key is left in the script.
  EXPECT_EQ(choice_list(7, 26, 13, 56, items, {}, 1, false), 0);
}

TEST_F(ChoiceListTest, HandlerModesZeroToThree) {
  value::Array items = names({"ADAMS", "BLAKE", "CLARK"});
  std::vector<Call> calls;
  std::vector<int> keys_seen;
  auto handler = [&](int mode, int item, int row) {
    calls.push_back({mode, item, row});
    if (mode == kChoiceKey) {
      keys_seen.push_back(last_key());
      if (last_key() == kEsc) return kChoiceClose;
    }
    return kChoiceContinue;
  };
  push_keys({kUp, kDown, kDown, kDown, kHome, kEsc});
  EXPECT_EQ(choice_list(3, 2, 13, 34, items, handler, 1), 0);
  // Mode 0 comes before each key is read. A move that succeeds has no call of its own and shows in
  // the next mode 0 call; a move against either end gives mode 1 or 2, and Home and Esc give mode
  // 3. The row counts from 0 at the top of the window, so item 3 is on row 2.
  std::vector<Call> expected = {
      {0, 1, 0}, {1, 1, 0},  // Up on the first item: hit top
      {0, 1, 0}, {0, 2, 1}, {0, 3, 2},
      {2, 3, 2},             // Down on the last: hit bottom
      {0, 3, 2}, {3, 3, 2},  // Home reaches the handler
      {0, 3, 2}, {3, 3, 2},  // Esc
  };
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(keys_seen, (std::vector<int>{kHome, kEsc}));
}

TEST_F(ChoiceListTest, HandlerResults) {
  value::Array items = names({"ADAMS", "BLAKE", "BROWN", "CLARK"});
  struct Case {
    int key;
    int result_for_key;
    int expected;
  } cases[] = {
      {kEnter, kChoiceSelect, 2},
      {kEsc, kChoiceClose, 0},
      {'b', kChoiceGoto, 3},   // next item beginning with B after BLAKE
      {'a', kChoiceGoto, 1},   // the search runs round
      {'z', kChoiceGoto, 2},   // none: the highlight stays
      {'q', 7, 2},             // any other result goes on
  };
  for (const Case& c : cases) {
    // Down moves to BLAKE, item 2, then the tested key gets its answer. If the list goes on, F10
    // selects, so the result tells where the highlight ended up; Enter and Esc end the list before
    // F10 is read.
    use_headless_backend({kDown, c.key, kF10});
    auto handler = [&](int mode, int, int) {
      if (mode != kChoiceKey) return kChoiceContinue;
      if (last_key() == kF10) return kChoiceSelect;
      return c.result_for_key;
    };
    EXPECT_EQ(choice_list(3, 2, 13, 34, items, handler, 1), c.expected) << c.key;
  }
}

TEST_F(ChoiceListTest, NoSelectableItemCallsModeFour) {
  value::Array items = names({"ADAMS"});
  std::vector<int> modes;
  auto handler = [&](int mode, int, int) {
    modes.push_back(mode);
    // Mode 4 stands in for mode 0 when nothing can be selected, and Down reaches the handler as a
    // key instead of moving. The third call closes the list, so the second Down is not read.
    return modes.size() < 3 ? kChoiceContinue : kChoiceClose;
  };
  push_keys({kDown, kDown});
  EXPECT_EQ(choice_list(3, 2, 13, 34, items, handler, 1, false), 0);
  EXPECT_EQ(modes, (std::vector<int>{4, 3, 4}));
}

TEST_F(ChoiceListTest, HandlerMayShortenTheList) {
  value::Array items = names({"ADAMS", "BLAKE", "CLARK"});
  auto handler = [&](int mode, int item, int) {
    if (mode == kChoiceKey && last_key() == kDel) {
      // The highlight is on item 3 when that item is deleted. Two items remain, so selecting
      // returns 2, the new last item, rather than the old number.
      value::array_delete(*items, static_cast<std::size_t>(item));
      return kChoiceSelect;
    }
    return kChoiceContinue;
  };
  push_keys({kCtrlPgDn, kDel});
  EXPECT_EQ(choice_list(3, 2, 13, 34, items, handler, 1), 2);
}

TEST_F(ChoiceListTest, KeyActionsRunAndTheListGoesOn) {
  int runs = 0;
  on_key(kF3, [&] { ++runs; });
  // F3 is used up by its action: the list stays open, and the next keys move and select as usual.
  push_keys({kF3, kDown, kEnter});
  EXPECT_EQ(choice_list(3, 2, 13, 34, names({"A", "B"}), {}, 1), 2);
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace kepla::screen
