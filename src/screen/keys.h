// The key codes of the screen runtime: what wait_key, poll_key and last_key
// return. Plain characters come back as their character code (a code point
// for characters beyond ASCII); the special keys have the fixed codes below,
// which the terminal backend decodes from what the terminal sends. Several
// control characters share a code with a special key (Ctrl+E is Up, Ctrl+W
// is the save key): that is how the keyboard of the system works.
//
// This header only names codes; reading keys is input.h.
#pragma once

namespace kepla::screen {

inline constexpr int kNoKey = 0;  // poll_key: nothing pending

inline constexpr int kHome = 1;
inline constexpr int kCtrlRight = 2;
inline constexpr int kPgDn = 3;
inline constexpr int kRight = 4;
inline constexpr int kUp = 5;
inline constexpr int kEnd = 6;
inline constexpr int kDel = 7;
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kCtrlN = 14;
inline constexpr int kEnter = 13;
inline constexpr int kCtrlP = 16;
inline constexpr int kPgUp = 18;
inline constexpr int kLeft = 19;
inline constexpr int kIns = 22;
inline constexpr int kCtrlEnd = 23;
inline constexpr int kCtrlW = 23;  // the save key of memo_view
inline constexpr int kDown = 24;
inline constexpr int kCtrlLeft = 26;
inline constexpr int kEsc = 27;
inline constexpr int kCtrlHome = 29;
inline constexpr int kCtrlPgDn = 30;
inline constexpr int kCtrlPgUp = 31;

// Function keys: F1 is 28, F2 to F10 are -1 to -9, Shift+F1 to Shift+F10
// are -10 to -19, F11 and F12 are -40 and -41.
inline constexpr int kF1 = 28;
inline constexpr int kF2 = -1;
inline constexpr int kF3 = -2;
inline constexpr int kF4 = -3;
inline constexpr int kF5 = -4;
inline constexpr int kF6 = -5;
inline constexpr int kF10 = -9;
inline constexpr int kShiftF1 = -10;
inline constexpr int kShiftF10 = -19;
inline constexpr int kF11 = -40;
inline constexpr int kF12 = -41;

// The code of function key n (1 to 12), or of Shift+Fn (n 1 to 10) when
// shifted; 0 for any other n.
constexpr int function_key(int n, bool shifted = false) {
  if (shifted) return n >= 1 && n <= 10 ? -9 - n : 0;
  if (n == 1) return kF1;
  if (n >= 2 && n <= 10) return 1 - n;
  if (n == 11) return kF11;
  if (n == 12) return kF12;
  return 0;
}

}  // namespace kepla::screen
