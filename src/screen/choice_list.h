// The pick list: a column of text items in a window with a light bar,
// moved by the list itself and steered by an optional key handler, as the
// user, table, view and space lists of the system.
//
// Items are drawn one a row, cut or blank-padded to the window's width, in
// the standard colour of the current specification; the highlighted item in
// its enhanced colour. The list moves itself on Up, Down, PgUp, PgDn (a
// window's height), Ctrl+PgUp and Ctrl+PgDn (first and last item). Keys
// with an on_key action run it and the list goes on. The list stays drawn
// when it ends.
#pragma once

#include <functional>

#include "value/value.h"

namespace kepla::screen {

// Handler modes.
inline constexpr int kChoiceIdle = 0;       // no key pending
inline constexpr int kChoiceHitTop = 1;     // a move before the first item
inline constexpr int kChoiceHitBottom = 2;  // a move after the last item
inline constexpr int kChoiceKey = 3;        // any key the list does not move on
inline constexpr int kChoiceNoItem = 4;     // no item can be selected

// Handler results.
inline constexpr int kChoiceClose = 0;     // end, the list returns 0
inline constexpr int kChoiceSelect = 1;    // end, the list returns the item
inline constexpr int kChoiceContinue = 2;  // go on (also any other result)
inline constexpr int kChoiceGoto = 3;      // go to the next item that begins
                                           // with the last key's character

// handler(mode, item, row): item is the highlighted item's number (from
// 1), row its row inside the window (from 0). In mode 3 the key is
// last_key(). The handler may change the items; the list counts them again
// after every call.
using ChoiceHandler = std::function<int(int mode, int item, int row)>;

// Run the list over items in the window top..bottom, left..right.
// 1. The items are the array's elements before the first that is not a
//    non-empty text. With none and no handler, the result is 0 at once;
//    with a handler the empty list runs like any other (its window blank),
//    the handler getting item 0, so that its keys (such as the one that
//    makes a first item) still work: the list goes on until the handler
//    closes it, and a selection from an empty list returns 1.
// 2. The highlight starts on item first (below 1 the first, above the count
//    the last); the window shows it, filled from the top where it can be.
// 3. With a handler: the handler is called in mode 0 whenever no key is
//    pending, in mode 1 or 2 when a move would pass the first or last item,
//    in mode 3 for every other key (Home, End, Enter, Esc, Left, Right and
//    characters included), and in mode 4 instead of mode 0 when selectable
//    is false; its result decides as listed above. The search of result 3
//    compares first characters without regard to case, from the item after
//    the highlighted one round to it.
// 4. Without a handler: Enter returns the highlighted item; Esc, Left and
//    Right return 0; Home and End go to the first and last item; other keys
//    are ignored; with selectable false the result is 0 at once.
// Returns the chosen item's number or 0.
int choice_list(int top, int left, int bottom, int right, const value::Array& items,
                const ChoiceHandler& handler = {}, int first = 1, bool selectable = true);

}  // namespace kepla::screen
