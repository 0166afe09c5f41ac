/*
 * Runs forms from a scripted keyboard on a headless screen, then checks the stored values, the
 * drawn cells and the last key. The script comes from push_keys or a new backend, form_field
 * declares the fields, and read_form plays the keys through them. The variables are written during
 * read_form, so they must live at least that long. Actions bound with on_key let a test look at
 * the screen while a field is still being edited.
 */
#include "screen/form.h"

#include <gtest/gtest.h>

#include "screen/headless/headless_backend.h"
#include "screen/input.h"
#include "screen/keys.h"
#include "screen/screen.h"

namespace kepla::screen {
namespace {

// The cast keeps bytes above 127 positive; where char is signed they would turn negative, a range
// that some key codes use.
std::vector<int> keys_of(std::string_view text) {
  std::vector<int> out;
  for (char c : text) out.push_back(static_cast<unsigned char>(c));
  return out;
}

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each test starts on a fresh backend. An idle field shows B+/W and the one being edited B+/BG,
// the second pair, so a cell's colour tells the two states apart.
class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    use_headless_backend();
    set_colour("B+/W,B+/BG,N,N,B+/W");
  }
};

TEST_F(FormTest, UpperCaseMaskStoresTheWholeWidth) {
  push_keys(keys_of("scott") + std::vector<int>{kEnter});
  value::Value uid(std::string(20, ' '));
  form_field(12, 30, uid, std::string(20, '!'));
  EXPECT_TRUE(read_form());
  EXPECT_EQ(uid, value::Value("SCOTT" + std::string(15, ' ')));
  EXPECT_EQ(screen_text(12, 30, 6), "SCOTT ");
  EXPECT_EQ(cell_colour(12, 30), "B+/W");  // unselected once left
  EXPECT_EQ(last_key(), kEnter);
}

TEST_F(FormTest, MasksAdmitWhatTheyShould) {
  // A character the mask refuses is dropped without moving the cursor: 2x0 under 9999 gives 20,
  // and under Y the q is ignored before n is stored as N.
  struct Case {
    value::Value initial;
    const char* mask;
    const char* typed;
    value::Value stored;
  } cases[] = {
      {value::Value("    "), "9999", "2x0", value::Value("20  ")},
      {value::Value(" "), "Y", "qn", value::Value("N")},
      {value::Value(" "), "Y", "y", value::Value("Y")},
      {value::Value(" "), "!", "c", value::Value("C")},
      {value::Value("abc"), "", "Z", value::Value("Zbc")},
      {value::Value(0), "9999", "42", value::Value(42)},
      {value::Value(false), "Y", "Y", value::Value(true)},
  };
  for (const Case& c : cases) {
    // A one-position field is left as soon as it is filled, so its Enter stays unread; a new
    // backend for each case keeps that key out of the next.
    use_headless_backend(keys_of(c.typed) + std::vector<int>{kEnter});
    value::Value var = c.initial;
    form_field(5, 10, var, c.mask);
    read_form();
    EXPECT_EQ(var, c.stored) << c.mask << " " << c.typed;
  }
}

TEST_F(FormTest, NumberFieldsEditTheirDigits) {
  // End stops on the 4, the last of the four positions, so Backspace takes out the 3 before it and
  // the 7 overwrites the 4: 1234, 124, 127.
  push_keys({kEnd, kBackspace, '7', kEnter});
  value::Value n(1234);
  form_field(5, 10, n, "9999");
  read_form();
  EXPECT_EQ(n, value::Value(127));
}

TEST_F(FormTest, ScrollingWindowOverALongerText) {
  std::vector<int> keys = keys_of("abcdefghijklmno") + std::vector<int>{kEnter};
  push_keys(keys);
  value::Value field(std::string(30, ' '));
  form_field(9, 21, field, "@S10");
  say(9, 31, "|");
  read_form();
  EXPECT_EQ(field, value::Value("abcdefghijklmno" + std::string(15, ' ')));
  // Once left, the window shows the text's start again; nothing is drawn past
  // its 10 columns.
  EXPECT_EQ(screen_text(9, 21, 11), "abcdefghij|");
}

TEST_F(FormTest, ScrollingWindowFollowsTheCursor) {
  push_keys(keys_of("abcdefghijklmno"));
  value::Value field(std::string(30, ' '));
  form_field(9, 21, field, "@S10");
  bool seen = false;
  on_key(kF5, [&] {
    seen = true;
    // After 15 characters the cursor is at index 15. The ten columns ending there start at 15 - 9
    // = 6, the g, and the last one is the blank under the cursor.
    EXPECT_EQ(screen_text(9, 21, 10), "ghijklmno ");
    end_form();
  });
  push_keys({kF5});
  read_form();
  EXPECT_TRUE(seen);
}

TEST_F(FormTest, EditingKeys) {
  // Typing overwrites unless Ins is on. In the fourth case Q is inserted before abcd, the second
  // Ins goes back to overwriting, Right steps over the a, and R replaces the b: QaRcd. The last
  // case shows that Right may go beyond the text: it reaches index 3, and Left comes back to 2 for
  // the x.
  struct Case {
    std::vector<int> keys;
    const char* stored;
  } cases[] = {
      {keys_of("abcd") + std::vector<int>{kHome, 'X'}, "Xbcd  "},
      {keys_of("abcd") + std::vector<int>{kLeft, kLeft, kDel}, "abd   "},
      {keys_of("abcd") + std::vector<int>{kBackspace, kBackspace, 'Z'}, "abZ   "},
      {keys_of("abcd") + std::vector<int>{kHome, kIns, 'Q', kIns, kRight, 'R'}, "QaRcd "},
      {keys_of("ab") + std::vector<int>{kHome, kEnd, 'c'}, "abc   "},
      {keys_of("ab") + std::vector<int>{kHome, kRight, kRight, kRight, kLeft, 'x'}, "abx   "},
  };
  for (const Case& c : cases) {
    use_headless_backend(c.keys + std::vector<int>{kEnter});
    value::Value var(std::string(6, ' '));
    form_field(5, 10, var, "XXXXXX");
    read_form();
    EXPECT_EQ(var, value::Value(c.stored));
  }
}

TEST_F(FormTest, EnterAndArrowsMoveBetweenFields) {
  // Up re-enters the first field at its start, so c replaces the a. The first Enter then moves to
  // the second field and the next one ends the form.
  push_keys(keys_of("a") + std::vector<int>{kDown} + keys_of("b") + std::vector<int>{kUp} + keys_of("c") +
            std::vector<int>{kEnter, kEnter});
  value::Value one("  "), two("  ");
  form_field(5, 10, one, "XX");
  form_field(6, 10, two, "XX");
  read_form();
  EXPECT_EQ(one, value::Value("c "));
  EXPECT_EQ(two, value::Value("b "));
}

TEST_F(FormTest, TypingPastTheLastPositionMovesOn) {
  push_keys(keys_of("Cx"));
  value::Value type(" "), other(" ");
  form_field(13, 22, type, "!");
  form_field(14, 22, other, "!");
  push_keys({kEnter});
  read_form();
  EXPECT_EQ(type, value::Value("C"));
  EXPECT_EQ(other, value::Value("X"));
}

// A field that stays at its end refuses what is typed past it: a long name
// never runs on into the password field after it.
TEST_F(FormTest, FieldThatStaysAtItsEndRefusesCharactersTypedPastIt) {
  // A full field still accepts editing keys. In the last case Left goes from the filled end to the
  // D, so x and y replace D and E; in the second, Backspace removes the E, z takes its place and q
  // is refused.
  struct Case {
    std::vector<int> keys;
    const char* uid;
    const char* pwd;
  } cases[] = {
      {keys_of("abcdefg") + std::vector<int>{kEnter} + keys_of("xy") + std::vector<int>{kEnter},
       "ABCDE", "XY   "},
      {keys_of("abcde") + std::vector<int>{kBackspace} + keys_of("zq") +
           std::vector<int>{kEnter, kEnter},
       "ABCDZ", "     "},
      {keys_of("abcde") + std::vector<int>{kLeft} + keys_of("xy") +
           std::vector<int>{kEnter, kEnter},
       "ABCXY", "     "},
  };
  for (const Case& c : cases) {
    use_headless_backend(c.keys);
    value::Value uid(std::string(5, ' ')), pwd(std::string(5, ' '));
    form_field(11, 22, uid, "!!!!!", {}, false, FieldEnd::stay);
    form_field(12, 22, pwd, "!!!!!", {}, true);
    read_form();
    EXPECT_EQ(uid, value::Value(c.uid));
    EXPECT_EQ(pwd, value::Value(c.pwd));
  }
}

TEST_F(FormTest, EscAbandonsTheCurrentFieldAndKeepsThoseLeft) {
  push_keys(keys_of("scott") + std::vector<int>{kEnter} + keys_of("tiger") + std::vector<int>{kEsc});
  value::Value uid(std::string(8, ' ')), pwd(std::string(8, ' ')), type(" ");
  form_field(11, 22, uid, "!!!!!!!!");
  form_field(12, 22, pwd, "!!!!!!!!");
  form_field(13, 22, type, "!");
  read_form();
  EXPECT_EQ(uid, value::Value("SCOTT   "));
  EXPECT_EQ(pwd, value::Value(std::string(8, ' ')));
  EXPECT_EQ(type, value::Value(" "));
  EXPECT_EQ(last_key(), kEsc);
  EXPECT_EQ(screen_text(12, 22, 8), "        ");
}

TEST_F(FormTest, EscKeepsTheValueTheFieldHadBeforeThisEdit) {
  push_keys(keys_of("xy") + std::vector<int>{kEsc});
  value::Value uid("SCOTT");
  form_field(12, 30, uid, "!!!!!");
  EXPECT_FALSE(read_form());
  EXPECT_EQ(uid, value::Value("SCOTT"));
}

TEST_F(FormTest, FalseCheckKeepsTheCursorInTheField) {
  value::Value type(" ");
  int checks = 0;
  // The check reads the variable itself, so the typed text must already be stored when it runs.
  // Esc therefore has to put the earlier value back.
  auto valid = [&] {
    ++checks;
    const std::string& t = type.text();
    return t == "C" || t == "R" || t == "D";
  };
  // The x, both Enters and the r each try to leave the field, which makes 4 checks. The r passes
  // and ends the form, so the final Enter is not read.
  push_keys({'x', kEnter, kEnter, kBackspace, 'r', kEnter});
  form_field(13, 22, type, "!", valid);
  read_form();
  EXPECT_EQ(type, value::Value("R"));
  EXPECT_EQ(checks, 4);  // typing the one position leaves the field too
  // Esc while the check fails gives the field its value of before the edit.
  use_headless_backend({'q', kEsc});
  type = value::Value(" ");
  form_field(13, 22, type, "!", valid);
  read_form();
  EXPECT_EQ(type, value::Value(" "));
}

TEST_F(FormTest, SecretFieldShowsAnAsteriskForEachCharacter) {
  value::Value pwd(std::string(10, ' '));
  bool seen = false;
  on_key(kF5, [&] {
    seen = true;
    // Five asterisks for "tig e": a blank inside the text is masked too, while the unused
    // positions after it stay blank.
    EXPECT_EQ(screen_text(12, 22, 10), "*****     ");
  });
  push_keys(keys_of("tig e") + std::vector<int>{kF5, kEnter});
  form_field(12, 22, pwd, std::string(10, '!'), {}, true);
  read_form();
  EXPECT_TRUE(seen);
  EXPECT_EQ(pwd, value::Value("TIG E     "));
  EXPECT_EQ(screen_text(12, 22, 10), "*****     ");
  for (int c = 0; c < 80; ++c) EXPECT_NE(cell_glyph(12, c), U'T');
}

TEST_F(FormTest, ReadFormForgetsItsFieldsAndEndFormEndsIt) {
  value::Value a("  ");
  form_field(5, 10, a, "XX");
  push_keys({'z', kEnter});
  read_form();
  EXPECT_FALSE(read_form());  // nothing left to run
  on_key(kF4, [] { end_form(); });
  value::Value b("  "), c("  ");
  form_field(5, 10, b, "XX");
  form_field(6, 10, c, "XX");
  // The q is typed but never stored, since end_form drops the edit in progress.
  push_keys({'q', kF4});
  read_form();
  EXPECT_EQ(b, value::Value("  "));
  EXPECT_EQ(last_key(), kF4);
}

TEST_F(FormTest, KeyActionsRunAndTheFieldGoesOn) {
  int runs = 0;
  on_key(kF3, [&] {
    ++runs;
    say(24, 75, "BELL");
  });
  push_keys({'a', kF3, 'b', kEnter});
  value::Value v("   ");
  form_field(5, 10, v, "XXX");
  read_form();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(v, value::Value("ab "));
  EXPECT_EQ(screen_text(24, 75, 4), "BELL");
}

TEST_F(FormTest, ActiveFieldIsInTheEnhancedColour) {
  on_key(kF5, [] { EXPECT_EQ(cell_colour(5, 10), "B+/BG"); });
  push_keys({kF5, kEnter});
  value::Value v("abc");
  form_field(5, 10, v, "XXX");
  EXPECT_EQ(cell_colour(5, 10), "B+/W");
  read_form();
}

}  // namespace
}  // namespace kepla::screen
