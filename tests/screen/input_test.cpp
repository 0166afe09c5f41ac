#include "screen/input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "screen/key_wait.h"

#include "screen/headless/headless_backend.h"
#include "screen/keys.h"
#include "screen/menu.h"
#include "screen/screen.h"

namespace kepla::screen {
namespace {

TEST(Input, WaitKeyReadsTheScriptAndSetsTheLastKey) {
  use_headless_backend({kF3, kEnter});
  EXPECT_EQ(last_key(), 0);
  EXPECT_EQ(wait_key(), kF3);
  EXPECT_EQ(last_key(), kF3);
  EXPECT_EQ(wait_key(), kEnter);
  EXPECT_THROW(wait_key(), ScriptExhausted);
}

TEST(Input, PollKeyFindsNothingUntilTheOperatorWouldType) {
  use_headless_backend({'a'});
  // A program that drops "one pending key" right after a key drops nothing.
  EXPECT_EQ(poll_key(), 0);
  EXPECT_EQ(pending_script_keys(), 1u);
  int key = 0;
  int polls = 1;
  while ((key = poll_key()) == 0) ++polls;
  EXPECT_EQ(key, 'a');
  EXPECT_EQ(polls, kIdlePolls);
  EXPECT_EQ(last_key(), 'a');
}

TEST(Input, APollingLoopEndsWhenTheScriptIsUsedUp) {
  use_headless_backend();
  EXPECT_THROW(
      {
        for (;;) poll_key();
      },
      ScriptExhausted);
}

TEST(Input, KeyFunctionCodes) {
  EXPECT_EQ(function_key(3), kF3);
  EXPECT_EQ(function_key(4), kF4);
  EXPECT_EQ(function_key(10, true), kShiftF10);
  EXPECT_EQ(function_key(1), 28);
  EXPECT_EQ(function_key(12), -41);
  EXPECT_EQ(function_key(13), 0);
}

TEST(Input, KeyActionsRunInsideAMenuWhichThenGoesOn) {
  use_headless_backend({kF3, kDown, kF3, kEnter});
  int toggles = 0;
  on_key(kF3, [&] {
    ++toggles;
    say(24, 75, toggles % 2 ? "BELL" : "    ");
  });
  menu_prompt(1, 0, "one");
  menu_prompt(2, 0, "two");
  EXPECT_EQ(menu_choose(1), 2);
  EXPECT_EQ(toggles, 2);
  EXPECT_EQ(screen_text(24, 75, 4), "    ");
  on_key(kF3, {});
  EXPECT_FALSE(run_key_action(kF3));
}

TEST(Input, WaitAndPollDoNotRunKeyActions) {
  use_headless_backend({kF3});
  bool ran = false;
  on_key(kF3, [&] { ran = true; });
  EXPECT_EQ(wait_key(), kF3);
  EXPECT_FALSE(ran);
}

TEST(Input, AKeyPutBackIsReadNextAndBeforeTheBackendsKeys) {
  use_headless_backend({'b'});
  unread_key('a');
  unread_key(kNoKey);  // nothing to put back
  EXPECT_EQ(poll_key(), 'a');
  EXPECT_EQ(last_key(), 'a');
  EXPECT_EQ(wait_key(), 'b');
}

// The fault: screens that looked for a key without waiting threw away a
// key typed ahead; a look for Esc keeps every other key.
TEST(Input, EscapePressedTakesEscAndKeepsAnyOtherKey) {
  use_headless_backend({kDown});
  EXPECT_FALSE(escape_pressed());  // nothing pending yet
  unread_key(kDown);
  EXPECT_FALSE(escape_pressed());
  EXPECT_EQ(last_key(), 0);
  EXPECT_EQ(wait_key(), kDown);
  unread_key(kEsc);
  EXPECT_TRUE(escape_pressed());
  EXPECT_EQ(last_key(), kEsc);
  EXPECT_EQ(wait_key(), kDown);
}

TEST(Input, KeysTypedAheadArePendingForAPollAtOnce) {
  use_headless_backend({'a', 'b'});
  type_ahead(true);
  EXPECT_EQ(poll_key(), 'a');
  EXPECT_EQ(wait_key(), 'b');
  EXPECT_EQ(poll_key(), 0);  // used up: a poll finds nothing
  EXPECT_THROW(wait_key(), ScriptExhausted);
}

TEST(Input, HeadlessBackendCountsPollsAndWaitsApart) {
  use_headless_backend({'a', 'b'});
  EXPECT_EQ(poll_key(), 0);
  EXPECT_EQ(wait_key(), 'a');
  EXPECT_EQ(wait_key(), 'b');
  EXPECT_EQ(key_reads().polls, 1);
  EXPECT_EQ(key_reads().waits, 2);
}

// A poll looks without waiting; a wait returns once input is there, and
// when the writer is gone (no key will ever come, so no waiting for ever).
TEST(KeyWait, PollLooksAndBlockWaitsForInputOrTheEnd) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  EXPECT_EQ(look_for_input(fds[0], KeyWait::poll), Input::none);
  ASSERT_EQ(::write(fds[1], "x", 1), 1);
  EXPECT_EQ(look_for_input(fds[0], KeyWait::poll), Input::ready);
  EXPECT_EQ(look_for_input(fds[0], KeyWait::block), Input::ready);
  char c = 0;
  EXPECT_EQ(::read(fds[0], &c, 1), 1);
  ::close(fds[1]);
  EXPECT_EQ(look_for_input(fds[0], KeyWait::block), Input::closed);
  ::close(fds[0]);
}

}  // namespace
}  // namespace kepla::screen
