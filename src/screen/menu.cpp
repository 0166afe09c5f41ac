/*
 * Prompts pile up in one shared list as they are declared and drawn, and menu_choose takes the
 * whole list over and loops on keys until Enter or Esc. The result counts from 1, so 0 is free to
 * mean that nothing was chosen.
 */
#include "screen/menu.h"

#include <algorithm>
#include <vector>

#include "screen/input.h"
#include "screen/keys.h"
#include "screen/screen.h"

namespace kepla::screen {

namespace {

struct Prompt {
  int row;
  int col;
  std::string text;
  Colour plain;
  Colour highlight;
};

std::vector<Prompt>& prompts() {
  static std::vector<Prompt> p;
  return p;
}

void draw(const Prompt& p, bool highlighted) {
  put_text(p.row, p.col, p.text, highlighted ? p.highlight : p.plain);
}

}  // namespace

void menu_prompt(int row, int col, std::string_view text) {
  const ColourSpec& spec = current_colour();
  Prompt p{row, col, std::string(text), spec.pairs[kStandard], spec.pairs[kEnhanced]};
  draw(p, false);
  prompts().push_back(std::move(p));
}

int menu_choose(int start) {
  // Taking the items out of the shared list first lets a key action declare and run a menu of its
  // own without disturbing this one.
  std::vector<Prompt> items = std::move(prompts());
  prompts().clear();
  if (items.empty()) return 0;
  int count = static_cast<int>(items.size());
  // From here the index counts from 0: with 3 items, start 9 is clamped to 3 and becomes index 2.
  int current = std::clamp(start, 1, count) - 1;
  for (;;) {
    for (int i = 0; i < count; ++i) draw(items[static_cast<std::size_t>(i)], i == current);
    const Prompt& p = items[static_cast<std::size_t>(current)];
    set_cursor_position(p.row, p.col);
    int key = wait_key();
    if (run_key_action(key)) continue;
    switch (key) {
      case kEnter: return current + 1;
      case kEsc: return 0;
      case kUp: case kLeft: current = std::max(current - 1, 0); break;
      case kDown: case kRight: current = std::min(current + 1, count - 1); break;
      case kHome: current = 0; break;
      case kEnd: current = count - 1; break;
      default: break;
    }
  }
}

int menu_choose(value::Value& variable) {
  double n = variable.is_number() ? variable.number() : 1;
  // The cap at 1e6 keeps the cast within int; 2.7 starts on item 2, and numbers below 1 on the
  // first.
  int start = n >= 1 ? static_cast<int>(std::min(n, 1e6)) : 0;
  int chosen = menu_choose(start);
  variable = value::Value(chosen);
  return chosen;
}

void reset_menu() { prompts().clear(); }

}  // namespace kepla::screen
