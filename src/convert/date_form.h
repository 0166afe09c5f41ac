// Conversions between the server's internal date form and the
// application's dates: O_DATE reads 7-byte internal date texts into dates,
// DATE_O writes dates as internal date texts (as bound with type 12). Both
// work on one value or, element by element, on an array, and return a
// logical result.
//
// The internal date text: century + 100, year of the century + 100, month,
// day, hour + 1, minute + 1, second + 1. Application dates carry no time of
// day: O_DATE ignores the last three bytes and DATE_O writes midnight.
//
// O_DATE reads the date through the application's date format (value/date.h)
// with the four-digit-year switch on, so the layout letter it is given must
// name the layout of that format. It leaves the switch off when it finishes
// (on after a shape error). Misuse is reported with O_ERRWRITE, -4002
// "Invalid Oracle Date Var", which records nothing while no logon exists.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "value/call_frame.h"
#include "value/date.h"
#include "value/value.h"

namespace kepla::convert {

// Width of an internal date text.
inline constexpr std::size_t kDateFormWidth = 7;

// The text that the day, month and year of an internal date are written as
// for a layout letter (case-insensitive): "B" and "F" day/month/year, "A"
// year.month.day, "U" month/day/year, "G" day.month.year, "I"
// day-month-year, with the year in four digits (century and year of the
// century); nine spaces for any other letter. Bytes missing from a short
// text count as 0.
std::string date_layout_text(std::string_view internal, char letter);

// The 7-byte internal date text of date, at midnight. The empty date, and a
// date whose year has no four-digit form (below 0 or above 9999), give the
// bytes 100, 100, 0, 0, 1, 1, 1.
std::string encode_date(value::Date date);

namespace entry {

// O_DATE(source, target[, letter]): source an internal date text (or an
// array of them), target a variable by reference (or an array), letter the
// layout of the current date format ("B" when absent or empty). Stores into
// the target the date that date_layout_text denotes under the current date
// format with four-digit years, the empty date when it does not fit.
// Changes the four-digit-year switch (see above). Returns true; when
// exactly one of source and target is an array, writes -4002 "Invalid
// Oracle Date Var", changes nothing else and returns false.
void O_DATE(value::CallFrame& frame);

// DATE_O(source, target): source a date (or an array of dates; any other
// value counts as the empty date), target a variable by reference (or an
// array). Stores the internal date text of each date into the target.
// Returns true; the shape error as for O_DATE.
void DATE_O(value::CallFrame& frame);

}  // namespace entry

template <typename... Args>
value::Value O_DATE(Args&&... args) {
  return value::invoke(entry::O_DATE, std::forward<Args>(args)...);
}
template <typename... Args>
value::Value DATE_O(Args&&... args) {
  return value::invoke(entry::DATE_O, std::forward<Args>(args)...);
}

}  // namespace kepla::convert
