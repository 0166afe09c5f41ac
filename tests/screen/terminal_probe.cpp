// A small program on the terminal backend for the tmux test: it draws box
// glyphs, the code-page arrows and check mark, wide characters and a
// coloured text, then
// writes the code of every key it reads on row 10 until Esc.
#include <string>

#include "screen/input.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "screen/terminal/terminal_backend.h"

int main() {
  using namespace kepla::screen;
  if (!use_terminal_backend()) return 2;
  set_colour("W+/B,B/W");
  clear_region(0, 0, 24, 79);
  draw_box(1, 1, 4, 20, kSingleLine);
  draw_box(1, 30, 4, 50, kDoubleLine);
  say(2, 2, "\x18 \x19 \x1a \xfb");
  // Wide characters inside the double box: two of two cells and an emoji,
  // then on the next row a wide pair whose first half is overwritten.
  say(2, 31, "\xE4\xB8\xAD\xE6\x96\x87\xF0\x9F\x98\x80x");
  say(3, 31, "\xE4\xB8\xAD\xE6\x96\x87");
  say(3, 31, "y");
  set_colour("W+/R");
  say(6, 2, "RED PAIR");
  set_colour("W+/B");
  say(8, 2, "READY");
  std::string codes;
  for (;;) {
    int key = wait_key();
    codes += std::to_string(key) + " ";
    say(10, 2, codes);
    if (key == kEsc) break;
  }
  say(12, 2, "DONE");
  poll_key();
  for (;;) {
    if (wait_key() == 'q') break;
  }
  return 0;
}
