#include "screen/memo_view.h"

#include <algorithm>
#include <span>
#include <vector>

#include "screen/format.h"
#include "screen/glyph.h"
#include "screen/input.h"
#include "screen/keys.h"
#include "screen/screen.h"

namespace kepla::screen {

namespace {

// Inside the editor a line break is one character.
constexpr char32_t kBreak = U'\r';

// Bytes that are no UTF-8 keep their value through the editor as these
// private code points, so that a text comes back byte for byte.
constexpr char32_t kRawBase = 0xF780;

// The text's characters with wrap points taken out and line breaks as
// kBreak. Bytes 141, 10 are a wrap point only where 141 is no part of a
// UTF-8 character.
std::u32string decode(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (b == 141 && i + 1 < text.size() && text[i + 1] == '\n') {
      i += 2;
      continue;
    }
    if (b == '\r') {
      out.push_back(kBreak);
      // CR LF, a lone CR and a lone LF each become one break, so Backspace or Del removes a line
      // end in one step.
      i += (i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    if (b == '\n') {
      out.push_back(kBreak);
      ++i;
      continue;
    }
    std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    std::u32string g;
    if (len > 0 && i + len <= text.size()) g = glyphs_of(text.substr(i, len));
    // glyphs_of gives one glyph per byte for a broken sequence, so a single glyph from several
    // bytes proves it well formed. The bytes C3 41 give two glyphs, and C3 is then kept as a raw
    // byte.
    if (len > 0 && g.size() == 1 && len > 1) {
      out.push_back(g[0]);
      i += len;
    } else if (b < 0x80) {
      // Stored without glyphs_of, which would turn control characters 24 to 27 into arrows for
      // good; shown() does that for display only.
      out.push_back(b);
      ++i;
    } else {
      // Byte E9, for example, is held as 0xF869, and encode subtracts the base to get it back.
      out.push_back(kRawBase + b);
      ++i;
    }
  }
  return out;
}

std::string encode(char32_t c) {
  if (c >= kRawBase && c < kRawBase + 256) return std::string(1, static_cast<char>(c - kRawBase));
  return utf8_of(c);
}

char32_t shown(char32_t c) {
  // Display only: raw bytes appear as Latin-1, apart from 251, and control characters without an
  // arrow appear as a blank. Measuring goes through here too, so wrapping and drawing agree on
  // widths.
  if (c >= kRawBase && c < kRawBase + 256) return c - kRawBase == 251 ? U'√' : c - kRawBase;
  if (c < 32) return c == 24 ? U'↑' : c == 25 ? U'↓' : c == 26 ? U'→' : c == 27 ? U'←' : U' ';
  return c;
}

// Offsets point into the editor's text and are stale once it changes. A soft line counts its
// trailing blank in length.
struct Line {
  std::size_t start;   // offset of the first character
  std::size_t length;  // characters shown (without the break)
  bool soft;           // ends at a wrap point
};

// The cells a character of the editor takes on the screen.
int cells_of(char32_t c) { return glyph_width(shown(c)); }

// The display lines of text for a window width in cells: a line breaks
// after the last blank that fits, or after the last character that fits
// when it has no blank.
std::vector<Line> wrap(const std::u32string& text, std::size_t width) {
  std::vector<Line> lines;
  std::size_t start = 0;
  // One round per paragraph, each ending in a hard line, so there is at least one line even for an
  // empty text. A break at the very end adds an empty line for the cursor to stand on.
  for (;;) {
    std::size_t end = text.find(kBreak, start);
    std::size_t para_end = end == std::u32string::npos ? text.size() : end;
    std::size_t pos = start;
    for (;;) {
      std::size_t fits = pos;
      std::size_t used = 0;
      // With width 7, "hello world" fits up to "hello w"; the last blank is at 5, so the first
      // line takes 6 characters and "world" becomes the second.
      while (fits < para_end && used + static_cast<std::size_t>(cells_of(text[fits])) <= width) {
        used += static_cast<std::size_t>(cells_of(text[fits]));
        ++fits;
      }
      if (fits == para_end) break;
      std::size_t blank = fits > pos ? text.find_last_of(U' ', fits - 1) : std::u32string::npos;
      // The search for a blank runs back to the start of the text, so one before pos belongs to an
      // earlier line and does not count. At least one character is taken even if it is wider than
      // the window; otherwise pos would stand still and the loop would not end.
      std::size_t take = (blank != std::u32string::npos && blank >= pos)
                             ? blank + 1 - pos
                             : std::max<std::size_t>(fits - pos, 1);
      lines.push_back(Line{pos, take, true});
      pos += take;
    }
    lines.push_back(Line{pos, para_end - pos, false});
    if (end == std::u32string::npos) break;
    start = end + 1;
  }
  return lines;
}

class Memo {
 public:
  Memo(std::string_view text, int top, int left, int bottom, int right, bool editable,
       bool mark_wraps = false)
      : text_(decode(text)), top_(top), left_(left),
        width_(static_cast<std::size_t>(std::max(right - left + 1, mark_wraps ? 2 : 1))),
        wrap_width_(mark_wraps ? width_ - 1 : width_),
        height_(std::max(bottom - top + 1, 1)), editable_(editable),
        colour_(current_colour().pairs[kStandard]) {
    lines_ = wrap(text_, wrap_width_);
  }

  // Run until Esc, the save key or one of end_keys; returns the key that
  // ended it.
  int run(std::span<const int> end_keys, const MemoPosition& position = {}) {
    for (;;) {
      draw();
      if (position) show_position(position);
      int key = wait_key();
      if (run_key_action(key)) continue;
      if (key == kEsc || key == kSaveKey) return key;
      if (std::find(end_keys.begin(), end_keys.end(), key) != end_keys.end()) return key;
      act(key);
    }
  }

  bool editable() const { return editable_; }

  // Draws the window as the viewer opens, and reads no key.
  void show() { draw(); }

  std::string text() const {
    std::string out;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const Line& l = lines_[i];
      for (std::size_t k = 0; k < l.length; ++k) out += encode(text_[l.start + k]);
      // Breaks come from the lines, not from the text, so the wrap points written follow this
      // window's width. The last line gets none.
      if (i + 1 < lines_.size()) out += l.soft ? kSoftBreak : kHardBreak;
    }
    return out;
  }

 private:
  std::size_t line_of(std::size_t offset) const {
    // Starts grow from line to line, so the last one not beyond the offset is the right line. In
    // "hello world" at width 7, offset 6 is column 0 of the second line.
    for (std::size_t i = lines_.size(); i-- > 0;) {
      if (lines_[i].start <= offset) {
        // The offset just past a soft line's end belongs to the next line.
        return i;
      }
    }
    return 0;
  }

  std::size_t column_of(std::size_t offset) const { return offset - lines_[line_of(offset)].start; }

  void to_line(std::size_t line, std::size_t column) {
    const Line& l = lines_[line];
    // The offset after a soft line's last character is already the next line's start, so the
    // cursor stops one short there. On a hard line it may stand after the last character.
    std::size_t room = l.soft ? (l.length > 0 ? l.length - 1 : 0) : l.length;
    cursor_ = l.start + std::min(column, room);
  }

  void act(int key) {
    std::size_t line = line_of(cursor_);
    std::size_t column = cursor_ - lines_[line].start;
    std::size_t last = lines_.size() - 1;
    switch (key) {
      case kUp: if (line > 0) to_line(line - 1, column); return;
      case kDown: if (line < last) to_line(line + 1, column); return;
      case kPgUp: to_line(line > static_cast<std::size_t>(height_) ? line - height_ : 0, column); return;
      case kPgDn: to_line(std::min(line + height_, last), column); return;
      case kCtrlPgUp:
      case kCtrlHome: cursor_ = 0; return;
      case kCtrlPgDn: cursor_ = text_.size(); return;
      case kHome: cursor_ = lines_[line].start; return;
      case kEnd: to_line(line, wrap_width_); return;
      case kLeft: if (cursor_ > 0) --cursor_; return;
      case kRight: if (cursor_ < text_.size()) ++cursor_; return;
      default: break;
    }
    if (!editable_) return;
    switch (key) {
      case kIns: insert_ = !insert_; return;
      case kEnter:
        text_.insert(cursor_, 1, kBreak);
        ++cursor_;
        break;
      case kBackspace:
        if (cursor_ == 0) return;
        --cursor_;
        text_.erase(cursor_, 1);
        break;
      case kDel:
        if (cursor_ >= text_.size()) return;
        text_.erase(cursor_, 1);
        break;
      default:
        if (key < 32 || key == 127 || key >= 0x110000) return;
        if (!insert_ && cursor_ < text_.size() && text_[cursor_] != kBreak) {
          text_[cursor_] = static_cast<char32_t>(key);
        } else {
          text_.insert(cursor_, 1, static_cast<char32_t>(key));
        }
        ++cursor_;
        break;
    }
    lines_ = wrap(text_, wrap_width_);
  }

  void draw() {
    std::size_t line = line_of(cursor_);
    if (line < first_) first_ = line;
    if (line >= first_ + static_cast<std::size_t>(height_)) first_ = line - height_ + 1;
    for (int r = 0; r < height_; ++r) {
      std::u32string row;
      std::size_t i = first_ + static_cast<std::size_t>(r);
      if (i < lines_.size()) {
        for (std::size_t k = 0; k < lines_[i].length; ++k)
          row.push_back(shown(text_[lines_[i].start + k]));
      }
      row = fit_glyphs(row, static_cast<int>(wrap_width_));
      if (wrap_width_ < width_) row.push_back(i < lines_.size() && lines_[i].soft ? kWrapMark : U' ');
      put_glyphs(top_ + r, left_, fit_glyphs(row, static_cast<int>(width_)), colour_);
    }
    std::size_t column = 0;
    for (std::size_t k = lines_[line].start; k < cursor_; ++k)
      column += static_cast<std::size_t>(cells_of(text_[k]));
    column = std::min(column, wrap_width_ - 1);
    set_cursor_position(top_ + static_cast<int>(line - first_), left_ + static_cast<int>(column));
  }

  // The cursor's line and column in the text (from 1; lines end at line
  // breaks, not at wrap points), told to position, and the cursor put back.
  void show_position(const MemoPosition& position) const {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t k = 0; k < cursor_; ++k) {
      if (text_[k] == kBreak) {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    const int row = cursor_row();
    const int col = cursor_col();
    position(line, column);
    set_cursor_position(row, col);
  }

  std::u32string text_;
  int top_, left_;
  std::size_t width_;
  std::size_t wrap_width_;  // the text's width: one short of the window with marks
  int height_;
  bool editable_;
  Colour colour_;
  std::vector<Line> lines_;
  std::size_t cursor_ = 0;
  std::size_t first_ = 0;
  bool insert_ = false;
};

}  // namespace

std::string without_wrap_points(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // Tested only at the start of a character. In ō, bytes C5 8D, the 141 is consumed with its
    // lead byte, so a newline after it survives.
    if (static_cast<unsigned char>(text[i]) == 141 && i + 1 < text.size() && text[i + 1] == '\n') {
      i += 2;
      continue;
    }
    // A malformed byte has length 0; counting it as 1 copies it unchanged and keeps the loop
    // moving.
    const std::size_t length = std::max<std::size_t>(utf8_length(text, i), 1);
    out.append(text.substr(i, length));
    i += length;
  }
  return out;
}

std::string memo_view(std::string_view text, int top, int left, int bottom, int right, bool editable) {
  Memo memo(text, top, left, bottom, right, editable);
  // Any other outcome returns the caller's bytes as they came, with their own wrap points.
  if (memo.run({}) == kSaveKey && memo.editable()) return memo.text();
  return std::string(text);
}

void memo_show(std::string_view text, int top, int left, int bottom, int right) {
  Memo(text, top, left, bottom, right, false).show();
}

MemoEdit memo_edit(std::string_view text, int top, int left, int bottom, int right,
                   std::span<const int> end_keys, const MemoShow& show) {
  Memo memo(text, top, left, bottom, right, true, show.mark_wraps);
  const int key = memo.run(end_keys, show.position);
  return MemoEdit{memo.text(), key};
}

}  // namespace kepla::screen
