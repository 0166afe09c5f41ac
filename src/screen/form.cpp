/*
 * Lets the user edit a set of variables in place on the screen, through masks. form_field lays out
 * and draws one field and queues it in a single program-wide state; read_form takes the queue and
 * moves between the fields until one is left in a way that ends the form. For each visit a
 * FieldEditor works on a text buffer made from the variable, and read_form stores that buffer back
 * and runs the field's check. Because fields hold pointers, each variable must stay alive from
 * form_field until read_form returns.
 */
#include "screen/form.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "screen/format.h"
#include "screen/glyph.h"
#include "screen/input.h"
#include "screen/keys.h"
#include "screen/screen.h"

namespace kepla::screen {

namespace {

struct Field {
  int row = 0;
  int col = 0;
  value::Value* variable = nullptr;
  std::u32string mask;  // one mask character a buffer position
  int window = 0;       // columns shown
  FieldCheck check;
  bool secret = false;
  FieldEnd at_end = FieldEnd::next_field;
  Colour active{};
  Colour inactive{};
};

// Pending fields and flags shared by the functions below. insert_mode outlasts a form: it changes
// only with the Ins key or reset_form.
struct FormState {
  std::vector<Field> fields;
  bool ended = false;
  bool insert_mode = false;
};

FormState& state() {
  static FormState s;
  return s;
}

bool is_template_char(char32_t m) {
  switch (m) {
    case U'X': case U'!': case U'9': case U'#': case U'A': case U'N': case U'Y': case U'L':
      return true;
    default:
      return false;
  }
}

char32_t upper(char32_t c) {
  if (c < 128) return static_cast<char32_t>(std::toupper(static_cast<int>(c)));
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  return c;
}

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_letter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c < 0x250 && c != 0xD7 && c != 0xF7);
}

// The character the mask admits at a position for a typed character, or 0.
// A position is one cell: characters that take two cells or none are not
// admitted.
char32_t admit(char32_t m, char32_t c, bool number) {
  if (glyph_width(c) != 1) return 0;
  switch (m) {
    case U'X': return c;
    case U'!': return upper(c);
    case U'9':
      if (is_digit(c)) return c;
      return number && (c == U'-' || c == U'.') ? c : 0;
    case U'#': return is_digit(c) || c == U' ' || c == U'-' || c == U'+' || c == U'.' ? c : 0;
    case U'A': return is_letter(c) ? c : 0;
    case U'N': return is_letter(c) || is_digit(c) ? c : 0;
    case U'Y': {
      char32_t u = upper(c);
      return u == U'Y' || u == U'N' ? u : 0;
    }
    case U'L': {
      char32_t u = upper(c);
      return u == U'Y' || u == U'N' || u == U'T' || u == U'F' ? u : 0;
    }
    default: return 0;
  }
}

// The mask of the date format: "9" for its digits, its separators as they
// stand.
std::u32string date_mask() {
  // Formats a sample date and reads the mask off it: "01/01/00" gives "99/99/99", so the width
  // follows the format in force when the field is defined.
  std::u32string out;
  for (char c : value::date_to_text(value::Date::from_ymd(2000, 1, 1))) {
    out.push_back(std::isdigit(static_cast<unsigned char>(c)) ? U'9' : static_cast<char32_t>(c));
  }
  return out;
}

// The buffer a field shows for its variable's present value.
std::u32string buffer_of(const Field& f) {
  const value::Value& v = *f.variable;
  std::size_t width = f.mask.size();
  std::u32string b;
  if (v.is_number()) {
    b = glyphs_of(number_text(v.number()));
    if (b.size() < width) b.insert(0, width - b.size(), U' ');
  } else if (v.is_logical()) {
    bool yn = !f.mask.empty() && f.mask[0] == U'Y';
    b = yn ? (v.logical() ? U"Y" : U"N") : (v.logical() ? U"T" : U"F");
  } else {
    b = glyphs_of(value_text(v));
  }
  b.resize(width, U' ');
  for (std::size_t i = 0; i < width; ++i) {
    if (f.mask[i] == U'!' || f.mask[i] == U'Y' || f.mask[i] == U'L') b[i] = upper(b[i]);
    // The value's text is laid on the mask place by place, so a text under "XX-XX" is expected to
    // hold its own dash, as store writes it.
    if (!is_template_char(f.mask[i])) b[i] = f.mask[i];
  }
  return b;
}

// Store a buffer into the field's variable, in the variable's kind.
void store(const Field& f, const std::u32string& buffer) {
  value::Value& v = *f.variable;
  std::string text = utf8_of(buffer);
  if (v.is_number()) {
    std::string t = text;
    // Blanks go because padding, or places left free after typing, would stand around the digits;
    // nothing left means 0.
    t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
    v = value::Value(t.empty() ? 0.0 : std::strtod(t.c_str(), nullptr));
  } else if (v.is_date()) {
    v = value::Value(value::text_to_date(text));
  } else if (v.is_logical()) {
    v = value::Value(!buffer.empty() && (buffer[0] == U'Y' || buffer[0] == U'T'));
  } else {
    v = value::Value(std::move(text));
  }
}

// Draw a field's buffer from offset on, in colour.
void draw(const Field& f, const std::u32string& buffer, int offset, Colour colour) {
  std::u32string shown;
  std::size_t last = buffer.find_last_not_of(U' ');
  for (int i = 0; i < f.window; ++i) {
    std::size_t k = static_cast<std::size_t>(offset + i);
    char32_t c = k < buffer.size() ? buffer[k] : U' ';
    if (f.secret && c != U' ' && is_template_char(f.mask[k])) c = U'*';
    // Blanks before the last character are starred too, so that gaps in a secret value do not
    // show.
    if (f.secret && c == U' ' && last != std::u32string::npos && k < last) c = U'*';
    shown.push_back(c);
  }
  // A value given with wide characters is cut to the field's window.
  put_glyphs(f.row, f.col, fit_glyphs(shown, f.window), colour);
}

bool editable(const Field& f, int pos) {
  return pos >= 0 && pos < static_cast<int>(f.mask.size()) && is_template_char(f.mask[static_cast<std::size_t>(pos)]);
}

int first_position(const Field& f) {
  for (int i = 0; i < static_cast<int>(f.mask.size()); ++i) {
    if (editable(f, i)) return i;
  }
  return 0;
}

// next and previous change the field; pass ends the form and keeps the value; escape ends it and
// restores the current field.
enum class Exit { next, previous, pass, escape };

// The editable positions in order, for shifting characters on insert and
// delete around the mask's fixed characters.
std::vector<std::size_t> slots(const Field& f) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < f.mask.size(); ++i) {
    if (is_template_char(f.mask[i])) out.push_back(i);
  }
  return out;
}

// One visit to a field. The editor changes its buffer and not the variable, which read_form writes
// after run returns.
class FieldEditor {
 public:
  FieldEditor(Field& f, bool is_last, bool is_first)
      : f_(f), last_(is_last), first_(is_first), buffer_(buffer_of(f)), pos_(first_position(f)) {}

  // Edit until the field is left; returns how.
  Exit run() {
    const bool number = f_.variable->is_number();
    for (;;) {
      show();
      int key = wait_key();
      if (run_key_action(key)) {
        // end_form called from a key action takes effect here, as if Esc had been pressed.
        if (state().ended) return Exit::escape;
        continue;
      }
      // The mark is taken down for each key handled here and raised again only by typing, so after
      // any other key a field that stays at its end accepts characters again.
      const bool was_full = full_;
      full_ = false;
      switch (key) {
        case kEsc: return Exit::escape;
        case kEnter: return last_ ? Exit::pass : Exit::next;
        case kDown: case kTab:
          if (!last_) return Exit::next;
          break;
        case kUp:
          if (!first_) return Exit::previous;
          break;
        case kPgUp: case kPgDn: case kCtrlW: return Exit::pass;
        case kLeft: move(-1); break;
        case kRight: move(1); break;
        case kHome: pos_ = first_position(f_); break;
        case kEnd: end(); break;
        case kIns: state().insert_mode = !state().insert_mode; break;
        case kBackspace:
          if (was_full) {
            // The cursor stands on the last character typed: it goes.
            remove_at(pos_);
          } else if (pos_ > first_position(f_)) {
            move(-1);
            remove_at(pos_);
          }
          break;
        case kDel: remove_at(pos_); break;
        default:
          if (key >= 32 && key != 127 && key < 0x110000) {
            if (was_full) {
              full_ = true;
            } else if (type(static_cast<char32_t>(key), number)) {
              if (f_.at_end == FieldEnd::stay) {
                full_ = true;
              } else {
                return last_ ? Exit::pass : Exit::next;
              }
            }
          }
          break;
      }
    }
  }

  const std::u32string& buffer() const { return buffer_; }

 private:
  void show() {
    int n = static_cast<int>(f_.mask.size());
    // Scrolls just far enough to show the cursor: in a window of 5 at offset 0, position 7 gives
    // offset 3 and puts the cursor on the last column.
    if (pos_ < offset_) offset_ = pos_;
    if (pos_ >= offset_ + f_.window) offset_ = pos_ - f_.window + 1;
    offset_ = std::clamp(offset_, 0, std::max(0, n - f_.window));
    draw(f_, buffer_, offset_, f_.active);
    set_cursor_position(f_.row, f_.col + pos_ - offset_);
  }

  // Skips fixed places: under "99/99" a step right from 1 lands on 3. With no editable place that
  // way the cursor stays.
  void move(int step) {
    int p = pos_ + step;
    while (p >= 0 && p < static_cast<int>(f_.mask.size()) && !editable(f_, p)) p += step;
    if (editable(f_, p)) pos_ = p;
  }

  void end() {
    std::vector<std::size_t> s = slots(f_);
    int target = first_position(f_);
    for (std::size_t k = 0; k < s.size(); ++k) {
      // The last filled place wins: the cursor goes to the place after it, or onto it when it is
      // the final one. Under "XXXX", "AB" gives 2 and "ABCD" gives 3.
      if (buffer_[s[k]] != U' ') target = static_cast<int>(k + 1 < s.size() ? s[k + 1] : s[k]);
    }
    pos_ = target;
  }

  // Closes the gap across fixed characters: deleting at 0 in "12/34/56" under "99/99/99" leaves
  // "23/45/6" and a blank.
  void remove_at(int pos) {
    std::vector<std::size_t> s = slots(f_);
    auto it = std::find(s.begin(), s.end(), static_cast<std::size_t>(pos));
    if (it == s.end()) return;
    for (auto k = it; k + 1 != s.end(); ++k) buffer_[*k] = buffer_[*(k + 1)];
    buffer_[s.back()] = U' ';
  }

  // Put a typed character at the cursor; returns true when the cursor ran
  // past the field's last position.
  bool type(char32_t c, bool number) {
    if (!editable(f_, pos_)) return false;
    char32_t admitted = admit(f_.mask[static_cast<std::size_t>(pos_)], c, number);
    if (admitted == 0) return false;
    // A number typed from the field's start replaces the one shown.
    if (number && !typed_ && pos_ == first_position(f_)) {
      // typed_ keeps this to the first character of a visit: with 150 shown, typing 7 then 5 gives
      // 75, and a later return to the start clears nothing.
      for (std::size_t k : slots(f_)) buffer_[k] = U' ';
    }
    typed_ = true;
    if (state().insert_mode) {
      std::vector<std::size_t> s = slots(f_);
      auto it = std::find(s.begin(), s.end(), static_cast<std::size_t>(pos_));
      // Runs from the end so that no character is overwritten before it is copied; what stood in
      // the last place drops off. Typing X at 1 in "ABCD" gives "AXBC".
      for (auto k = s.end() - 1; k != it; --k) buffer_[*k] = buffer_[*(k - 1)];
    }
    buffer_[static_cast<std::size_t>(pos_)] = admitted;
    int before = pos_;
    move(1);
    return pos_ == before;
  }

  Field& f_;
  bool last_;
  bool first_;
  std::u32string buffer_;
  int pos_;
  int offset_ = 0;
  bool typed_ = false;
  // A field that stays at its end: its last position took the character
  // typed last, and the cursor has not moved since.
  bool full_ = false;
};

}  // namespace

void form_field(int row, int col, value::Value& variable, std::string_view mask, FieldCheck check,
                bool secret, FieldEnd at_end) {
  const ColourSpec& spec = current_colour();
  Field f;
  f.row = row;
  f.col = col;
  f.variable = &variable;
  f.check = std::move(check);
  f.secret = secret;
  f.at_end = at_end;
  f.active = spec.pairs[kEnhanced];
  f.inactive = spec.pairs[kUnselected];
  std::u32string m = glyphs_of(mask);
  for (char32_t& c : m) {
    if (c == U'x' || c == U'y' || c == U'a' || c == U'n' || c == U'l') c = upper(c);
  }
  if (m.size() > 2 && m[0] == U'@' && (m[1] == U'S' || m[1] == U's')) {
    int window = std::atoi(utf8_of(m.substr(2)).c_str());
    int width = static_cast<int>(glyphs_of(value_text(variable)).size());
    f.window = std::max(window, 1);
    // "@S5" for a text of 12 gives 12 places seen through 5 columns; a shorter text still gets 5
    // to type in.
    f.mask.assign(static_cast<std::size_t>(std::max(width, f.window)), U'X');
  } else if (m.empty()) {
    if (variable.is_number()) {
      f.mask.assign(10, U'9');
    } else if (variable.is_date()) {
      f.mask = date_mask();
    } else if (variable.is_logical()) {
      f.mask = U"Y";
    } else {
      f.mask.assign(std::max<std::size_t>(glyphs_of(value_text(variable)).size(), 1), U'X');
    }
    f.window = static_cast<int>(f.mask.size());
  } else {
    f.mask = m;
    f.window = static_cast<int>(m.size());
  }
  draw(f, buffer_of(f), 0, f.inactive);
  state().fields.push_back(std::move(f));
}

bool read_form() {
  FormState& s = state();
  // The queue is emptied first, so fields defined by a key action or a check wait for a later
  // read_form.
  std::vector<Field> fields = std::move(s.fields);
  s.fields.clear();
  s.ended = false;
  if (fields.empty()) return false;
  bool shown = cursor_shown();
  set_cursor(1);
  bool updated = false;
  std::size_t i = 0;
  for (;;) {
    Field& f = fields[i];
    const value::Value original = *f.variable;
    std::u32string kept = buffer_of(f);
    // The editor outlives a refused check, so the text and cursor stay as the user left them; a
    // new visit starts afresh from the variable.
    FieldEditor editor(f, i + 1 == fields.size(), i == 0);
    Exit exit;
    bool stored = false;
    for (;;) {
      exit = editor.run();
      if (exit == Exit::escape) break;
      // Only a changed buffer is stored, so a field merely passed through does not rewrite its
      // variable from the shown text or count as an update. Storing comes before the check, which
      // can then read the new value.
      if (editor.buffer() != kept) {
        store(f, editor.buffer());
        kept = editor.buffer();
        stored = true;
      }
      if (!f.check || f.check()) break;
    }
    // Only the current field goes back, to its value at the start of this visit; fields left
    // earlier keep what was stored, and this visit does not count towards the result.
    if (exit == Exit::escape) {
      *f.variable = original;
      draw(f, buffer_of(f), 0, f.inactive);
      break;
    }
    updated = updated || stored;
    draw(f, buffer_of(f), 0, f.inactive);
    if (exit == Exit::pass) break;
    if (exit == Exit::next) {
      if (i + 1 == fields.size()) break;
      ++i;
    } else if (exit == Exit::previous && i > 0) {
      --i;
    }
  }
  s.ended = false;
  set_cursor(shown ? 1 : 0);
  return updated;
}

// The flag is looked at after a key action returns. read_form clears it on entry, so a call made
// before the form starts has no effect.
void end_form() { state().ended = true; }

void reset_form() {
  state().fields.clear();
  state().ended = false;
  state().insert_mode = false;
}

}  // namespace kepla::screen
