#include "screen/memo_view.h"

#include <gtest/gtest.h>

#include "screen/glyph.h"
#include "screen/headless/headless_backend.h"
#include "screen/input.h"
#include "screen/keys.h"
#include "screen/screen.h"

namespace kepla::screen {
namespace {

class MemoViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    use_headless_backend();
    set_colour("B+/W,W+/B,N/W,N,N/G");
  }
};

const std::string kText = "SELECT ENAME, SAL FROM EMP WHERE DEPTNO = 10";

TEST_F(MemoViewTest, WrapsTheTextToTheWindowAtBlanks) {
  push_keys({kEsc});
  EXPECT_EQ(memo_view(kText, 7, 41, 15, 56, false), kText);
  // 16 columns: breaks after the last blank that fits.
  EXPECT_EQ(screen_text(7, 41, 16), "SELECT ENAME,   ");
  EXPECT_EQ(screen_text(8, 41, 16), "SAL FROM EMP    ");
  EXPECT_EQ(screen_text(9, 41, 16), "WHERE DEPTNO =  ");
  EXPECT_EQ(screen_text(10, 41, 16), "10              ");
  EXPECT_EQ(screen_text(11, 41, 16), std::string(16, ' '));
  EXPECT_EQ(cell_colour(7, 41), "B+/W");
}

TEST_F(MemoViewTest, AWordLongerThanTheWindowIsCut) {
  push_keys({kEsc});
  memo_view("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, 0, 3, 9, false);
  EXPECT_EQ(screen_text(0, 0, 10), "ABCDEFGHIJ");
  EXPECT_EQ(screen_text(1, 0, 10), "KLMNOPQRST");
  EXPECT_EQ(screen_text(2, 0, 10), "UVWXYZ    ");
}

// Lines are measured in cells: two-cell characters wrap two to a line of
// five columns, and none is cut in half at the window's edge.
TEST_F(MemoViewTest, WideCharactersWrapByTheCellsTheyTake) {
  const std::string wide = "\xE4\xB8\xAD";
  push_keys({kEsc});
  memo_view(wide + wide + wide + wide + wide, 0, 0, 3, 4, false);
  EXPECT_EQ(screen_text(0, 0, 5), wide + wide + " ");
  EXPECT_EQ(screen_text(1, 0, 5), wide + wide + " ");
  EXPECT_EQ(screen_text(2, 0, 5), wide + "   ");
  EXPECT_EQ(cell_glyph(0, 5), U' ');
}

TEST_F(MemoViewTest, ScrollsALongText) {
  std::string text;
  for (int i = 1; i <= 12; ++i) text += "LINE" + std::to_string(i) + "\r\n";
  push_keys({kPgDn, kPgDn, kEsc});
  memo_view(text, 7, 41, 9, 50, false);
  EXPECT_EQ(screen_text(9, 41, 6), "LINE7 ");
  push_keys({kCtrlPgDn, kEsc});
  memo_view(text, 7, 41, 9, 50, false);
  EXPECT_EQ(screen_text(9, 41, 6), "      ");  // after the last break
  EXPECT_EQ(screen_text(8, 41, 6), "LINE12");
}

TEST_F(MemoViewTest, ReadOnlyIgnoresTypingAndReturnsTheText) {
  push_keys({'x', kDel, kEnter, kSaveKey});
  EXPECT_EQ(memo_view(kText, 7, 41, 15, 56, false), kText);
  EXPECT_EQ(screen_text(7, 41, 6), "SELECT");
}

TEST_F(MemoViewTest, EditedTextMarksWrapPointsAndBreaks) {
  std::vector<int> keys;
  for (char c : std::string("SELECT ENAME FROM EMP")) keys.push_back(c);
  keys.push_back(kEnter);
  for (char c : std::string("WHERE")) keys.push_back(c);
  keys.push_back(kSaveKey);
  push_keys(keys);
  std::string result = memo_view("", 7, 21, 19, 34, true);
  EXPECT_EQ(result, "SELECT ENAME \x8d\nFROM EMP\r\nWHERE");
  EXPECT_EQ(screen_text(8, 21, 14), "FROM EMP      ");
  EXPECT_EQ(screen_text(9, 21, 14), "WHERE         ");
}

// Without its wrap points the edited text is exactly the text typed, also
// where a line was cut inside a word longer than the window.
TEST_F(MemoViewTest, WithoutWrapPointsTheEditedTextIsTheTextTyped) {
  for (const std::string typed :
       {"WHERE LOC='NEW YORK' AND X=1", "'ABCDEFGHIJKLMNOPQRSTUVWXYZ'",
        "N\xc3\xa4me='\xc4\x8d\xc4\x8d\xc4\x8d\xc4\x8d\xc4\x8d\xc4\x8d\xc4\x8d'"}) {
    std::vector<int> keys;
    for (char32_t c : glyphs_of(typed)) keys.push_back(static_cast<int>(c));
    keys.push_back(kSaveKey);
    push_keys(keys);
    const std::string edited = memo_view("", 0, 0, 5, 9, true);
    EXPECT_NE(edited.find(kSoftBreak), std::string::npos) << typed;
    EXPECT_EQ(without_wrap_points(edited), typed);
  }
}

TEST_F(MemoViewTest, EscReturnsTheGivenTextAfterEdits) {
  std::string blanks(1024, ' ');
  push_keys({'A', 'B', kEsc});
  EXPECT_EQ(memo_view(blanks, 7, 21, 19, 59, true), blanks);
  EXPECT_EQ(screen_text(7, 21, 3), "AB ");
}

TEST_F(MemoViewTest, TypingOverBlanksAndInsertMode) {
  push_keys({'A', 'B', kHome, kIns, 'X', kSaveKey});
  EXPECT_EQ(memo_view("    ", 0, 0, 3, 19, true), "XAB  ");
  push_keys({kRight, kBackspace, kDel, kSaveKey});
  EXPECT_EQ(memo_view("ABCD", 0, 0, 3, 19, true), "CD");
}

TEST_F(MemoViewTest, GivenWrapPointsAreTakenOutBeforeWrapping) {
  push_keys({kSaveKey});
  EXPECT_EQ(memo_view("AB \x8d\nCD", 0, 0, 3, 19, true), "AB CD");
  EXPECT_EQ(screen_text(0, 0, 6), "AB CD ");
  // A 141 inside a UTF-8 character is no wrap point.
  push_keys({kSaveKey});
  EXPECT_EQ(memo_view("\xc4\x8d\nX", 0, 0, 3, 19, true), "\xc4\x8d\r\nX");
}

TEST_F(MemoViewTest, MovingDownAndTypingInTheMiddle) {
  push_keys({kDown, kEnd, '!', kSaveKey});
  EXPECT_EQ(memo_view("ONE\r\nTWO\r\nTHREE", 0, 0, 3, 19, true), "ONE\r\nTWO!\r\nTHREE");
}

// memo_edit ends on Esc, the save key or an end key, and hands back the
// edited text with the key in every case.
TEST_F(MemoViewTest, MemoEditReturnsTheEditedTextAndTheKeyThatEndedIt) {
  const int end_keys[] = {16, 14};
  struct Case {
    int last;
  } cases[] = {{kEsc}, {kSaveKey}, {16}, {14}};
  for (const Case& c : cases) {
    push_keys({'A', 'B', c.last});
    const MemoEdit edit = memo_edit("", 0, 0, 3, 19, end_keys);
    EXPECT_EQ(edit.text, "AB") << c.last;
    EXPECT_EQ(edit.key, c.last);
  }
  // Keys bound to an action run it and the editor goes on.
  int ran = 0;
  on_key(kF5, [&ran] { ++ran; });
  push_keys({'X', kF5, 'Y', kSaveKey});
  EXPECT_EQ(memo_edit("", 0, 0, 3, 19, end_keys).text, "XY");
  EXPECT_EQ(ran, 1);
  on_key(kF5, {});
}

}  // namespace
}  // namespace kepla::screen
