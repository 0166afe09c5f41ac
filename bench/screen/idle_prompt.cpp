// A program waiting at a prompt the way the system's key loops do: it
// looks for a key with poll_key again and again until q arrives.
#include "screen/input.h"
#include "screen/screen.h"
#include "screen/terminal/terminal_backend.h"

int main() {
  using namespace kepla::screen;
  if (!use_terminal_backend()) return 2;
  set_colour("W+/R,W+/R,N,N,R/W");
  clear_region(0, 0, 24, 79);
  draw_box(15, 10, 18, 32, kDoubleLine);
  say(16, 12, " Hit Enter to Exit  ");
  say(17, 12, "WAITING");
  for (;;) {
    int key = poll_key();
    if (key == 'q') break;
  }
  return 0;
}
