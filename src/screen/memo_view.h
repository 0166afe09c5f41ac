// The text viewer and editor: a text shown word-wrapped to a window,
// scrolled with the cursor keys, read-only or editable, as the view-text
// display and the view-definition editor of the system.
//
// The text is drawn in the standard colour of the current specification
// and stays drawn when the viewer ends. A line breaks after the last blank
// that fits, or at the window's width when a word is longer; widths count
// cells, so a wide character takes two. Keys: Up,
// Down, Left, Right, PgUp, PgDn, Home and End (of the line), Ctrl+PgUp or
// Ctrl+Home and Ctrl+PgDn (start and end of the text; Ctrl+End is the save
// key's code); when editable also characters
// (typed over the text, or inserted after Ins), Enter (a line break),
// Backspace, Del and Ins. The save key (Ctrl+W, 23) and Esc end it. Keys
// with an on_key action run it and the viewer goes on.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace kepla::screen {

inline constexpr int kSaveKey = 23;  // Ctrl+W

// The marks in texts: a wrap point is the bytes 141, 10; a line break the
// bytes 13, 10.
inline constexpr char kSoftBreak[] = "\x8d\n";
inline constexpr char kHardBreak[] = "\r\n";

// Show text in the window top..bottom, left..right (wrap points already
// in it are taken out first; a lone 10 or 13 is a line break) and let the
// operator read or edit it.
// Returns: after the save key in an editable viewer, the edited text with
// its line breaks as 13,10 and a 141,10 at every wrap point of the
// window; otherwise (Esc, or a read-only viewer) the given text unchanged.
std::string memo_view(std::string_view text, int top, int left, int bottom, int right,
                      bool editable);

// Draw text in the window as memo_view first shows it, and return at once:
// for a box that shows a text beside a list without taking the keys.
void memo_show(std::string_view text, int top, int left, int bottom, int right);

// The text as it was typed: every wrap point (the bytes 141, 10 where 141
// begins no UTF-8 character, as memo_view writes them) taken out, so that
// a soft line break adds nothing. Everything else, line breaks included,
// stays byte for byte.
std::string without_wrap_points(std::string_view text);

// What memo_edit ends with: the text as edited (line breaks and wrap
// points marked as memo_view returns them) and the key that ended it.
struct MemoEdit {
  std::string text;
  int key;
};

// Told the cursor's line and column in the text (from 1; a line ends at a
// line break, not at a wrap point) each time the editor has drawn the text;
// it may draw outside the window, and the cursor is put back after it.
using MemoPosition = std::function<void(std::size_t line, std::size_t column)>;

// The mark in the window's last column of a line the editor wrapped.
inline constexpr char32_t kWrapMark = U'\u00bb';  // »

// What memo_edit shows besides the text.
struct MemoShow {
  MemoPosition position;    // told where the cursor stands, when given
  bool mark_wraps = false;  // the text wraps one column short of the
                            // window, and each line the editor wrapped
                            // shows kWrapMark in the last column
};

// An editor of text in the window, as memo_view editable, that ends on Esc,
// the save key or any key of end_keys, and returns the edited text however
// it ended, with that key: for an editor whose caller acts on several keys
// (run, recall) and opens it again on the text. The wrap points returned
// are those of the text's width (one short of the window with marks).
MemoEdit memo_edit(std::string_view text, int top, int left, int bottom, int right,
                   std::span<const int> end_keys, const MemoShow& show = {});

}  // namespace kepla::screen
