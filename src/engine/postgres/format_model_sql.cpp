#include "engine/postgres/format_model_sql.h"

#include <cctype>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/dialect/spelled_number.h"
#include "engine/errors.h"
#include "engine/postgres/server_error.h"
#include "engine/postgres/statement_text.h"

namespace kepla::engine::postgres {

namespace {

using dialect::DateElement;
using dialect::DateField;
using dialect::LetterCase;

constexpr const char* kNullText = "NULL::text";

// A word in the case of its element: each word capitalised for kCapital.
std::string in_case(std::string_view word, LetterCase letters) {
  std::string out;
  bool first = true;
  for (const char c : word) {
    const bool letter = std::isalpha(static_cast<unsigned char>(c)) != 0;
    const bool lower = letters == LetterCase::kLower || (letters == LetterCase::kCapital && !first);
    out += lower ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c;
    first = !letter;
  }
  return out;
}

// A to_char pattern's text for literal: quoted, with \ before " and \.
std::string quoted(std::string_view literal) {
  std::string out = "\"";
  for (const char c : literal) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// to_char's name of a number element; nullptr for the other elements.
const char* pattern_name(DateField field) {
  switch (field) {
    case DateField::kCentury:
    case DateField::kSignedCentury:
      return "CC";
    case DateField::kYear4:
    case DateField::kSignedYear4:
    case DateField::kRoundYear4:
      return "YYYY";
    case DateField::kYear3:
      return "YYY";
    case DateField::kYear2:
    case DateField::kRoundYear2:
      return "YY";
    case DateField::kYear1:
      return "Y";
    case DateField::kYearComma:
      return "Y,YYY";
    case DateField::kQuarter:
      return "Q";
    case DateField::kMonth:
      return "MM";
    case DateField::kWeekOfYear:
      return "WW";
    case DateField::kWeekOfMonth:
      return "W";
    case DateField::kDayOfYear:
      return "DDD";
    case DateField::kDayOfMonth:
      return "DD";
    case DateField::kDayOfWeek:
      return "D";
    case DateField::kJulian:
      return "J";
    case DateField::kHour12:
      return "HH12";
    case DateField::kHour24:
      return "HH24";
    case DateField::kMinute:
      return "MI";
    case DateField::kSecond:
      return "SS";
    default:
      return nullptr;
  }
}

// The value of a number element the SP suffix spells, and its largest
// value; nothing for the elements whose values are too many to list.
std::optional<std::pair<std::string, int>> spelled_value(DateField field, const std::string& d) {
  const auto part = [&](const char* name) {
    return "extract(" + std::string(name) + " FROM " + d + ")::int";
  };
  switch (field) {
    case DateField::kCentury:
      return std::pair{"(" + part("year") + " + 99) / 100", 100};
    case DateField::kYear2:
    case DateField::kRoundYear2:
      return std::pair{part("year") + " % 100", 99};
    case DateField::kYear1:
      return std::pair{part("year") + " % 10", 9};
    case DateField::kQuarter:
      return std::pair{part("quarter"), 4};
    case DateField::kMonth:
      return std::pair{part("month"), 12};
    case DateField::kWeekOfYear:
      return std::pair{"(" + part("doy") + " - 1) / 7 + 1", 53};
    case DateField::kWeekOfMonth:
      return std::pair{"(" + part("day") + " - 1) / 7 + 1", 5};
    case DateField::kDayOfYear:
      return std::pair{part("doy"), 366};
    case DateField::kDayOfMonth:
      return std::pair{part("day"), 31};
    case DateField::kDayOfWeek:
      return std::pair{part("dow") + " + 1", 7};
    case DateField::kHour12:
      return std::pair{"(" + part("hour") + " + 11) % 12 + 1", 12};
    case DateField::kHour24:
      return std::pair{part("hour"), 23};
    case DateField::kMinute:
      return std::pair{part("minute"), 59};
    case DateField::kSecond:
      return std::pair{part("second"), 59};
    default:
      return std::nullopt;
  }
}

// The words of 0 to 99 in case letters, as an SQL array (0 first).
std::string words_array(LetterCase letters) {
  std::string words;
  for (int v = 0; v < 100; ++v)
    words += (v ? "," : "") + pg_literal(in_case(dialect::spelled_number(v), letters));
  return "(ARRAY[" + words + "])";
}

// The year of d (SQL) as the YEAR element says it (dialect::spelled_year):
// by pairs of digits, a year of a hundred as hundreds, the years 1000-1009,
// 2000-2009, ... and the years below 100 whole.
std::string spelled_year_sql(const std::string& d, LetterCase letters) {
  const std::string year = "extract(year FROM " + d + ")::int";
  const std::string high = "(" + year + " / 100)", low = "(" + year + " % 100)";
  const std::string words = words_array(letters);
  std::string thousands;
  for (int t = 1; t <= 9; ++t)
    for (int l = 0; l < 10; ++l)
      thousands += std::string(thousands.empty() ? "" : ",") +
                   pg_literal(in_case(dialect::spelled_number(t * 1000 + l), letters));
  return "(CASE WHEN " + year + " < 100 THEN " + words + "[" + year + " + 1] WHEN " + high +
         " % 10 = 0 AND " + low + " < 10 THEN (ARRAY[" + thousands + "])[" + high +
         " / 10 * 10 - 9 + " + low + "] WHEN " + low + " = 0 THEN " + words + "[" + high +
         " + 1] || " + pg_literal(in_case(" HUNDRED", letters)) + " ELSE " + words + "[" + high +
         " + 1] || ' ' || " + words + "[" + low + " + 1] END)";
}

// A regular expression's text for literal, matched as written.
std::string regex_literal(std::string_view literal) {
  std::string out;
  for (const char c : literal) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

// A number of at most width digits, read as Oracle reads one: all width
// digits when there are, fewer only where no digit follows.
std::string digits_pattern(int width) {
  if (width == 1) return "[0-9]";
  const std::string w = std::to_string(width), shorter = std::to_string(width - 1);
  return "[0-9]{" + w + "}|[0-9]{1," + shorter + "}(?![0-9])";
}

}  // namespace

// TO_CHAR of the date d (SQL) with model: to_char patterns, and SQL of
// their own for what to_char writes otherwise than Oracle.
std::string date_model_sql(FunctionCall& f, const std::string& d, const dialect::DateModel& model) {
  std::string sql, pattern;
  bool element_before = false;  // the pattern ends with an element
  const auto flush = [&] {
    if (pattern.empty()) return;
    sql += (sql.empty() ? "" : " || ") + ("to_char(" + d + ", " + pg_literal(pattern) + ")");
    pattern.clear();
    element_before = false;
  };
  const auto piece = [&](const std::string& s) {
    flush();
    sql += (sql.empty() ? "" : " || ") + s;
  };
  const auto element = [&](const std::string& name) {
    // "" keeps two elements apart (DD then D is not DDD).
    if (element_before) pattern += "\"\"";
    pattern += name;
    element_before = true;
  };
  const auto literal = [&](std::string_view text) {
    pattern += quoted(text);
    element_before = false;
  };
  for (const DateElement& e : model.elements()) {
    const std::string fm = e.fill ? "FM" : "";
    // to_char's name of a word element in the element's case.
    const auto named = [&](std::string_view upper) { return in_case(upper, e.letters); };
    switch (e.field) {
      case DateField::kLiteral:
        literal(e.text);
        continue;
      case DateField::kEra:
        literal(in_case("AD", e.letters));
        continue;
      case DateField::kEraDots:
        literal(in_case("A.D.", e.letters));
        continue;
      case DateField::kYearSpelled:
      case DateField::kSignedYearSpelled:
        if (e.field == DateField::kSignedYearSpelled && !e.fill) literal(" ");
        piece(spelled_year_sql(d, e.letters));
        continue;
      case DateField::kMonthName:
        element(fm + named("MONTH"));
        continue;
      case DateField::kMonthShort:
        element(named("MON"));
        continue;
      case DateField::kDayName:
        element(fm + named("DAY"));
        continue;
      case DateField::kDayShort:
        element(named("DY"));
        continue;
      case DateField::kRomanMonth:
        if (e.letters == LetterCase::kCapital) return refuse(f, "this date format element's case");
        element(fm + (e.letters == LetterCase::kUpper ? "RM" : "rm"));
        continue;
      case DateField::kMeridian:
      case DateField::kMeridianDots: {
        const bool dots = e.field == DateField::kMeridianDots;
        if (e.letters == LetterCase::kCapital) {
          piece("CASE WHEN extract(hour FROM " + d + ") < 12 THEN " +
                pg_literal(dots ? "A.m." : "Am") + " ELSE " + pg_literal(dots ? "P.m." : "Pm") +
                " END");
          continue;
        }
        const bool upper = e.letters == LetterCase::kUpper;
        element(dots ? (upper ? "A.M." : "a.m.") : (upper ? "AM" : "am"));
        continue;
      }
      default:
        break;
    }
    // A number element.
    const bool is_signed =
        e.field == DateField::kSignedYear4 || e.field == DateField::kSignedCentury;
    if (is_signed && !e.fill) literal(" ");
    if (e.spelled) {
      const std::optional<std::pair<std::string, int>> value = spelled_value(e.field, d);
      if (!value) return refuse(f, "SP on this date format element");
      std::string words;
      for (int v = 0; v <= value->second; ++v)
        words += (v ? "," : "") + pg_literal(in_case(e.ordinal ? dialect::spelled_ordinal(v)
                                                               : dialect::spelled_number(v),
                                                     e.letters));
      piece("(ARRAY[" + words + "])[" + value->first + " + 1]");
      continue;
    }
    if (e.ordinal && (e.suffix_letters == LetterCase::kCapital || e.field == DateField::kYearComma))
      return refuse(f, "TH on this date format element");
    const std::string th = !e.ordinal ? "" : e.suffix_letters == LetterCase::kUpper ? "TH" : "th";
    if (e.field == DateField::kSecondOfDay) {
      // to_char writes no leading zeros for SSSSS.
      const std::string seconds = "to_char(" + d + ", 'SSSSS')";
      if (!th.empty()) return refuse(f, "TH on this date format element");
      piece(e.fill ? seconds : "lpad(" + seconds + ", 5, '0')");
      continue;
    }
    element(fm + pattern_name(e.field) + th);
  }
  flush();
  if (sql.empty()) return kNullText;
  return "(" + sql + ")";
}

// TO_CHAR of the number n (SQL) with model: to_char's numeric pattern for
// the digits, point, commas, signs and V; "#" over Oracle's whole width,
// "$" before the first digit and B's blanks written here, and EEEE as a
// mantissa of one digit before the point (to_char's own rounds 9.99 up to
// 10.0) and the exponent.
std::string number_model_sql(FunctionCall& f, const std::string& n, const std::string& text,
                             const dialect::NumberModel& model) {
  std::string pattern;
  for (const char c : text)
    if (c != '$' && c != 'B' && c != 'b')
      pattern += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string core = "to_char(" + n + ", " + pg_literal(pattern) + ")";
  if (model.scientific()) {
    pattern.erase(pattern.find("EEEE"));
    const std::size_t point = pattern.find('.');
    const std::string integer_part = pattern.substr(0, point);
    if (integer_part.find_last_of("90") != integer_part.find_first_of("90"))
      return refuse(f, "EEEE with more than one digit before the point");
    const std::string size = "abs(" + n + ")";
    const std::string magnitude = "floor(log(nullif(" + size + ", 0)))";
    const std::string exponent =
        "coalesce(" + magnitude + " + CASE WHEN round(" + size + " / power(10::numeric, " +
        magnitude + "), " + std::to_string(model.decimals()) + ") >= 10 THEN 1 ELSE 0 END, 0)::int";
    core = "(to_char(" + n + " / power(10::numeric, " + exponent + "), " + pg_literal(pattern) +
           ") || 'E' || CASE WHEN " + exponent + " < 0 THEN '-' ELSE '+' END || lpad(abs(" +
           exponent + ")::text, 2, '0'))";
  }
  if (model.dollar()) core = "regexp_replace(" + core + ", '([0-9.])', '$\\1')";
  const std::string width = std::to_string(model.width());
  std::string sql = "CASE WHEN strpos(" + core + ", '#') > 0 THEN repeat('#', " + width + ")";
  if (model.blank_zero())
    sql += " WHEN " + core + " !~ '[1-9]' THEN " +
           (model.fill() ? std::string(kNullText) : "repeat(' ', " + width + ")");
  return "(" + sql + " ELSE " + core + " END)";
}

// TO_DATE of a text the server holds (t, SQL) with model, read left to
// right as Oracle reads it: each element a part of one pattern (numbers,
// month names, AM/PM, punctuation, quoted text, blanks before an element
// skipped), the fields made into a timestamp whose ranges are checked.
// Fields the model lacks: this year and month, the first day, midnight.
// A text the pattern does not match fails with the error of the first
// element it does not match (ORA-01858 a number, 01843 a month, 01855
// AM/PM, 01861 a literal), ORA-01840 when it ends before the model, or
// ORA-01830 when text is left over. Any other element is refused.
std::string text_to_date_sql(FunctionCall& f, const std::string& t,
                             const dialect::DateModel& model) {
  struct Part {
    std::string pattern;
    int error;
  };
  std::vector<Part> parts;
  int group = 0;
  std::string year, month, day, hour, minute, second, meridian;
  bool twelve = false;
  // Each field reads its capture from the one match of the whole pattern.
  const auto capture = [&](const std::string& expression, int error) {
    parts.push_back({" *(" + expression + ")", error});
    return "kepla_read.m[" + std::to_string(++group) + "]";
  };
  for (const DateElement& e : model.elements()) {
    if (e.ordinal || e.spelled) return refuse(f, "reading TH or SP");
    switch (e.field) {
      case DateField::kLiteral: {
        const bool punctuation = e.text.size() == 1 && std::string_view("-/,.;:").find(e.text[0]) !=
                                                           std::string_view::npos;
        parts.push_back({e.text == " " ? " "
                         : punctuation ? "[-/,.;: ]"
                                       : " *" + regex_literal(e.text),
                         kDateFormat});
        continue;
      }
      case DateField::kYear4:
        year = capture(digits_pattern(4), kNonNumeric) + "::int";
        continue;
      case DateField::kRoundYear2:
      case DateField::kRoundYear4: {
        // Two digits: the century that puts the year nearest this one.
        const std::string y = capture(digits_pattern(4), kNonNumeric);
        const std::string now_year = "extract(year FROM LOCALTIMESTAMP)::int";
        year = "CASE WHEN length(" + y + ") > 2 THEN " + y + "::int ELSE " + y + "::int + " +
               now_year + " / 100 * 100 + CASE WHEN " + y + "::int < 50 AND " + now_year +
               " % 100 >= 50 THEN 100 WHEN " + y + "::int >= 50 AND " + now_year +
               " % 100 < 50 THEN -100 ELSE 0 END END";
        continue;
      }
      case DateField::kYear2:
        year = capture(digits_pattern(2), kNonNumeric) +
               "::int + extract(year FROM LOCALTIMESTAMP)::int / 100 * 100";
        continue;
      case DateField::kMonth:
        month = capture(digits_pattern(2), kNonNumeric) + "::int";
        continue;
      case DateField::kMonthName:
      case DateField::kMonthShort: {
        const std::string name = capture("[A-Za-z]+", kNotValidMonth);
        month =
            "coalesce(array_position(ARRAY['JANUARY','FEBRUARY','MARCH','APRIL','MAY','JUNE','JULY'"
            ",'AUGUST',"
            "'SEPTEMBER','OCTOBER','NOVEMBER','DECEMBER'], upper(" +
            name +
            ")), "
            "array_position(ARRAY['JAN','FEB','MAR','APR','MAY','JUN','JUL','AUG','SEP','OCT','NOV'"
            ",'DEC'], "
            "upper(" +
            name + ")), " + failure_sql(kNotValidMonth, "int") + ")";
        continue;
      }
      case DateField::kDayOfMonth:
        day = capture(digits_pattern(2), kNonNumeric) + "::int";
        continue;
      case DateField::kHour12:
        twelve = true;
        hour = capture(digits_pattern(2), kNonNumeric) + "::int";
        continue;
      case DateField::kHour24:
        hour = capture(digits_pattern(2), kNonNumeric) + "::int";
        continue;
      case DateField::kMinute:
        minute = capture(digits_pattern(2), kNonNumeric) + "::int";
        continue;
      case DateField::kSecond:
        second = capture(digits_pattern(2), kNonNumeric) + "::int";
        continue;
      case DateField::kMeridian:
        meridian = capture("[AaPp][Mm]", kMeridianRequired);
        continue;
      case DateField::kMeridianDots:
        meridian = capture("[AaPp]\\.[Mm]\\.", kMeridianRequired);
        continue;
      default:
        return refuse(f, "reading this date format element");
    }
  }
  if (!meridian.empty() && !twelve) return refuse(f, "reading AM or PM without HH");
  const auto check = [&](const std::string& value, int low, int high, int code) {
    return "CASE WHEN " + value + " BETWEEN " + std::to_string(low) + " AND " +
           std::to_string(high) + " THEN " + value + " ELSE " + failure_sql(code, "int") + " END";
  };
  std::string h = hour.empty() ? "0"
                               : check(hour, twelve ? 1 : 0, twelve ? 12 : 23,
                                       twelve ? kHour12Range : kHour24Range);
  if (!meridian.empty())
    h = "(" + h + ") % 12 + CASE WHEN upper(left(" + meridian + ", 1)) = 'P' THEN 12 ELSE 0 END";
  const std::string y = year.empty() ? "extract(year FROM LOCALTIMESTAMP)::int"
                                     : check("(" + year + ")", 1, 9999, kYearRange);
  const std::string mo = month.empty() ? "extract(month FROM LOCALTIMESTAMP)::int"
                                       : check("(" + month + ")", 1, 12, kNotValidMonth);
  const std::string value = "make_timestamp(" + y + ", " + mo + ", " +
                            (day.empty() ? "1" : check(day, 1, 31, kDayOfMonth)) + ", " + h + ", " +
                            (minute.empty() ? "0" : check(minute, 0, 59, kMinuteRange)) + ", " +
                            (second.empty() ? "0" : check(second, 0, 59, kSecondRange)) + ")";
  std::string prefix = "^";
  for (const Part& p : parts) prefix += p.pattern;
  const std::string full = prefix + " *$";
  // One match a row (a capturing match is the costly part: OFFSET 0 keeps
  // the planner from copying it into each field); a text that does not
  // match fails with the error of its first element that does not.
  std::string out = "(SELECT CASE WHEN kepla_read.m IS NOT NULL THEN " + value;
  prefix = "^";
  for (const Part& p : parts) {
    out += " WHEN " + t + " ~ " + pg_literal(prefix + " *$") + " THEN " +
           failure_sql(kInputTooShort, "timestamp(0)");
    prefix += p.pattern;
    out += " WHEN " + t + " !~* " + pg_literal(prefix) + " THEN " +
           failure_sql(p.error, "timestamp(0)");
  }
  return out + " WHEN " + t + " IS NOT NULL THEN " + failure_sql(kPictureEnds, "timestamp(0)") +
         " END FROM (SELECT regexp_match(" + t + ", " + pg_literal(full) +
         ", 'i') AS m OFFSET 0) AS kepla_read)";
}

}  // namespace kepla::engine::postgres
