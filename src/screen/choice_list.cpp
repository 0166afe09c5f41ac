/*
 * Runs a scrolling light-bar list in one window and turns each key into a move, a handler call or
 * a result. PickList holds the position and does the drawing, choice_list reads the keys, and
 * step_of translates move keys into signed item steps. Two loops use that state: without a handler
 * the keys are decided here, and with one each handler return becomes either a result or a further
 * round. The item array is shared with the caller, so the count is taken afresh after every
 * handler call and the position is pulled back into range.
 */
#include "screen/choice_list.h"

#include <algorithm>

#include "screen/format.h"
#include "screen/glyph.h"
#include "screen/input.h"
#include "screen/keys.h"
#include "screen/screen.h"

namespace kepla::screen {

namespace {

// The number of items: the elements before the first that is not a
// non-empty text.
int count_items(const value::Array& items) {
  if (!items) return 0;
  int n = 0;
  for (const value::Value& v : *items) {
    if (!v.is_text() || v.text().empty()) break;
    ++n;
  }
  return n;
}

// Folds only a to z, as seek does for the key, so other letters match only in the same case.
char32_t first_glyph_upper(const std::string& text) {
  std::u32string g = glyphs_of(text);
  if (g.empty()) return 0;
  char32_t c = g[0];
  return c >= U'a' && c <= U'z' ? c - 32 : c;
}

class PickList {
 public:
  PickList(int top, int left, int bottom, int right, const value::Array& items, bool selectable)
      : top_(top), left_(left), width_(right - left + 1), height_(std::max(bottom - top + 1, 1)),
        items_(items), selectable_(selectable) {
    const ColourSpec& spec = current_colour();
    plain_ = spec.pairs[kStandard];
    highlight_ = spec.pairs[kEnhanced];
  }

  int count() const { return count_; }
  int current() const { return current_ + 1; }
  int window_row() const { return current_ - first_shown_; }

  // The array may have shrunk or grown, so both positions are clamped to the new count; for an
  // empty list they come to 0.
  void recount() {
    count_ = count_items(items_);
    current_ = std::clamp(current_, 0, std::max(count_ - 1, 0));
    first_shown_ = std::clamp(first_shown_, 0, std::max(count_ - height_, 0));
    keep_visible();
  }

  // first counts from 1 and current_ from 0. The upper bound on the window's start keeps blank
  // rows out while there are enough items: with 10 items, height 4 and first 9, current_ is 8,
  // first_shown_ is 6 and the bar is on row 2.
  void start_at(int first) {
    count_ = count_items(items_);
    current_ = std::clamp(first, 1, std::max(count_, 1)) - 1;
    first_shown_ = std::clamp(current_, 0, std::max(count_ - height_, 0));
  }

  void draw() const {
    for (int r = 0; r < height_; ++r) {
      int item = first_shown_ + r;
      std::string text = item < count_ ? (*items_)[static_cast<std::size_t>(item)].text() : "";
      bool lit = selectable_ && item == current_ && item < count_;
      put_text(top_ + r, left_, fit_text(text, width_), lit ? highlight_ : plain_);
    }
    set_cursor_position(top_ + window_row(), left_);
  }

  // Moves; false when the move would pass the first or last item.
  bool move_by(int n) {
    if (count_ == 0) return false;  // an empty list has no item to move to
    if ((n < 0 && current_ == 0) || (n > 0 && current_ == count_ - 1)) return false;
    int before = current_;
    current_ = std::clamp(current_ + n, 0, count_ - 1);
    // A page move takes the window along by the same number of items.
    if (std::abs(n) > 1) first_shown_ += current_ - before;
    // Example with 20 items and height 5: from index 17 with the window at 15, a step of 5 stops
    // at 19, the window goes to 17 and is brought back to 15.
    first_shown_ = std::clamp(first_shown_, 0, std::max(count_ - height_, 0));
    keep_visible();
    return true;
  }

  void go_to(int index) {
    current_ = std::clamp(index, 0, std::max(count_ - 1, 0));
    keep_visible();
  }

  // The next item after the highlighted one, round to it, whose first
  // character is the key's character (case ignored).
  void seek(int key) {
    if (key <= 0 || count_ == 0) return;
    char32_t wanted = static_cast<char32_t>(key);
    if (wanted >= U'a' && wanted <= U'z') wanted -= 32;
    // Counting up to count_ itself tests the highlighted item last, so a sole match stays
    // highlighted.
    for (int step = 1; step <= count_; ++step) {
      int item = (current_ + step) % count_;
      if (first_glyph_upper((*items_)[static_cast<std::size_t>(item)].text()) == wanted) {
        go_to(item);
        return;
      }
    }
  }

 private:
  void keep_visible() {
    if (current_ < first_shown_) first_shown_ = current_;
    if (current_ >= first_shown_ + height_) first_shown_ = current_ - height_ + 1;
  }

  int top_, left_, width_, height_;
  value::Array items_;  // shared with the caller: its changes are seen
  bool selectable_;
  Colour plain_{}, highlight_{};
  int count_ = 0;
  int current_ = 0;
  int first_shown_ = 0;
};

// A move key's item step for a list of the given window height, or 0.
int step_of(int key, int height, int count) {
  switch (key) {
    case kUp: return -1;
    case kDown: return 1;
    case kPgUp: return -height;
    case kPgDn: return height;
    case kCtrlPgUp: return -count;
    case kCtrlPgDn: return count;
    default: return 0;
  }
}

}  // namespace

int choice_list(int top, int left, int bottom, int right, const value::Array& items,
                const ChoiceHandler& handler, int first, bool selectable) {
  PickList list(top, left, bottom, right, items, selectable);
  list.start_at(first);
  const int height = std::max(bottom - top + 1, 1);
  if (!handler) {
    if (list.count() == 0) return 0;
    if (!selectable) {
      list.draw();
      return 0;
    }
    for (;;) {
      list.draw();
      int key = wait_key();
      if (run_key_action(key)) continue;
      if (int step = step_of(key, height, list.count())) {
        list.move_by(step);
        continue;
      }
      switch (key) {
        case kEnter: return list.current();
        case kEsc: case kLeft: case kRight: return 0;
        case kHome: list.go_to(0); break;
        case kEnd: list.go_to(list.count() - 1); break;
        default: break;
      }
    }
  }
  // Apply a handler's result: the list's result, or -1 to go on.
  auto call = [&](int mode) {
    int result = handler(mode, list.count() == 0 ? 0 : list.current(), list.window_row());
    // The recount comes before the result is used, because the handler may have shortened the
    // array and seek indexes it up to the count.
    list.recount();
    switch (result) {
      case kChoiceClose: return 0;
      case kChoiceSelect: return list.current();
      case kChoiceGoto: list.seek(last_key()); return -1;
      default: return -1;
    }
  };
  for (;;) {
    list.draw();
    int key = poll_key();
    if (key == 0) {
      int r = call(selectable ? kChoiceIdle : kChoiceNoItem);
      if (r >= 0) return r;
      // The idle call may have changed the items or the highlight, so the window is redrawn before
      // the wait.
      list.draw();
      key = wait_key();
    }
    if (run_key_action(key)) continue;
    // When nothing is selectable a move key gives step 0 and so reaches the handler as an ordinary
    // key.
    int step = selectable ? step_of(key, height, list.count()) : 0;
    int r = -1;
    if (step != 0) {
      if (!list.move_by(step)) r = call(step < 0 ? kChoiceHitTop : kChoiceHitBottom);
    } else {
      r = call(kChoiceKey);
    }
    if (r >= 0) return r;
  }
}

}  // namespace kepla::screen
