/*
 * Compiles a date format model into a list of elements, then walks that list to write a DateTime
 * as text, to read one from text, or to find how long the text can get. parse() must succeed
 * first; the other methods leave the elements as they are. Writing and reading share the name
 * tables and the element widths, so a change to either affects both directions. The second part
 * serves ROUND and TRUNC: date_unit() finds the unit, trunc_date() the start of its period, and
 * round_date() starts from that and moves on to the next period from halfway. Day counts and month
 * lengths come from calendar.h.
 */
#include "engine/dialect/date_model.h"

#include <array>
#include <cassert>
#include <cctype>
#include <cstdio>

#include "engine/dialect/calendar.h"
#include "engine/dialect/spelled_number.h"
#include "engine/errors.h"

namespace kepla::engine::dialect {

namespace {

using F = DateField;

struct Name {
  std::string_view text;  // upper case, as written in a model
  DateField field;
};

// Longest first where one name begins another.
constexpr std::array<Name, 39> kNames = {{
    {"SYYYY", F::kSignedYear4}, {"SYEAR", F::kSignedYearSpelled}, {"YYYY", F::kYear4},
    {"Y,YYY", F::kYearComma},   {"YEAR", F::kYearSpelled},         {"YYY", F::kYear3},
    {"YY", F::kYear2},          {"Y", F::kYear1},                  {"RRRR", F::kRoundYear4},
    {"RR", F::kRoundYear2},     {"SCC", F::kSignedCentury},        {"CC", F::kCentury},
    {"B.C.", F::kEraDots},      {"A.D.", F::kEraDots},             {"BC", F::kEra},
    {"AD", F::kEra},            {"A.M.", F::kMeridianDots},        {"P.M.", F::kMeridianDots},
    {"AM", F::kMeridian},       {"PM", F::kMeridian},              {"MONTH", F::kMonthName},
    {"MON", F::kMonthShort},    {"MM", F::kMonth},                 {"RM", F::kRomanMonth},
    {"Q", F::kQuarter},         {"WW", F::kWeekOfYear},            {"W", F::kWeekOfMonth},
    {"DDD", F::kDayOfYear},     {"DAY", F::kDayName},              {"DD", F::kDayOfMonth},
    {"DY", F::kDayShort},       {"D", F::kDayOfWeek},              {"J", F::kJulian},
    {"HH24", F::kHour24},       {"HH12", F::kHour12},              {"HH", F::kHour12},
    {"MI", F::kMinute},         {"SSSSS", F::kSecondOfDay},        {"SS", F::kSecond},
}};

constexpr std::array<std::string_view, 12> kMonthNames = {
    "JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
    "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
// Sunday comes first because weekday() counts it as 1, so weekday() - 1 is the index here.
constexpr std::array<std::string_view, 7> kDayNames = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                                                       "THURSDAY", "FRIDAY", "SATURDAY"};
constexpr std::array<std::string_view, 12> kRoman = {"I",   "II",   "III", "IV", "V",  "VI",
                                                     "VII", "VIII", "IX",  "X",  "XI", "XII"};

// Names are padded to their longest outside fill mode.
constexpr std::size_t kLongestName = 9;
// The longest numeral, VIII, has four letters.
constexpr std::size_t kRomanWidth = 4;

// parse() makes a literal element of each of these characters, and read() lets any mark in the
// text stand for one of them.
bool punctuation(char c) {
  return c == '-' || c == '/' || c == ',' || c == '.' || c == ';' || c == ':' || c == ' ';
}

// The cast to unsigned char is needed because toupper is undefined for negative char values, which
// bytes above 127 can be.
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }

// Only text is folded to upper case, so name must come in upper case already. A name longer than
// what is left of text does not match.
bool starts_with_upper(std::string_view text, std::size_t at, std::string_view name) {
  if (at + name.size() > text.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (upper(text[at + i]) != name[i]) return false;
  return true;
}

// The case a word is written in: its first two letters.
LetterCase case_of(std::string_view written) {
  // "Month" gives kCapital, "MONTH" kUpper and "mONTH" kLower. A single capital letter, or one
  // followed by a dot as in "A.M.", gives kUpper.
  if (written.empty() || is_lower(written[0])) return LetterCase::kLower;
  if (written.size() > 1 && is_lower(written[1])) return LetterCase::kCapital;
  return LetterCase::kUpper;
}

// Appends word to out in the case letters asks for (each word of a spelled
// number starting with a capital).
void append_in_case(std::string& out, std::string_view word, LetterCase letters) {
  // Letters are only ever lowered here, never raised, so word must come in upper case.
  if (letters == LetterCase::kUpper) {
    out += word;
    return;
  }
  bool first = true;
  for (const char c : word) {
    const bool letter = std::isalpha(static_cast<unsigned char>(c)) != 0;
    out += letters == LetterCase::kLower || !first ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c;
    // A character that is not a letter starts a new word: with kCapital "TWENTY-ONE" becomes
    // "Twenty-One" and "A.M." stays as it is.
    first = !letter;
  }
}

bool numeric_field(DateField f) {
  switch (f) {
    case F::kCentury: case F::kSignedCentury: case F::kYear4: case F::kSignedYear4: case F::kYear3:
    case F::kYear2: case F::kYear1: case F::kRoundYear2: case F::kRoundYear4: case F::kQuarter:
    case F::kMonth: case F::kWeekOfYear: case F::kWeekOfMonth: case F::kDayOfYear: case F::kDayOfMonth:
    case F::kDayOfWeek: case F::kJulian: case F::kHour12: case F::kHour24: case F::kMinute:
    case F::kSecond: case F::kSecondOfDay:
      return true;
    default:
      return false;
  }
}

// Digits an element writes outside fill mode (and reads at most).
int width_of(DateField f) {
  switch (f) {
    case F::kYear4: case F::kSignedYear4: case F::kRoundYear4: return 4;
    case F::kYear3: case F::kDayOfYear: return 3;
    case F::kYear1: case F::kQuarter: case F::kWeekOfMonth: case F::kDayOfWeek: return 1;
    case F::kJulian: return 7;
    case F::kSecondOfDay: return 5;
    // Two digits cover the other numeric elements, such as MM, DD, HH24 and RR; read() widens RR
    // itself.
    default: return 2;
  }
}

std::int64_t value_of(DateField f, const DateTime& d) {
  switch (f) {
    // A century runs from year 1 to year 100: 2000 gives 2099 / 100 = 20 and 2001 gives 21.
    case F::kCentury: case F::kSignedCentury: return (d.year + 99) / 100;
    case F::kYear4: case F::kSignedYear4: case F::kRoundYear4: return d.year;
    case F::kYear3: return d.year % 1000;
    case F::kYear2: case F::kRoundYear2: return d.year % 100;
    case F::kYear1: return d.year % 10;
    // March gives 5 / 3 = 1 and April 6 / 3 = 2.
    case F::kQuarter: return (d.month + 2) / 3;
    case F::kMonth: return d.month;
    // Weeks are counted in sevens from 1 January, whatever its weekday: day 7 of the year is in
    // week 1 and day 8 in week 2. Weeks of the month count the same way from the 1st.
    case F::kWeekOfYear: return (day_of_year(d) - 1) / 7 + 1;
    case F::kWeekOfMonth: return (d.day - 1) / 7 + 1;
    case F::kDayOfYear: return day_of_year(d);
    case F::kDayOfMonth: return d.day;
    case F::kDayOfWeek: return weekday(d);
    case F::kJulian: return julian_day(d);
    // Hours 0 and 12 both show as 12; hour 15 shows as 3.
    case F::kHour12: return d.hour % 12 == 0 ? 12 : d.hour % 12;
    case F::kHour24: return d.hour;
    case F::kMinute: return d.minute;
    case F::kSecond: return d.second;
    case F::kSecondOfDay: return d.hour * 3600 + d.minute * 60 + d.second;
    default: return 0;
  }
}

void append_padded(std::string& out, std::string_view word, const DateElement& e, std::size_t width) {
  append_in_case(out, word, e.letters);
  // Blanks go after the word: MAY takes six of them to fill nine places.
  if (!e.fill && word.size() < width) out.append(width - word.size(), ' ');
}

void write_number(const DateElement& e, std::int64_t value, std::string& out) {
  // The blank keeps the place of a minus sign, which is not needed for years from 1 on.
  if (e.field == F::kSignedYear4 || e.field == F::kSignedCentury) {
    if (!e.fill) out += ' ';
  }
  if (e.spelled) {
    append_in_case(out, e.ordinal ? spelled_ordinal(value) : spelled_number(value), e.letters);
    return;
  }
  // The digits, from the last, zero-padded to the element's width outside
  // fill mode.
  char digits[24];
  // The digits are built backwards from the end of the buffer, whose 24 places are more than a
  // 64-bit number can take. value must not be negative, or the remainders would give wrong
  // characters.
  char* first = digits + sizeof digits;
  std::int64_t rest = value;
  // The test comes last so that zero still writes one digit, as hour 0 does in fill mode.
  do {
    *--first = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest > 0);
  // Day 5 gives "05" for DD, but "5" for FMDD.
  if (!e.fill) {
    while (digits + sizeof digits - first < width_of(e.field)) *--first = '0';
  }
  out.append(first, static_cast<std::size_t>(digits + sizeof digits - first));
  // The suffix has a case of its own, so "DDth" gives "05th". Spelled ordinals have returned
  // above.
  if (e.ordinal) append_in_case(out, ordinal_suffix(value), e.suffix_letters);
}

// Reads the suffixes TH, SP, SPTH and THSP after a number element.
void read_suffixes(std::string_view model, std::size_t& at, DateElement& e) {
  // Two rounds take the suffixes in either order, each at most once. A repeated suffix, as in
  // DDTHTH, stays in the model, where parse() finds no element for it and refuses the model.
  for (int round = 0; round < 2; ++round) {
    if (!e.ordinal && starts_with_upper(model, at, "TH")) {
      e.ordinal = true;
      e.suffix_letters = case_of(model.substr(at, 2));
      at += 2;
    } else if (!e.spelled && starts_with_upper(model, at, "SP")) {
      e.spelled = true;
      at += 2;
    }
  }
}

// The matching for ROUND and TRUNC units.
struct UnitName {
  std::string_view text;
  DateUnit unit;
};
// date_unit() compares these whole, so unlike kNames their order does not matter.
constexpr std::array<UnitName, 25> kUnits = {{
    {"CC", DateUnit::kCentury},     {"SCC", DateUnit::kCentury},     {"SYYYY", DateUnit::kYear},
    {"YYYY", DateUnit::kYear},      {"YEAR", DateUnit::kYear},       {"SYEAR", DateUnit::kYear},
    {"YYY", DateUnit::kYear},       {"YY", DateUnit::kYear},         {"Y", DateUnit::kYear},
    {"Q", DateUnit::kQuarter},      {"MONTH", DateUnit::kMonth},     {"MON", DateUnit::kMonth},
    {"MM", DateUnit::kMonth},       {"RM", DateUnit::kMonth},        {"WW", DateUnit::kWeekOfYear},
    {"W", DateUnit::kWeekOfMonth},  {"DDD", DateUnit::kDay},         {"DD", DateUnit::kDay},
    {"J", DateUnit::kDay},          {"DAY", DateUnit::kWeekStart},   {"DY", DateUnit::kWeekStart},
    {"D", DateUnit::kWeekStart},    {"HH", DateUnit::kHour},         {"HH12", DateUnit::kHour},
    {"HH24", DateUnit::kHour},
}};

}  // namespace

// Scans the model once from left to right, taking at each place a punctuation mark, a quoted
// literal, an FM switch or an element name. After an error, out holds the elements before the bad
// place and must not be used.
Error DateModel::parse(std::string_view model, DateModel& out) {
  out.elements_.clear();
  bool fill = false;
  std::size_t at = 0;
  if (model.empty()) return make_error(kDateFormatUnknown);
  while (at < model.size()) {
    const char c = model[at];
    // Names that contain punctuation, such as Y,YYY and A.M., begin with a letter, so they get
    // past this test and are matched whole below.
    if (punctuation(c)) {
      DateElement e;
      e.text = std::string(1, c);
      e.fill = fill;
      out.elements_.push_back(std::move(e));
      ++at;
      continue;
    }
    // Quoted text is kept as written, without its quotes; an empty pair gives an empty literal,
    // and a quote left open is an error.
    if (c == '"') {
      const std::size_t close = model.find('"', at + 1);
      if (close == std::string_view::npos) return make_error(kDateFormatUnknown);
      DateElement e;
      e.text = std::string(model.substr(at + 1, close - at - 1));
      e.fill = fill;
      out.elements_.push_back(std::move(e));
      at = close + 1;
      continue;
    }
    if (starts_with_upper(model, at, "FM")) {
      // FM is a switch for what follows it, not an element: in "FMDD FMMM" the day is written
      // without padding and the month with it.
      fill = !fill;
      at += 2;
      continue;
    }
    const Name* found = nullptr;
    // The first match wins, which is why the table's order matters: were HH before HH24, the "24"
    // would be left over and refused.
    for (const Name& n : kNames) {
      if (starts_with_upper(model, at, n.text)) {
        found = &n;
        break;
      }
    }
    if (!found) return make_error(kDateFormatUnknown);
    DateElement e;
    e.field = found->field;
    e.fill = fill;
    // The case of the name in the model sets the case of the output: "Month" writes "January" and
    // "MONTH" writes "JANUARY".
    e.letters = case_of(model.substr(at, found->text.size()));
    at += found->text.size();
    // Words such as MONTH take no suffix, so a TH after one is refused as an unknown element.
    if (numeric_field(e.field) || e.field == F::kYearComma) read_suffixes(model, at, e);
    out.elements_.push_back(std::move(e));
  }
  return {};
}

std::string DateModel::format(const DateTime& d) const {
  std::string out;
  format(d, out);
  return out;
}

void DateModel::format(const DateTime& d, std::string& out) const {
  // out is replaced, not added to, so a caller can pass the same string for many dates.
  out.clear();
  for (const DateElement& e : elements_) {
    switch (e.field) {
      case F::kLiteral: out += e.text; break;
      case F::kYearComma: {
        char text[16];
        // 2024 gives "2,024" and 987 gives "0,987".
        std::snprintf(text, sizeof text, "%d,%03d", d.year / 1000, d.year % 1000);
        out += text;
        break;
      }
      case F::kYearSpelled: append_in_case(out, spelled_year(d.year), e.letters); break;
      case F::kSignedYearSpelled:
        if (!e.fill) out += ' ';
        append_in_case(out, spelled_year(d.year), e.letters);
        break;
      // The model's BC or AD only asks for an era; AD is written for both, as years start at 1. In
      // the same way AM or PM in the model gives whichever fits the hour.
      case F::kEra: append_in_case(out, "AD", e.letters); break;
      case F::kEraDots: append_in_case(out, "A.D.", e.letters); break;
      case F::kMeridian: append_in_case(out, d.hour < 12 ? "AM" : "PM", e.letters); break;
      case F::kMeridianDots: append_in_case(out, d.hour < 12 ? "A.M." : "P.M.", e.letters); break;
      case F::kRomanMonth: append_padded(out, kRoman[static_cast<std::size_t>(d.month - 1)], e, kRomanWidth); break;
      case F::kMonthName: append_padded(out, kMonthNames[static_cast<std::size_t>(d.month - 1)], e, kLongestName); break;
      // Short names need no padding, as they are all three letters long.
      case F::kMonthShort: append_in_case(out, kMonthNames[static_cast<std::size_t>(d.month - 1)].substr(0, 3), e.letters); break;
      case F::kDayName: append_padded(out, kDayNames[static_cast<std::size_t>(weekday(d) - 1)], e, kLongestName); break;
      case F::kDayShort: append_in_case(out, kDayNames[static_cast<std::size_t>(weekday(d) - 1)].substr(0, 3), e.letters); break;
      // The fields not named above are numbers; a new field that is not one needs its own case, as
      // value_of() would give 0 for it.
      default: write_number(e, value_of(e.field, d), out); break;
    }
  }
}

namespace {

// What a text gave for each field while it is read.
struct Fields {
  // -1 means that the text did not give the field. Zero cannot serve for that, as it is a real
  // hour, minute or second, while a negative number is never read.
  int year = -1, month = -1, day = -1, day_of_year = -1, hour = -1, minute = -1, second = -1;
  std::int64_t julian = -1, second_of_day = -1;
  int meridian = -1;  // 0 AM, 1 PM
  bool twelve_hour = false, twenty_four_hour = false;
};

bool skip_blanks(std::string_view text, std::size_t& at) {
  while (at < text.size() && text[at] == ' ') ++at;
  // False tells the caller that the text has run out.
  return at < text.size();
}

// A word of names at text[at] (any case): the index of the name it is,
// matched whole or, when short is set, by its first three letters.
int read_name(std::string_view text, std::size_t& at, const std::string_view* names, std::size_t count,
              bool whole, bool short_form) {
  // Whole names are tried first, so that "JANUARY" is not cut to "JAN". With whole unset, as for
  // MON, only three letters are taken, and the "UARY" left over makes the read fail later. at
  // moves only on a match.
  for (std::size_t i = 0; i < count; ++i) {
    if (whole && starts_with_upper(text, at, names[i])) {
      at += names[i].size();
      return static_cast<int>(i);
    }
  }
  if (short_form) {
    for (std::size_t i = 0; i < count; ++i) {
      if (starts_with_upper(text, at, names[i].substr(0, 3))) {
        at += 3;
        return static_cast<int>(i);
      }
    }
  }
  return -1;
}

Error set_once(int& field, int value) {
  // Two elements may share a field, as MM and MON or HH12 and HH24 do. The second is refused even
  // when its value is the same.
  if (field != -1) return make_error(kFormatCodeTwice);
  field = value;
  return {};
}

}  // namespace

Error DateModel::read(std::string_view text, const DateTime& now, DateTime& out) const {
  // Works in two passes: the elements first collect raw values in f, then the values are checked
  // and combined, since a day's range depends on a year and month that may come later in the text.
  // A missing year or month is taken from now and a missing day is 1, so "15" read with DD gives
  // the 15th of the current month. out is set only on success.
  Fields f;
  std::size_t at = 0;
  int year_digits = 4;  // the digits of the year read, for the century rules
  bool round_year = false;
  for (std::size_t k = 0; k < elements_.size(); ++k) {
    const DateElement& e = elements_[k];
    if (e.field == F::kLiteral) {
      // Literals at the end of the model may be missing from the text; an element still to come
      // fails below as too short.
      if (at >= text.size()) continue;
      // A blank in the model stands for any number of blanks, none included: "01JAN" fits "DD
      // MON".
      if (e.text == " ") {
        skip_blanks(text, at);
        continue;
      }
      // "01/JAN" fits DD-MON, but "01JAN" does not, as a letter or digit is no mark.
      if (e.text.size() == 1 && punctuation(e.text[0])) {
        // Any one punctuation mark stands for the model's.
        if (std::isalnum(static_cast<unsigned char>(text[at]))) return make_error(kDateFormat);
        ++at;
        continue;
      }
      // The literal is folded as well, because starts_with_upper() folds only the text; quoted
      // words thus match in any case.
      std::string literal = e.text;
      for (char& c : literal) c = upper(c);
      if (!starts_with_upper(text, at, literal)) return make_error(kDateFormat);
      at += literal.size();
      continue;
    }
    if (!skip_blanks(text, at)) return make_error(kInputTooShort);
    if (e.spelled) return make_error(kDateFormatUnknown);
    switch (e.field) {
      // These can be written but not read. As the check for text comes first, a text that has
      // already ended is reported as too short instead.
      case F::kCentury: case F::kSignedCentury: case F::kQuarter: case F::kWeekOfYear:
      case F::kWeekOfMonth: case F::kYearSpelled: case F::kSignedYearSpelled:
        return make_error(kNotInputFormat);
      case F::kMonthName: case F::kMonthShort: {
        const int m = read_name(text, at, kMonthNames.data(), kMonthNames.size(), e.field == F::kMonthName, true);
        if (m < 0) return make_error(kNotValidMonth);
        if (Error err = set_once(f.month, m + 1)) return err;
        break;
      }
      case F::kRomanMonth: {
        // Longest numeral first, so that "XII" is not read as "X".
        int m = -1;
        std::size_t longest = 0;
        for (std::size_t i = 0; i < kRoman.size(); ++i) {
          if (kRoman[i].size() > longest && starts_with_upper(text, at, kRoman[i])) {
            m = static_cast<int>(i);
            longest = kRoman[i].size();
          }
        }
        if (m < 0) return make_error(kNotValidMonth);
        at += longest;
        if (Error err = set_once(f.month, m + 1)) return err;
        break;
      }
      case F::kDayName: case F::kDayShort:
        // The name only has to be a valid one; its weekday is not kept.
        if (read_name(text, at, kDayNames.data(), kDayNames.size(), e.field == F::kDayName, true) < 0)
          return make_error(kNotValidDay);
        break;
      case F::kMeridian: case F::kMeridianDots: {
        int m = -1;
        if (starts_with_upper(text, at, "A.M.")) m = 0, at += 4;
        else if (starts_with_upper(text, at, "P.M.")) m = 1, at += 4;
        else if (starts_with_upper(text, at, "AM")) m = 0, at += 2;
        else if (starts_with_upper(text, at, "PM")) m = 1, at += 2;
        if (m < 0) return make_error(kMeridianRequired);
        if (Error err = set_once(f.meridian, m)) return err;
        break;
      }
      // AD is accepted and adds nothing. BC is out of range, as years start at 1.
      case F::kEra: case F::kEraDots:
        if (starts_with_upper(text, at, "A.D.")) at += 4;
        else if (starts_with_upper(text, at, "AD")) at += 2;
        else if (starts_with_upper(text, at, "B.C.") || starts_with_upper(text, at, "BC")) return make_error(kYearRange);
        else return make_error(kDateFormat);
        break;
      case F::kYearComma: {
        // One digit, a comma that may be missing, then exactly three digits: "2,024" and "2024"
        // both give 2 * 1000 + 24. year_digits stays 4, so the year is used as it is.
        int thousands = 0, rest = 0;
        std::size_t begin = at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && at - begin < 1)
          thousands = thousands * 10 + (text[at++] - '0');
        if (at == begin) return make_error(kNonNumeric);
        if (at < text.size() && text[at] == ',') ++at;
        begin = at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && at - begin < 3)
          rest = rest * 10 + (text[at++] - '0');
        if (at - begin != 3) return make_error(kNonNumeric);
        if (Error err = set_once(f.year, thousands * 1000 + rest)) return err;
        break;
      }
      default: {
        // A number of at most the element's width (RR takes four digits,
        // as a year written in full).
        int width = width_of(e.field);
        if (e.field == F::kRoundYear2) width = 4;
        const bool signed_year = e.field == F::kSignedYear4;
        if (signed_year && (text[at] == '+' || text[at] == '-')) {
          if (text[at] == '-') return make_error(kYearRange);
          ++at;
        }
        std::int64_t value = 0;
        const std::size_t begin = at;
        // Stopping at the width lets numbers stand together: "20240115" read with YYYYMMDD splits
        // into 2024, 01 and 15. Fewer digits will do, but not none.
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) &&
               static_cast<int>(at - begin) < width)
          value = value * 10 + (text[at++] - '0');
        if (at == begin) return make_error(kNonNumeric);
        // The widest element takes seven digits, so the value fits an int.
        const int v = static_cast<int>(value);
        Error err;
        switch (e.field) {
          case F::kYear4: case F::kSignedYear4: case F::kRoundYear4:
          case F::kYear3: case F::kYear2: case F::kYear1: case F::kRoundYear2:
            err = set_once(f.year, v);
            // The number of digits decides below how much of the current year is kept. RR and RRRR
            // go by the digits found in the text, and so does YYY.
            year_digits = static_cast<int>(at - begin);
            if (e.field == F::kYear3) year_digits = std::min(year_digits, 3);
            if (e.field == F::kYear2) year_digits = 2;
            if (e.field == F::kYear1) year_digits = 1;
            // A YYYY year is taken as written, however short: "24" is the year 24, where RRRR
            // would look for its century.
            if (e.field == F::kYear4 || e.field == F::kSignedYear4) year_digits = 4;
            round_year = e.field == F::kRoundYear2 || e.field == F::kRoundYear4;
            break;
          case F::kMonth:
            err = set_once(f.month, v);
            break;
          case F::kDayOfMonth: err = set_once(f.day, v); break;
          case F::kDayOfYear: err = set_once(f.day_of_year, v); break;
          case F::kDayOfWeek:
            if (v < 1 || v > 7) return make_error(kNotValidDay);
            break;
          case F::kJulian:
            if (f.julian != -1) return make_error(kFormatCodeTwice);
            f.julian = value;
            break;
          case F::kHour12:
            err = set_once(f.hour, v);
            f.twelve_hour = true;
            break;
          case F::kHour24:
            err = set_once(f.hour, v);
            f.twenty_four_hour = true;
            break;
          case F::kMinute: err = set_once(f.minute, v); break;
          case F::kSecond: err = set_once(f.second, v); break;
          case F::kSecondOfDay:
            if (f.second_of_day != -1) return make_error(kFormatCodeTwice);
            f.second_of_day = value;
            break;
          default: break;
        }
        if (err) return err;
        break;
      }
    }
  }
  // Blanks may follow the last element; anything else is an error.
  skip_blanks(text, at);
  if (at < text.size()) return make_error(kPictureEnds);

  // The fields checked, in Oracle's order, and the date made of them.
  if (f.twenty_four_hour && f.meridian != -1) return make_error(kHour24Meridian);
  DateTime d;
  d.year = now.year;
  d.month = f.month != -1 ? f.month : now.month;
  d.day = 1;
  if (f.year != -1) {
    const int current_century = now.year / 100 * 100;
    if (round_year && year_digits <= 2) {
      // RR: the century that puts the year nearest, by halves of centuries.
      const int now_two = now.year % 100;
      int century = current_century;
      // In 2024, "30" gives 2030 and "75" gives 1975; in 2060, "10" gives 2110. Years of three or
      // four digits do not come here.
      if (f.year < 50 && now_two >= 50) century += 100;
      else if (f.year >= 50 && now_two < 50) century -= 100;
      d.year = century + f.year;
    } else if (year_digits < 4 && !round_year) {
      // The digits read replace the same number of digits at the end of the current year: in 2024,
      // YY with "75" gives 2000 + 75 and Y with "5" gives 2020 + 5.
      int unit = 1;
      for (int i = 0; i < year_digits; ++i) unit *= 10;
      d.year = now.year / unit * unit + f.year;
    } else {
      d.year = f.year;
    }
    if (d.year < 1 || d.year > 9999) return make_error(kYearRange);
  }
  if (d.month < 1 || d.month > 12) return make_error(kNotValidMonth);
  // A Julian day replaces the year, month and day found so far, so this must come before the
  // checks that depend on them.
  if (f.julian != -1) {
    if (f.julian < 1 || f.julian > 5373484) return make_error(kJulianRange);
    // Moves the count to that of day_number(), where 1 January of year 1 is day 0; a negative
    // result lies before it.
    const std::int64_t day = f.julian - julian_day(DateTime{1, 1, 1, 0, 0, 0});
    if (day < 0 || day >= day_number(DateTime{9999, 12, 31, 0, 0, 0}) + 1) return make_error(kYearRange);
    const DateTime j = date_of_day(day);
    d.year = j.year;
    d.month = j.month;
    d.day = j.day;
  }
  // Needs the final year: day 60 is 29 February in 2024 but 1 March in 2023. It sets the month
  // too, whatever month was read.
  if (f.day_of_year != -1) {
    if (f.day_of_year < 1 || f.day_of_year > (leap_year(d.year) ? 366 : 365)) return make_error(kDayOfYear);
    const DateTime j = date_of_day(day_number(DateTime{d.year, 1, 1, 0, 0, 0}) + f.day_of_year - 1);
    d.month = j.month;
    d.day = j.day;
  }
  // Comes after the year and month are settled, so that 29 February passes only in a leap year.
  if (f.day != -1) {
    if (f.day < 1 || f.day > days_in_month(d.year, d.month)) return make_error(kDayOfMonth);
    d.day = f.day;
  }
  if (f.hour != -1) {
    if (f.twelve_hour) {
      if (f.hour < 1 || f.hour > 12) return make_error(kHour12Range);
      // 12 AM becomes 0, 12 PM 12 and 3 PM 15. Without a meridian the hour counts as AM.
      d.hour = f.hour % 12 + (f.meridian == 1 ? 12 : 0);
    } else {
      if (f.hour > 23) return make_error(kHour24Range);
      d.hour = f.hour;
    }
  }
  if (f.minute != -1) {
    if (f.minute > 59) return make_error(kMinuteRange);
    d.minute = f.minute;
  }
  if (f.second != -1) {
    if (f.second > 59) return make_error(kSecondRange);
    d.second = f.second;
  }
  if (f.second_of_day != -1) {
    // The last second of a day is 24 * 3600 - 1 = 86399. The value replaces hour, minute and
    // second: 45296 gives 12:34:56.
    if (f.second_of_day > 86399) return make_error(kSecondRange);
    d.hour = static_cast<int>(f.second_of_day / 3600);
    d.minute = static_cast<int>(f.second_of_day / 60 % 60);
    d.second = static_cast<int>(f.second_of_day % 60);
  }
  out = d;
  return {};
}

const DateModel& default_date_model() {
  static const DateModel model = [] {
    DateModel m;
    // The default model is a constant this file knows to be valid.
    [[maybe_unused]] const Error e = DateModel::parse(kDefaultDateModel, m);
    // With NDEBUG the assert disappears and e is unused, hence the attribute above. The model is
    // built once, on the first call.
    assert(!e);
    return m;
  }();
  return model;
}

Error date_unit(std::string_view format, DateUnit& unit) {
  std::string upper_format;
  for (char c : format) upper_format += upper(c);
  // Fill mode changes nothing here.
  if (upper_format.rfind("FM", 0) == 0) upper_format.erase(0, 2);
  // The whole format must be one unit name, so "YYYYMM" is refused. unit is left alone on an
  // error.
  for (const UnitName& u : kUnits) {
    if (u.text == upper_format) {
      unit = u.unit;
      return {};
    }
  }
  if (upper_format == "MI") {
    unit = DateUnit::kMinute;
    return {};
  }
  return make_error(kDateFormatUnknown);
}

DateTime trunc_date(const DateTime& date, DateUnit unit) {
  DateTime d = date;
  // Minute and hour return early because they keep part of the time; the other units all start at
  // midnight.
  switch (unit) {
    case DateUnit::kMinute:
      d.second = 0;
      return d;
    case DateUnit::kHour:
      d.minute = d.second = 0;
      return d;
    default:
      break;
  }
  d.hour = d.minute = d.second = 0;
  switch (unit) {
    case DateUnit::kCentury:
      // 2000 gives 1999 / 100 * 100 + 1 = 1901, and 2001 gives 2001.
      d.year = (d.year - 1) / 100 * 100 + 1;
      d.month = d.day = 1;
      break;
    case DateUnit::kYear: d.month = d.day = 1; break;
    case DateUnit::kQuarter:
      d.month = (d.month - 1) / 3 * 3 + 1;
      d.day = 1;
      break;
    case DateUnit::kMonth: d.day = 1; break;
    case DateUnit::kWeekOfYear: {
      const DateTime first{d.year, 1, 1, 0, 0, 0};
      // These weeks begin on the weekday of 1 January: 10 January is 9 days on, 9 % 7 = 2, so it
      // goes back to the 8th.
      return date_of_day(day_number(d) - (day_number(d) - day_number(first)) % 7);
    }
    // The 17th gives 16 / 7 * 7 + 1 = 15.
    case DateUnit::kWeekOfMonth: d.day = (d.day - 1) / 7 * 7 + 1; break;
    case DateUnit::kWeekStart: {
      const std::int64_t back = weekday(d) - 1;
      // In the first days of year 1 the Sunday before would fall before day 0, so the day itself
      // is returned.
      if (day_number(d) - back < 0) return d;
      return date_of_day(day_number(d) - back);
    }
    default: break;
  }
  return d;
}

std::optional<DateTime> round_date(const DateTime& date, DateUnit unit) {
  // The tests below look at date, as start has lost the parts that decide. A result past year 9999
  // gives nothing.
  const DateTime start = trunc_date(date, unit);
  switch (unit) {
    case DateUnit::kCentury: {
      // From year 51 of a century on, the next century.
      if ((date.year - 1) % 100 < 50) return start;
      DateTime n = start;
      n.year += 100;
      if (n.year > 9999) return std::nullopt;
      return n;
    }
    case DateUnit::kYear:
      if (date.month < 7) return start;
      if (date.year == 9999) return std::nullopt;
      return DateTime{date.year + 1, 1, 1, 0, 0, 0};
    case DateUnit::kQuarter: {
      // The turn is the 16th of the quarter's second month: 15 May gives 1 April and 16 May 1
      // July.
      const int second_month = start.month + 1;
      if (date.month < second_month || (date.month == second_month && date.day < 16)) return start;
      return add_months(start, 3);
    }
    case DateUnit::kMonth:
      if (date.day < 16) return start;
      return add_months(start, 1);
    case DateUnit::kWeekOfYear: case DateUnit::kWeekOfMonth: case DateUnit::kWeekStart: {
      // Halfway is noon of the fourth day of the week (three and a half days in).
      const double into = days_between(date, start);
      if (into < 3.5) return start;
      // The short last week of a month (from the 29th) or of a year (from day 365) never gets to
      // 3.5 days, so adding 7 cannot pass the first day of the next one.
      return add_days(start, 7);
    }
    case DateUnit::kDay:
      if (date.hour < 12) return start;
      return add_days(start, 1);
    case DateUnit::kHour:
      if (date.minute < 30) return start;
      // 1.0 / 24 is not exact in binary; add_days() rounds to the second, which gives the full
      // hour. 23:40 goes on to midnight of the next day.
      return add_days(start, 1.0 / 24);
    case DateUnit::kMinute:
      if (date.second < 30) return start;
      return add_days(start, 1.0 / 1440);
  }
  return start;
}

std::optional<std::size_t> DateModel::longest() const {
  using F = DateField;
  std::size_t total = 0;
  for (const DateElement& e : elements_) {
    // Spelled numbers have no fixed width, so such a model has no answer.
    if (e.spelled || e.field == F::kYearSpelled || e.field == F::kSignedYearSpelled) return std::nullopt;
    std::size_t width = 0;
    switch (e.field) {
      case F::kLiteral: width = e.text.size(); break;
      case F::kYear1: case F::kQuarter: case F::kWeekOfMonth: case F::kDayOfWeek: width = 1; break;
      case F::kCentury: case F::kYear2: case F::kRoundYear2: case F::kEra: case F::kMonth: case F::kWeekOfYear:
      case F::kDayOfMonth: case F::kHour12: case F::kHour24: case F::kMinute: case F::kSecond:
      case F::kMeridian: width = 2; break;
      case F::kSignedCentury: case F::kYear3: case F::kMonthShort: case F::kDayOfYear: case F::kDayShort:
        width = 3;
        break;
      case F::kYear4: case F::kRoundYear4: case F::kEraDots: case F::kRomanMonth: case F::kMeridianDots:
        width = 4;
        break;
      case F::kSignedYear4: case F::kYearComma: case F::kSecondOfDay: width = 5; break;
      case F::kJulian: width = 7; break;
      case F::kMonthName: case F::kDayName: width = 9; break;
      // Already returned above; listed so that the switch, which has no default, names these
      // fields too.
      case F::kYearSpelled: case F::kSignedYearSpelled: break;
    }
    // The total is an upper bound: it counts full widths even in fill mode, where format() may
    // write less. The 2 is for an ordinal's suffix. A width changed in format() must be changed
    // here too.
    total += width + (e.ordinal ? 2 : 0);
  }
  return total;
}

}  // namespace kepla::engine::dialect
