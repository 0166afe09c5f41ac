/*
 * Converts between calendar days, kept as a day count, and text laid out by a format pattern. Both
 * format_date and parse_date walk the same list of pieces, so writing and reading agree on field
 * order, widths and the century switch. Parsed numbers go through from_ymd, which alone decides
 * whether they name a real day. The global format and switch matter only to date_to_text and
 * text_to_date.
 */
#include "value/date.h"

#include <cctype>
#include <chrono>
#include <ctime>
#include <vector>

namespace kepla::value {

namespace {

std::string g_format = "dd/mm/yy";
bool g_century = false;

// Serial 0 is 1970-01-01 and 31 is 1970-02-01; callers rule out the empty date first.
std::chrono::year_month_day civil(std::int32_t serial) {
  return std::chrono::year_month_day{std::chrono::sys_days{std::chrono::days{serial}}};
}

// One piece of a date format: a field (d, m or y with its digit count) or a
// literal separator character.
struct Piece {
  char field;  // 'd', 'm', 'y', or 0 for a literal
  int width;
  char literal;
};

// A run of one letter, in either case, becomes one field: "dd/mm/yy" gives d2, "/", m2, "/", y2,
// and with the century on the last is y4.
std::vector<Piece> pieces(std::string_view format, bool with_century) {
  std::vector<Piece> out;
  for (std::size_t i = 0; i < format.size();) {
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i])));
    if (c == 'd' || c == 'm' || c == 'y') {
      std::size_t j = i;
      while (j < format.size() &&
             std::tolower(static_cast<unsigned char>(format[j])) == c) {
        ++j;
      }
      int width = static_cast<int>(j - i);
      if (c == 'y' && with_century) width = 4;
      out.push_back(Piece{c, width, 0});
      i = j;
    } else {
      out.push_back(Piece{0, 1, format[i]});
      ++i;
    }
  }
  return out;
}

}  // namespace

Date Date::from_ymd(int year, int month, int day) {
  using namespace std::chrono;
  year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                     std::chrono::day{static_cast<unsigned>(day)}};
  Date d;
  // The range test is needed besides ok(): chrono's month and day need not keep a number above
  // 255, so an oversized one might wrap into a valid date. ok() rejects days such as 30 February.
  if (month < 1 || month > 12 || day < 1 || day > 31 || !ymd.ok()) return d;
  d.empty_ = false;
  d.serial_ = static_cast<std::int32_t>(sys_days{ymd}.time_since_epoch().count());
  return d;
}

Date Date::today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0.
  return from_ymd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

int Date::year() const { return empty_ ? 0 : static_cast<int>(civil(serial_).year()); }
int Date::month() const {
  return empty_ ? 0 : static_cast<int>(static_cast<unsigned>(civil(serial_).month()));
}
int Date::day() const {
  return empty_ ? 0 : static_cast<int>(static_cast<unsigned>(civil(serial_).day()));
}

void set_date_format(std::string_view format) { g_format = std::string(format); }
const std::string& date_format() { return g_format; }
void set_century(bool on) { g_century = on; }
bool century() { return g_century; }

std::string format_date(Date date, std::string_view format, bool with_century) {
  std::string out;
  for (const Piece& p : pieces(format, with_century)) {
    if (p.field == 0) {
      out += date.is_empty() ? ' ' : p.literal;
      continue;
    }
    // An empty date still walks the pieces, so "dd/mm/yy" yields eight blanks.
    if (date.is_empty()) {
      out.append(static_cast<std::size_t>(p.width), ' ');
      continue;
    }
    int v = p.field == 'd' ? date.day() : p.field == 'm' ? date.month() : date.year();
    // 2005 under "yy" becomes 5, which the padding below turns into "05".
    if (p.field == 'y' && p.width < 4) v %= 100;
    std::string digits = std::to_string(v < 0 ? -v : v);
    while (digits.size() < static_cast<std::size_t>(p.width)) digits.insert(digits.begin(), '0');
    out += digits.substr(digits.size() - static_cast<std::size_t>(p.width));
  }
  return out;
}

Date parse_date(std::string_view text, std::string_view format, bool with_century) {
  int day = 0, month = 0, year = 0;
  std::size_t pos = 0;
  bool year_two_digits = false;
  for (const Piece& p : pieces(format, with_century)) {
    if (p.field == 0) {
      if (pos >= text.size()) return Date();
      ++pos;  // any separator is accepted, as a typed date may use another
      continue;
    }
    while (pos < text.size() && text[pos] == ' ') ++pos;
    std::size_t start = pos;
    int v = 0;
    // The width caps the digits taken, so "ddmmyy" can split "050324"; fewer digits also pass, as
    // in "5/3/24".
    while (pos < text.size() && pos - start < static_cast<std::size_t>(p.width) &&
           std::isdigit(static_cast<unsigned char>(text[pos]))) {
      v = v * 10 + (text[pos] - '0');
      ++pos;
    }
    // A field without digits fails the whole text, so the blanks written for an empty date read
    // back as empty.
    if (pos == start) return Date();
    if (p.field == 'd') day = v;
    if (p.field == 'm') month = v;
    if (p.field == 'y') {
      year = v;
      // Counts the digits read, not the format's width: "24" under "yyyy" becomes 2024, while
      // "124" stays year 124.
      year_two_digits = (pos - start) <= 2;
    }
  }
  if (year_two_digits) year += year < 50 ? 2000 : 1900;
  // A day or month the format lacks is still 0 here, which from_ymd turns into the empty date.
  return Date::from_ymd(year, month, day);
}

std::string date_to_text(Date date) { return format_date(date, g_format, g_century); }
Date text_to_date(std::string_view text) { return parse_date(text, g_format, g_century); }

}  // namespace kepla::value
