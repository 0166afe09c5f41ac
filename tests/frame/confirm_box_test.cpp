// The shared confirmation box: its box, texts and colours, the keys it
// ignores, and the area it puts back.
#include "frame/confirm_box.h"

#include <gtest/gtest.h>

#include "frame/frame.h"
#include "screen/headless/headless_backend.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "support/scenario.h"

namespace kepla::frame {
namespace {

using namespace screen;

class ConfirmBoxTest : public testing::ScenarioTest {};

TEST_F(ConfirmBoxTest, DrawsTheBoxAndItsTextsInTheirColours) {
  SCRDRAW("Main");
  // No key is scripted here, so the box draws itself, asks for a key and throws ScriptExhausted.
  // The exception leaves the box on the screen, so its cells can be checked while it is still
  // open.
  EXPECT_THROW(confirm_box(" Hit Enter to Delete", "   Esc to Ignore    ", 11), ScriptExhausted);
  EXPECT_EQ(text_at(15, 10, 23), "╔═════════════════════╗");
  EXPECT_EQ(text_at(16, 10, 23), "║ Hit Enter to Delete ║");
  EXPECT_EQ(text_at(17, 10, 23), "║    Esc to Ignore    ║");
  EXPECT_EQ(text_at(18, 10, 23), "╚═════════════════════╝");
  EXPECT_EQ(colour_at(15, 10), "W/R+");
  EXPECT_EQ(colour_at(18, 32), "W/R+");
  // The box spans columns 10 to 32 and each 20-character text fills columns 11 to 30. Column 31 is
  // therefore the one inner cell of the row that keeps the box's own colour.
  EXPECT_EQ(colour_at(16, 31), "W/R+") << "inside the box, not covered by a text";
  EXPECT_EQ(colour_at(16, 11), "W+/R");
  EXPECT_EQ(colour_at(17, 12), "W+/R");
  EXPECT_EQ(colour_at(19, 11), "N/BG") << "no shadow";
  EXPECT_FALSE(cursor_shown());
}

TEST_F(ConfirmBoxTest, OnlyEnterOrEscCloseItAndTheAreaComesBack) {
  struct Case {
    std::vector<int> keys;
    int result;
  };
  const Case cases[] = {
      {{'a', kF3, kUp, kDel, kEnter}, kEnter},
      {{kShiftF10, ' ', kEsc}, kEsc},
  };
  for (const Case& c : cases) {
    SCRDRAW("Main");
    set_colour("GR/N");
    set_cursor(1);
    const ScreenImage before = save_screen();
    push_keys(c.keys);
    EXPECT_EQ(confirm_box(" Hit Enter to Exit  ", "   Esc to Restart   "), c.result);
    // No key may be left over: the ignored keys were read and dropped, and the last one, Enter or
    // Esc, ended the box.
    EXPECT_EQ(pending_script_keys(), 0u);
    EXPECT_EQ(save_screen(), before);
    EXPECT_EQ(current_colour().pairs[0], *parse_colour("GR/N"));
    EXPECT_TRUE(cursor_shown());
    EXPECT_FALSE(variable("P_BELL_ON").logical()) << "F3 does nothing in the box";
  }
}

}  // namespace
}  // namespace kepla::frame
