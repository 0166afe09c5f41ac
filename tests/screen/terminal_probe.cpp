// A small program on the terminal backend for the tmux test: it draws box
// glyphs, the code-page arrows and check mark and a coloured text, then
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
