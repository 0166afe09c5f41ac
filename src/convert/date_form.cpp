/*
 * Translates dates between 7-byte internal texts and the application's date values, singly or
 * array by array. Reading goes through text: the bytes become a layout text, which
 * value::text_to_date parses with the four-digit-year switch on. Writing needs neither text nor
 * switch, since encode_date computes the bytes from year, month and day. Both entry points compare
 * the shapes of their two arguments first and refuse a mix before any target is stored.
 */
#include "convert/date_form.h"

#include <cctype>

#include "access/logon.h"

namespace kepla::convert {

namespace {

constexpr int kByteOffset = 100;  // century and year of the century are kept + 100

int byte_or_zero(std::string_view s, std::size_t i) {
  return i < s.size() ? static_cast<unsigned char>(s[i]) : 0;
}

// A value from 0 to 9 with a leading "0"; any other as it is.
std::string two_digits(int v) {
  std::string digits = std::to_string(v);
  return v >= 0 && v < 10 ? "0" + digits : digits;
}

// The century in up to three characters: -1 to -9 as "-01" to "-09".
std::string century_text(int century) {
  if (century >= -9 && century <= -1) return "-0" + std::to_string(-century);
  return two_digits(century);
}

bool is_array(const value::CallFrame& frame, int n) {
  return (frame.kind(n) & value::kKindArray) != 0;
}

void write_date_error() { access::O_ERRWRITE(-4002, "Invalid Oracle Date Var"); }

value::Date date_or_empty(const value::Value& v) {
  return v.is_date() ? v.date() : value::Date();
}

}  // namespace

std::string date_layout_text(std::string_view internal, char letter) {
  // Bytes 120, 124, 3, 5 give century 20, year 24, month 03 and day 05, so letter B yields
  // 05/03/2024 and A yields 2024.03.05.
  const std::string century = century_text(byte_or_zero(internal, 0) - kByteOffset);
  const std::string year = century + two_digits(byte_or_zero(internal, 1) - kByteOffset);
  const std::string month = two_digits(byte_or_zero(internal, 2));
  const std::string day = two_digits(byte_or_zero(internal, 3));
  switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'B':
    case 'F': return day + "/" + month + "/" + year;
    case 'A': return year + "." + month + "." + day;
    case 'U': return month + "/" + day + "/" + year;
    case 'G': return day + "." + month + "." + year;
    case 'I': return day + "-" + month + "-" + year;
    default: return std::string(9, ' ');
  }
}

std::string encode_date(value::Date date) {
  int year = date.year();
  int month = date.month();
  int day = date.day();
  // Out-of-range years are zeroed before the bytes are formed, because each half must fit one
  // byte: 2024 becomes 120 and 124, and the largest accepted year, 9999, gives 199 twice.
  if (year < 0 || year > 9999) year = month = day = 0;
  std::string out;
  out += static_cast<char>(year / 100 + kByteOffset);
  out += static_cast<char>(year % 100 + kByteOffset);
  out += static_cast<char>(month);
  out += static_cast<char>(day);
  out.append(3, static_cast<char>(1));  // midnight: hour, minute, second + 1
  return out;
}

namespace entry {

void O_DATE(value::CallFrame& frame) {
  // The layout text carries four-digit years, so the switch has to be on before date_of parses
  // anything.
  value::set_century(true);
  const bool arrays = is_array(frame, 1);
  if (arrays != is_array(frame, 2)) {
    write_date_error();
    frame.return_value(false);
    return;
  }
  const char letter = frame.length(3) > 0 ? frame.text(3).front() : 'B';
  auto date_of = [letter](std::string_view internal) {
    return value::Value(value::text_to_date(date_layout_text(internal, letter)));
  };
  if (arrays) {
    // Elements count from 1 and the source's length sets the range; target elements beyond it are
    // not stored to.
    for (std::size_t i = 1; i <= frame.array_length(1); ++i) {
      frame.store_value(2, i, date_of(frame.text(1, i)));
    }
  } else {
    frame.store_value(2, date_of(frame.text(1)));
  }
  value::set_century(false);
  frame.return_value(true);
}

void DATE_O(value::CallFrame& frame) {
  const bool arrays = is_array(frame, 1);
  if (arrays != is_array(frame, 2)) {
    write_date_error();
    frame.return_value(false);
    return;
  }
  if (arrays) {
    for (std::size_t i = 1; i <= frame.array_length(1); ++i) {
      // A non-date turns into the empty date, whose zero month and day take_value in the cursor
      // code reads back as NULL.
      frame.store_text(2, i, encode_date(date_or_empty(frame.value(1, i))));
    }
  } else {
    frame.store_text(2, encode_date(date_or_empty(frame.value(1))));
  }
  frame.return_value(true);
}

}  // namespace entry

}  // namespace kepla::convert
