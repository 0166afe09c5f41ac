// A program waiting at a prompt the way the system's key loops do: with
// nothing left to do it waits for the next key (wait_key) until q arrives;
// a look for a key without waiting (poll_key) comes first, as the grid's
// redraw makes one between its steps.
#include "screen/input.h"
#include "screen/keys.h"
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
    if (key == kNoKey) key = wait_key();
    if (key == 'q') break;
  }
  return 0;
}
