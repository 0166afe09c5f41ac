// The logon dialog against a real database: the box, the password row of
// asterisks, the keys of password entry and the three attempts.
#include "shell/logon_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "access/logon.h"
#include "access/state.h"
#include "frame/frame.h"
#include "screen/headless/headless_backend.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "support/scenario.h"

namespace kepla::shell {

using frame::SCRDRAW;
namespace {

using namespace screen;

// The asterisks cover columns 30 to 58. Column 59 stays blank and the box's right border is at
// column 60, so a password position n counted from 0 belongs to column 30 + n only while n is
// below 29.
const std::string kStars(29, '*');

class LogonDialogTest : public testing::ScenarioTest {
 protected:
  // The dialog is drawn over the main screen, so that screen has to be there first; the shadow
  // checks below depend on its colours.
  void SetUp() override {
    ScenarioTest::SetUp();
    SCRDRAW("Main", "N");
  }
};

// With no keys queued, the dialog draws itself and throws ScriptExhausted at its first wait for a
// key, which leaves the untouched box to be examined. Other tests here use the same means to stop
// the dialog at a chosen point.
TEST_F(LogonDialogTest, DrawsTheBoxWithItsShadow) {
  EXPECT_THROW(run_logon_dialog(), ScriptExhausted);
  EXPECT_EQ(text_at(10, 20, 41), "┌───────────────┤LOGIN├─────────────────┐");
  EXPECT_EQ(text_at(12, 21, 9), "User id :");
  EXPECT_EQ(text_at(13, 21, 9), "Password:");
  EXPECT_EQ(text_at(14, 20, 1), "└");
  EXPECT_EQ(text_at(14, 60, 1), "┘");
  EXPECT_EQ(colour_at(10, 20), "W+/R");
  EXPECT_EQ(colour_at(13, 21), "W+/R");
  // The shadow lies one row below and one column right of the box, and starts one cell in. So (15,
  // 21) and (11, 61) are dark, while the corner cells (15, 20) and (10, 61) keep the background's
  // N/BG.
  EXPECT_EQ(colour_at(15, 21), "N/N");
  EXPECT_EQ(colour_at(11, 61), "N/N");
  EXPECT_EQ(colour_at(15, 20), "N/BG");
  EXPECT_EQ(colour_at(10, 61), "N/BG");
}

// Each typed character blanks one asterisk from the left: five characters clear columns 30 to 34
// and leave 24 asterisks from column 35. The user id is shown in capitals and padded to 20, but
// the password keeps its case.
TEST_F(LogonDialogTest, FiveCharactersBlankTheirColumnsAndBackspaceBringsAsterisksBack) {
  type("scott");
  keys({kEnter});
  type("tiger");
  EXPECT_THROW(run_logon_dialog(), ScriptExhausted);
  EXPECT_EQ(text_at(12, 30, 20), "SCOTT               ");
  EXPECT_EQ(text_at(13, 30, 5), "     ");
  EXPECT_EQ(text_at(13, 35, 24), kStars.substr(0, 24));
  EXPECT_EQ(colour_at(13, 30), "W+/R");
  EXPECT_EQ(variable("M_PASSWORD").text(), "tiger");
  EXPECT_FALSE(cursor_shown());
}

// The Left key deletes just as Backspace does. From five characters the two deletions restore
// columns 34 and then 33, so three blanks and 26 asterisks remain.
TEST_F(LogonDialogTest, TwoBackspacesBringAsterisksBackAt34And33) {
  type("scott");
  keys({kEnter});
  type("tiger");
  keys({kBackspace, kLeft});
  EXPECT_THROW(run_logon_dialog(), ScriptExhausted);
  EXPECT_EQ(text_at(13, 30, 29), "   " + kStars.substr(0, 26));
  EXPECT_EQ(variable("M_PASSWORD").text(), "tig");
}

TEST_F(LogonDialogTest, BackspaceOnAnEmptyPasswordRedrawsTheFirstAsterisk) {
  keys({kEnter, kBackspace, kBackspace});
  EXPECT_THROW(run_logon_dialog(), ScriptExhausted);
  EXPECT_EQ(text_at(13, 30, 29), kStars);
  EXPECT_EQ(variable("M_PASSWORD").text(), "");
}

// A function key's code is negative and is stored as one byte: F4 is -3, which becomes 256 - 3 =
// 253. F3 is taken for the bell and adds nothing, so three characters are stored and three columns
// are blank.
TEST_F(LogonDialogTest, EscAndFunctionKeysArePasswordCharactersButF3TogglesTheBell) {
  keys({kEnter, 'a', kEsc, kF3, kF4});
  EXPECT_THROW(run_logon_dialog(), ScriptExhausted);
  EXPECT_EQ(variable("M_PASSWORD").text(), std::string("a\x1b") + static_cast<char>(253));
  EXPECT_EQ(text_at(24, 75, 4), "BELL");
  EXPECT_TRUE(variable("P_BELL_ON").logical());
  EXPECT_EQ(text_at(13, 30, 4), "   *");
}

// A password longer than the row of asterisks blanks them all and leaves
// the box's right border standing; Backspace brings the asterisks back only
// once the password is shorter than the row again.
TEST_F(LogonDialogTest, TypingBeyondTheAsterisksLeavesTheBorder) {
  keys({kEnter});
  type(std::string(40, 'p'));
  EXPECT_THROW(run_logon_dialog(), ScriptExhausted);
  EXPECT_EQ(text_at(13, 30, 30), std::string(30, ' '));
  EXPECT_EQ(text_at(13, 60, 1), "│");
  EXPECT_EQ(variable("M_PASSWORD").text(), std::string(40, 'p'));

  keys({kEnter});
  // From 31 characters, the deletions down to 30 and 29 restore nothing because those positions
  // lie beyond the row. Going to 28 restores column 58 and going to 27 restores column 57, which
  // gives 27 blanks, two asterisks, the blank column 59 and the border.
  type(std::string(31, 'p'));
  keys({kBackspace, kBackspace, kBackspace, kBackspace});
  EXPECT_THROW(run_logon_dialog(), ScriptExhausted);
  EXPECT_EQ(text_at(13, 30, 31), std::string(27, ' ') + "** │");
}

// The leading blanks of the user id survive in M_USERID and do not prevent the logon; only the
// case and the padding to 20 change.
TEST_F(LogonDialogTest, RightPasswordInLowerCaseLogsOn) {
  type("  system ");
  keys({kEnter});
  type("manager");
  keys({kEnter});
  EXPECT_EQ(run_logon_dialog(), LogonOutcome::logged_on);
  EXPECT_EQ(variable("M_USERID").text(), "  SYSTEM            ");
  EXPECT_NE(access::state().current_logon, nullptr);
  EXPECT_EQ(access::O_ERRNO().number(), 0);
}

TEST_F(LogonDialogTest, ShiftF10LeavesWithoutALogon) {
  type("scott");
  keys({kEnter, 'x', kShiftF10});
  EXPECT_EQ(run_logon_dialog(), LogonOutcome::no_logon);
  EXPECT_EQ(access::state().current_logon, nullptr);
}

TEST_F(LogonDialogTest, ThirdAttemptMaySucceed) {
  type("scott");
  keys({kEnter});
  type("bad");
  // After a failed attempt, Esc closes the error message and Enter accepts the user id still in
  // its field, so each retry needs only a new password.
  keys({kEnter, kEsc, kEnter});
  type("worse");
  keys({kEnter, kEsc, kEnter});
  type("tiger");
  keys({kEnter});
  EXPECT_EQ(run_logon_dialog(), LogonOutcome::logged_on);
  EXPECT_EQ(variable("M_TRIES").number(), 3);
  EXPECT_EQ(pending_script_keys(), 0u);
}

TEST_F(LogonDialogTest, AFailedAttemptShowsTheErrorAndOffersTheSameUserIdAgain) {
  type("scott");
  keys({kEnter});
  type("bad");
  keys({kEnter});
  // The script ends while the error waits for its Esc, so row 24 still holds the message.
  EXPECT_THROW(run_logon_dialog(), ScriptExhausted);
  EXPECT_NE(row_text(24).find("ORA-01017"), std::string::npos) << row_text(24);
  EXPECT_NE(row_text(24).find(" .... Hit Esc   "), std::string::npos);
  keys({kEsc});
}

TEST_F(LogonDialogTest, ThreeFailuresEndWithInvalidLogonAttempt) {
  type("scott");
  for (int attempt = 0; attempt < 3; ++attempt) {
    keys({kEnter, 'x', kEnter, kEsc});
  }
  // Each pass uses up its own Esc, so the script runs out at the final message that follows the
  // third error. M_TRIES has by then gone one past the three attempts, to 4.
  EXPECT_THROW(run_logon_dialog(), ScriptExhausted);
  EXPECT_EQ(text_at(24, 12, 68),
            "Invalid Logon Attempt" + std::string(31, ' ') + " .... Hit Esc   ");
  EXPECT_EQ(variable("M_TRIES").number(), 4);
  EXPECT_EQ(status_messages().back(), "Invalid Logon Attempt");
}

TEST_F(LogonDialogTest, ThreeFailuresThenEscRefuse) {
  type("scott");
  for (int attempt = 0; attempt < 3; ++attempt) {
    keys({kEnter, 'x', kEnter, kEsc});
  }
  keys({kEsc});
  EXPECT_EQ(run_logon_dialog(), LogonOutcome::refused);
  EXPECT_EQ(pending_script_keys(), 0u);
  EXPECT_EQ(text_at(12, 21, 9), "User id :") << "the screen is left as it is";
}

}  // namespace
TEST_F(LogonDialogTest, AUserIdGivenOnTheCommandLineIsShownAndOnlyThePasswordIsRead) {
  // A user id passed as an argument skips the first field, so the script begins with the password
  // and has no Enter for the user id.
  type("tiger");
  keys({kEnter});
  EXPECT_EQ(run_logon_dialog("scott"), LogonOutcome::logged_on);
  EXPECT_EQ(text_at(12, 30, 20), "SCOTT               ");
  EXPECT_EQ(variable("M_USERID").text(), "SCOTT               ");
  EXPECT_NE(access::state().current_logon, nullptr);
}

TEST_F(LogonDialogTest, AfterAFailedAttemptTheGivenUserIdIsReadAgain) {
  type("wrong");
  keys({kEnter, kEsc});  // the error box
  keys({kEnter});        // the user id field, kept
  type("tiger");
  keys({kEnter});
  EXPECT_EQ(run_logon_dialog("scott"), LogonOutcome::logged_on);
  EXPECT_EQ(variable("M_USERID").text(), "SCOTT               ");
}

}  // namespace kepla::shell
