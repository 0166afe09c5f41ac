// Entry forms: fields declared one by one with form_field, then run
// together by read_form, as the screens of the system enter names, types,
// lengths and passwords.
//
// A field edits a buffer as wide as its mask (or, for "@Sn", as its text)
// and shows it at once in the unselected colour of the specification
// current at declaration, the field being edited in the enhanced colour.
// Editing keys: Left, Right, Home (first position), End (after the last
// non-blank), Backspace, Del, Ins (insert/overwrite; overwrite at start),
// characters the mask admits. Typing past a field's last position moves on
// to the next field (it ends the form after the last), unless the field is
// declared to stay at its end: then a character typed when the last
// position already took one is refused, so a long entry never runs on into
// the next field. Enter, Down and
// Tab move to the next field, Up to the previous one; Enter on the last
// field ends the form, while Down on the last and Up on the first stay
// there. PgUp, PgDn and Ctrl+W end the form. Leaving a field whose buffer changed stores the whole
// buffer (blank-padded to its width) into the variable, then evaluates the
// field's check: while it is false the cursor stays in the field. Esc
// abandons the current field's change (its variable gets back the value it
// had when the field was entered) and ends the form; fields already left
// keep what they stored. A key with an on_key action runs the action and
// the field goes on.
#pragma once

#include <functional>
#include <string_view>

#include "value/value.h"

namespace kepla::screen {

using FieldCheck = std::function<bool()>;

// Declare a field at row, col over variable (which must outlive the next
// read_form). Masks:
// - n times "!": n characters, letters turned to upper case;
// - n times "X": n characters as typed;
// - n times "9" ("9999"): digits only (also "-" and "." for a number);
// - "@Sn" (e.g. "@S10"): the variable's whole text, shown and edited in a
//   window of n columns that scrolls sideways; characters as typed;
// - "Y": one character, Y or N only (y and n are turned to capitals);
// - an empty mask: "X" for every character of a text, "9" 10 times for a
//   number, the date format for a date, "Y" for a logical.
// Each position is one cell: a character that takes two cells or none is
// not admitted, and a value holding such characters is shown cut to the
// field's width. A number's field is shown right-aligned, and a character typed at its
// first position, before any other, replaces the number shown.
// A text variable receives text, a number variable a number (an empty
// buffer is 0), a date variable a date, a logical variable true for "Y".
// check is evaluated after the field is left with a changed or unchanged
// buffer (not on Esc); secret shows "*" for each typed character instead of
// the characters.
// What a character typed at a field's last position does once it is taken:
// move on to the next field, or stay there (further characters refused).
enum class FieldEnd { next_field, stay };

void form_field(int row, int col, value::Value& variable, std::string_view mask,
                FieldCheck check = {}, bool secret = false, FieldEnd at_end = FieldEnd::next_field);

// Run the fields declared since the last read_form, from the first, until
// the form is passed (Enter on the last field, PgUp, PgDn, Ctrl+W) or
// escaped (Esc, or end_form from a key action); then forget them. Returns
// whether any variable was changed. last_key() tells which key ended it.
// With no field declared it returns false at once.
bool read_form();

// From a key action during read_form: end the form once the action
// returns; the current field's change is abandoned as with Esc.
void end_form();

// Forget declared fields without running them.
void reset_form();

}  // namespace kepla::screen
