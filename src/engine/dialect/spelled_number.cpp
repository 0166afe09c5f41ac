/*
 * Builds English number words from two small tables, three digits at a time. A number is split
 * into millions, thousands and a rest, which share one helper. An ordinal is made from the
 * finished cardinal by changing its last word, and most years are spelled as two separate numbers,
 * the hundreds and what is left.
 */
#include "engine/dialect/spelled_number.h"

#include <array>
#include <string_view>

namespace kepla::engine::dialect {

namespace {

constexpr std::array<std::string_view, 20> kUnits = {
    "ZERO",    "ONE",     "TWO",       "THREE",    "FOUR",     "FIVE",    "SIX",
    "SEVEN",   "EIGHT",   "NINE",      "TEN",      "ELEVEN",   "TWELVE",  "THIRTEEN",
    "FOURTEEN", "FIFTEEN", "SIXTEEN",  "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
constexpr std::array<std::string_view, 10> kTens = {"",      "",      "TWENTY",  "THIRTY", "FORTY",
                                                    "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};

// value must be 0 to 999, as it indexes the tables unchecked. 342 gives "THREE HUNDRED", then
// "FORTY", then "-TWO".
std::string below_thousand(int value) {
  std::string out;
  if (value >= 100) {
    out = std::string(kUnits[static_cast<std::size_t>(value / 100)]) + " HUNDRED";
    value %= 100;
    // Without this return, 300 would end in "ZERO".
    if (value == 0) return out;
    out += ' ';
  }
  if (value < 20) return out + std::string(kUnits[static_cast<std::size_t>(value)]);
  out += kTens[static_cast<std::size_t>(value / 10)];
  if (value % 10) out += "-" + std::string(kUnits[static_cast<std::size_t>(value % 10)]);
  return out;
}

}  // namespace

std::string spelled_number(std::int64_t value) {
  if (value < 1000) return below_thousand(static_cast<int>(value));
  std::string out;
  const std::int64_t millions = value / 1'000'000;
  const std::int64_t thousands = value / 1000 % 1000;
  const int rest = static_cast<int>(value % 1000);
  if (millions) out = below_thousand(static_cast<int>(millions)) + " MILLION";
  if (thousands) out += (out.empty() ? "" : " ") + below_thousand(static_cast<int>(thousands)) + " THOUSAND";
  // A group that is zero adds no words: 1,000,005 is "ONE MILLION FIVE". The leading blank is
  // right because out already holds a larger group, value being at least 1000.
  if (rest) out += " " + below_thousand(rest);
  return out;
}

std::string spelled_ordinal(std::int64_t value) {
  std::string words = spelled_number(value);
  // The last word becomes its ordinal.
  struct Ending {
    std::string_view cardinal, ordinal;
  };
  constexpr Ending kEndings[] = {{"ONE", "FIRST"},  {"TWO", "SECOND"}, {"THREE", "THIRD"},
                                 {"FIVE", "FIFTH"}, {"EIGHT", "EIGHTH"}, {"NINE", "NINTH"},
                                 {"TWELVE", "TWELFTH"}};
  for (const Ending& e : kEndings) {
    if (words.size() >= e.cardinal.size() &&
        std::string_view(words).substr(words.size() - e.cardinal.size()) == e.cardinal) {
      const std::size_t start = words.size() - e.cardinal.size();
      // In "TWENTY-ONE" the hyphen shows that "ONE" is a whole word, which gives "TWENTY-FIRST".
      if (start == 0 || words[start - 1] == ' ' || words[start - 1] == '-') {
        return words.substr(0, start) + std::string(e.ordinal);
      }
    }
  }
  // "TWENTY" loses its Y and becomes "TWENTIETH"; words without a special ending just take TH, as
  // in "FOURTH".
  if (words.back() == 'Y') {
    words.pop_back();
    return words + "IETH";
  }
  return words + "TH";
}

std::string spelled_year(int year) {
  const int high = year / 100;
  const int low = year % 100;
  // Split in two, the year 45 would read "ZERO FORTY-FIVE".
  if (year < 100) return spelled_number(year);
  // This has to come before the test for whole hundreds, or 2000 would read "TWENTY HUNDRED".
  if (high % 10 == 0 && low < 10) return spelled_number(year);
  if (low == 0) return spelled_number(high) + " HUNDRED";
  return spelled_number(high) + " " + spelled_number(low);
}

const char* ordinal_suffix(std::int64_t value) {
  const std::int64_t last_two = value % 100;
  // 111 leaves 11 here and takes "TH", though its last digit is 1.
  if (last_two >= 11 && last_two <= 13) return "TH";
  switch (value % 10) {
    case 1: return "ST";
    case 2: return "ND";
    case 3: return "RD";
    default: return "TH";
  }
}

}  // namespace kepla::engine::dialect
