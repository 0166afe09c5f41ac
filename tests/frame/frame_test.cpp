// The frame, the title block, the status line, the error box and the bell
// on the headless screen, cell by cell.
#include "frame/frame.h"

#include <gtest/gtest.h>

#include <string>

#include "access/logon.h"
#include "frame/bell.h"
#include "frame/error_box.h"
#include "frame/status_line.h"
#include "screen/headless/headless_backend.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "support/scenario.h"
#include "value/date.h"
#include "value/text.h"

namespace kepla::frame {
namespace {

using screen::kEsc;
using screen::kF3;

// Every test here draws through the frame's own calls and reads the headless screen back by row,
// column and colour. Keys are queued ahead with keys(); a wait that finds no key left throws
// ScriptExhausted, and the tests use that to look at the screen as it stands in the middle of a
// wait.
class FrameTest : public testing::ScenarioTest {};

// One byte a column, so runs of blanks can be joined to box-drawing text and compared as whole
// rows.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// The "N" leaves the title block out; rows 8 and 12 are among those checked because the block
// would cover them.
TEST_F(FrameTest, FrameWithoutTitleBlock) {
  SCRDRAW("Main", "N");
  // 70 blanks, the date in columns 70-77 and 2 blanks make up the 80 columns, so the date text has
  // to be 8 wide.
  EXPECT_EQ(row_text(0), blanks(70) + value::date_to_text(value::Date::today()) + blanks(2));
  // Name (4), bar (1) and "Status:" (7) fill columns 0-11; messages therefore start at column 12,
  // with 68 columns to the edge.
  EXPECT_EQ(row_text(24), "Main│Status:" + blanks(68));
  for (int col : {0, 40, 69, 70, 77, 79}) EXPECT_EQ(colour_at(0, col), "W+/B") << col;
  for (int col : {0, 4, 11, 12, 79}) EXPECT_EQ(colour_at(24, col), "W+/B") << col;
  for (int row : {1, 8, 12, 23}) {
    EXPECT_EQ(row_text(row), blanks(80));
    EXPECT_EQ(colour_at(row, 0), "N/BG");
    EXPECT_EQ(colour_at(row, 79), "N/BG");
  }
  // The colour left current depends on the block: W+/B without it, B/W after a draw with it.
  EXPECT_EQ(screen::current_colour().pairs[0], *screen::parse_colour("W+/B"));
}

// The name field is four cells wide whatever the name, which keeps the bar at column 4 and the
// message start at column 12.
TEST_F(FrameTest, ShortScreenNameIsPaddedAndLongOneCut) {
  SCRDRAW("Ab", "N");
  EXPECT_EQ(text_at(24, 0, 12), "Ab  │Status:");
  SCRDRAW("Tables", "N");
  EXPECT_EQ(text_at(24, 0, 12), "Tabl│Status:");
}

// The box covers rows 8-14 and columns 26-54: 29 columns, of which 27 lie between the borders.
TEST_F(FrameTest, TitleBlockCellByCell) {
  SCRDRAW("Main");
  EXPECT_EQ(text_at(8, 26, 29), "╔════════╡K E P L A╞════════╗");
  EXPECT_EQ(text_at(9, 26, 29), "║" + blanks(27) + "║");
  EXPECT_EQ(text_at(10, 26, 29), "║Database Management System ║");
  EXPECT_EQ(text_at(12, 26, 29), "║" + std::string(kMakersNotice) + "║");
  // The notice must fill the inner width exactly; a shorter or longer one would move the right
  // border away from column 54.
  EXPECT_EQ(kMakersNotice.size(), 27u);
  EXPECT_EQ(text_at(14, 26, 29), "╚═══════════════════════════╝");
  for (int row = 8; row <= 14; ++row) {
    EXPECT_EQ(colour_at(row, 26), "B/W") << row;
    EXPECT_EQ(colour_at(row, 54), "B/W") << row;
  }
  // The shadow: one row lower and one column further right.
  for (int row = 9; row <= 15; ++row) EXPECT_EQ(colour_at(row, 55), "N/N") << row;
  for (int col = 27; col <= 55; ++col) EXPECT_EQ(colour_at(15, col), "N/N") << col;
  // These three cells touch the shadow's ends from outside and must keep the background, which
  // pins the shadow's offset.
  EXPECT_EQ(colour_at(15, 26), "N/BG");
  EXPECT_EQ(colour_at(8, 55), "N/BG");
  EXPECT_EQ(colour_at(16, 27), "N/BG");
  EXPECT_EQ(screen::current_colour().pairs[0], *screen::parse_colour("B/W"));
}

struct StatusCase {
  const char* message;
  const char* shown;  // row 24 from column 12, 57 characters
};

TEST_F(FrameTest, StatusMessagesAreTrimmedAndFitTo57Columns) {
  const std::string long_text(70, 'x');
  const StatusCase cases[] = {
      {"   Wait  ", "Wait"},
      {"......Loading Table Information", "......Loading Table Information"},
      {long_text.c_str(), ""},
      {"", ""},
  };
  for (const StatusCase& c : cases) {
    SCRDRAW("Main", "N");
    // Differs from the W+/B of the status line, so a colour that is not put back shows up below.
    screen::set_colour("GR/B");
    const std::string colour = screen::set_colour();
    KEP_STATUS(c.message);
    // The comparison is by content, as long_text is a std::string. Its 70 characters are cut to
    // 57, columns 12-68; the other cases are padded with blanks to that width.
    std::string expected = c.message == long_text ? long_text.substr(0, 57) : c.shown;
    expected.resize(57, ' ');
    EXPECT_EQ(text_at(24, 12, 57), expected) << c.message;
    EXPECT_EQ(text_at(24, 69, 11), blanks(11));
    EXPECT_EQ(colour_at(24, 12), "W+/B");
    EXPECT_EQ(screen::set_colour(), colour) << "colour put back";
  }
  KEP_STATUS();
  EXPECT_EQ(text_at(24, 0, 80), "Main│Status:" + blanks(68));
}

// Fitted by characters and cells: accented letters count one cell each, a
// wide character two, and one that would be cut in half is left out, so
// nothing runs past the message's 57 columns.
TEST_F(FrameTest, StatusMessagesFitByCharactersAndCells) {
  const std::string wide = "\xE4\xB8\xAD";  // two cells
  std::string wides;
  for (int i = 0; i < 40; ++i) wides += wide;
  std::string fitted;
  // 28 wide characters take 56 of the 57 cells; a 29th would need cells 57 and 58, so the last
  // cell stays blank and trim drops it.
  for (int i = 0; i < 28; ++i) fitted += wide;
  const StatusCase cases[] = {
      {"Zo\xC3\xAB M\xC3\xBCller \xC3\xA9\xC3\xA9 added",
       "Zo\xC3\xAB M\xC3\xBCller \xC3\xA9\xC3\xA9 added"},
      {wides.c_str(), fitted.c_str()},
  };
  for (const StatusCase& c : cases) {
    SCRDRAW("Main", "N");
    KEP_STATUS(c.message);
    EXPECT_EQ(value::trim(text_at(24, 12, 57)), c.shown);
    EXPECT_EQ(text_at(24, 69, 11), blanks(11));
  }
}

TEST_F(FrameTest, StatusWithWaitShowsHitEscAndIgnoresOtherKeys) {
  SCRDRAW("Main", "N");
  BELL_SET();
  // Only Esc ends the wait: the three keys before it must be consumed without effect, which leaves
  // none pending.
  keys({'a', kF3, screen::kEnter, kEsc});
  KEP_STATUS("Table Deleted", "y");
  EXPECT_EQ(screen::pending_script_keys(), 0u);
  EXPECT_EQ(text_at(24, 12, 68), blanks(68)) << "message, prompt and BELL indicator cleared";
  EXPECT_TRUE(variable("P_BELL_ON").logical()) << "F3 does not toggle during the wait";
  EXPECT_EQ(screen::bell_count(), 1);
}

TEST_F(FrameTest, StatusWithWaitShowsThePromptWhileWaiting) {
  SCRDRAW("Main", "N");
  EXPECT_THROW(KEP_STATUS("Invalid Logon Attempt", "Y"), screen::ScriptExhausted);
  // 21 characters, 31 blanks and the 16 of the prompt fill the 68 columns, so the prompt starts at
  // column 64.
  EXPECT_EQ(text_at(24, 12, 68), "Invalid Logon Attempt" + blanks(31) + " .... Hit Esc   ");
}

// No key is queued, so a call that waited would throw ScriptExhausted and fail the test.
TEST_F(FrameTest, StatusWithoutWaitFlagOrWithNDoesNotWait) {
  SCRDRAW("Main", "N");
  KEP_STATUS("Wait", "N");
  KEP_STATUS("Wait");
  EXPECT_EQ(text_at(24, 12, 4), "Wait");
}

TEST_F(FrameTest, BellSetTogglesTheIndicatorAndTheSwitch) {
  SCRDRAW("Main", "N");
  screen::set_colour("G/N");
  BELL_SET();
  EXPECT_EQ(text_at(24, 75, 4), "BELL");
  EXPECT_EQ(colour_at(24, 75), "W+/B");
  EXPECT_TRUE(variable("P_BELL_ON").logical());
  EXPECT_EQ(screen::current_colour().pairs[0], *screen::parse_colour("G/N"));
  KEP_STATUS("Wait");
  EXPECT_EQ(screen::bell_count(), 1);
  BELL_SET();
  EXPECT_EQ(text_at(24, 75, 4), "    ");
  EXPECT_FALSE(variable("P_BELL_ON").logical());
  KEP_STATUS("Wait");
  KEP_STATUS();
  EXPECT_EQ(screen::bell_count(), 1) << "no bell while off, none for a clear";
}

TEST_F(FrameTest, ServerErrorShowsFromColumn20AndScreenComesBack) {
  log_on("scott", "tiger");
  SCRDRAW("Main");
  KEP_STATUS("Wait");
  const screen::ScreenImage before = screen::save_screen();
  access::O_ERRWRITE(4001, "A server message that is longer than forty-five characters");
  keys({'x', kEsc});
  KEP_ERROR();
  // The image was taken with "Wait" on the status line, so the earlier message must come back too.
  EXPECT_EQ(screen::save_screen(), before);
  EXPECT_EQ(access::O_ERRNO().number(), 0);

  // The error number was reset to 0 after Esc, so a new error has to be written before KEP_ERROR
  // shows anything.
  access::O_ERRWRITE(4001, "Short server text");
  EXPECT_THROW(KEP_ERROR(), screen::ScriptExhausted);
  EXPECT_EQ(text_at(24, 0, 80),
            "Main│" + blanks(15) + "Short server text" + blanks(27) + " .... Hit Esc   ");
  EXPECT_EQ(colour_at(24, 20), "W+/B");
  EXPECT_EQ(colour_at(24, 5), "W+/B");
}

// A negative code gives the red form: " Error:" from column 5 and the text, trimmed, from column
// 12. The positive code above keeps W+/B and starts its text at column 20.
TEST_F(FrameTest, AccessLayerErrorShowsErrorFromColumn5InRed) {
  log_on("scott", "tiger");
  SCRDRAW("Main");
  access::O_ERRWRITE(-4002, "   Bad name given   ");
  EXPECT_THROW(KEP_ERROR(), screen::ScriptExhausted);
  EXPECT_EQ(text_at(24, 0, 80), "Main│ Error:Bad name given" + blanks(38) + " .... Hit Esc   ");
  EXPECT_EQ(colour_at(24, 5), "W+/R");
  EXPECT_EQ(colour_at(24, 79), "W+/R");
}

// A message longer than its room on row 24 can be read whole: wrapped at
// blanks in a box over rows 20-23 while it waits, the screen back after Esc.
TEST_F(FrameTest, ALongMessageIsShownWholeAboveTheStatusLine) {
  log_on("scott", "tiger");
  SCRDRAW("Main");
  const screen::ScreenImage before = screen::save_screen();
  const std::string cancel = "ORA-01013: user requested cancel of current operation";
  const std::string logon = "ORA-12541: TNS:no listener (Connection refused)";
  struct Case {
    int code;
    std::string message, first_line, second_line;
  };
  // Both are just too long for row 24 ahead of the prompt at column 64: 53 characters against the
  // 52 columns from 12, and 47 against the 44 from 20. Each still fits one line of the box, so the
  // second line stays empty.
  const Case cases[] = {
      {-1013, cancel, cancel, ""},
      {12541, logon, logon, ""},
  };
  for (const Case& c : cases) {
    access::O_ERRWRITE(c.code, c.message);
    EXPECT_THROW(KEP_ERROR(), screen::ScriptExhausted);
    EXPECT_EQ(trimmed_at(21, 5, 74), c.first_line) << c.code;
    EXPECT_EQ(trimmed_at(22, 5, 74), c.second_line) << c.code;
    EXPECT_EQ(text_at(20, 4, 1), "┌") << c.code;
    screen::restore_screen(before);  // the run above ended inside the wait
    keys({kEsc});
    KEP_ERROR();
    EXPECT_EQ(screen::save_screen(), before) << c.code;
  }
  access::O_ERRWRITE(-4002, "Bad name given");
  EXPECT_THROW(KEP_ERROR(), screen::ScriptExhausted);
  EXPECT_EQ(text_at(20, 4, 1), " ") << "a message that fits has no box";
}

TEST_F(FrameTest, AccessLayerErrorIsClearedAfterEsc) {
  log_on("scott", "tiger");
  SCRDRAW("Main");
  // Set after SCRDRAW, which changes the current colour itself.
  screen::set_colour("GR/N");
  const screen::ScreenImage before = screen::save_screen();
  access::O_ERRWRITE(-4002, "Bad name given");
  keys({kF3, kEsc});
  KEP_ERROR();
  EXPECT_EQ(screen::save_screen(), before);
  EXPECT_EQ(access::O_ERRNO().number(), 0);
  EXPECT_EQ(screen::current_colour().pairs[0], *screen::parse_colour("GR/N"));
  EXPECT_FALSE(variable("P_BELL_ON").logical());
}

TEST_F(FrameTest, NoErrorPendingChangesNothing) {
  log_on("scott", "tiger");
  // With the bell on, a stray ring would raise the count compared at the end.
  BELL_SET();
  SCRDRAW("Main");
  const screen::ScreenImage before = screen::save_screen();
  const int bells = screen::bell_count();
  KEP_ERROR();
  EXPECT_EQ(screen::save_screen(), before);
  EXPECT_EQ(screen::bell_count(), bells);
}

}  // namespace
}  // namespace kepla::frame
