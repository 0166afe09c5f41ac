// Calendar dates of the application: a day, or the empty date. Also the
// program-wide date format ("dd/mm/yy" and the like) and the century switch,
// which decide how dates are written as text and read back from text.
//
// Dates carry no time of day. The format state is global, as in the screen
// runtime it belongs to; it is set once at start-up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kepla::value {

class Date {
 public:
  // The empty date.
  Date() = default;

  // The date of a year, month and day; the empty date when they name no day
  // of the proleptic Gregorian calendar.
  static Date from_ymd(int year, int month, int day);

  // Today's date in local time.
  static Date today();

  bool is_empty() const { return empty_; }
  int year() const;   // 0 for the empty date
  int month() const;  // 0 for the empty date
  int day() const;    // 0 for the empty date

  // Days since 1970-01-01 (the empty date must not be asked).
  std::int32_t serial() const { return serial_; }

  friend bool operator==(const Date&, const Date&) = default;

 private:
  bool empty_ = true;
  std::int32_t serial_ = 0;
};

// The date format: a pattern of "dd", "mm" and "yy" (or "yyyy") groups and
// separators, case-insensitive, such as "dd/mm/yy". Default "dd/mm/yy".
void set_date_format(std::string_view format);
const std::string& date_format();

// The century switch: when on, years are written and read with four digits
// wherever the format has "yy". Default off.
void set_century(bool on);
bool century();

// The date as text under the given format and switch; an empty date gives
// blanks of the text's width.
std::string format_date(Date date, std::string_view format, bool with_century);

// The date a text denotes under the given format and switch: the empty date
// when it does not fit. A two-digit year yy is read as 20yy below 50 and
// 19yy from 50 on.
Date parse_date(std::string_view text, std::string_view format, bool with_century);

// The same under the current format and century switch.
std::string date_to_text(Date date);
Date text_to_date(std::string_view text);

}  // namespace kepla::value
