// Oracle's date format models ("DD-MON-YY", "fmMonth DD, YYYY HH24:MI"):
// read once into elements, then used to write a DATE as TO_CHAR does and
// to read a text as TO_DATE does, with Oracle's errors. Also the units that
// ROUND and TRUNC of a date take ("YYYY", "Q", "MM", "DAY", "HH", ...).
//
// Elements: CC SCC YYYY SYYYY YYY YY Y Y,YYY RR RRRR YEAR SYEAR BC AD B.C.
// A.D. Q MM RM MONTH MON WW W DDD DD D DAY DY J HH HH12 HH24 MI SS SSSSS AM
// PM A.M. P.M., the suffixes TH, SP, SPTH and THSP on numbers, FM (fill
// mode, toggled), punctuation (- / , . ; : and blanks) and "quoted text".
// Words are written in the case of the element (MONTH, Month, month).
// Fill mode drops the blanks that pad names to their longest (MONTH and DAY
// to 9) and the leading zeros of numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/driver.h"

namespace kepla::engine::dialect {

enum class DateField {
  kLiteral, kCentury, kSignedCentury, kYear4, kSignedYear4, kYear3, kYear2, kYear1, kYearComma,
  kRoundYear2, kRoundYear4, kYearSpelled, kSignedYearSpelled, kEra, kEraDots, kQuarter, kMonth,
  kRomanMonth, kMonthName, kMonthShort, kWeekOfYear, kWeekOfMonth, kDayOfYear, kDayOfMonth,
  kDayOfWeek, kDayName, kDayShort, kJulian, kHour12, kHour24, kMinute, kSecond, kSecondOfDay,
  kMeridian, kMeridianDots,
};

enum class LetterCase { kUpper, kCapital, kLower };

struct DateElement {
  DateField field = DateField::kLiteral;
  std::string text;             // kLiteral: the text written
  LetterCase letters = LetterCase::kUpper;
  bool fill = false;            // in fill mode (FM)
  bool ordinal = false;         // TH suffix
  bool spelled = false;         // SP suffix
  LetterCase suffix_letters = LetterCase::kUpper;
};

class DateModel {
 public:
  // Reads model. ORA-01821 for a text that is no date format model (an
  // unknown element, an unclosed quote, an empty model).
  static Error parse(std::string_view model, DateModel& out);

  // date written with the model. date must be valid. The second form
  // writes into out (replacing what it held), so that its storage serves
  // again.
  std::string format(const DateTime& date) const;
  void format(const DateTime& date, std::string& out) const;

  // The date text stands for under the model, as TO_DATE reads it: fields
  // the model lacks come from now (the year and month) or are the first
  // day and midnight. Numbers may be shorter than their element where a
  // separator follows; a punctuation mark of the model matches any one
  // punctuation mark; blanks before an element are skipped. Errors:
  // ORA-01858 (a number expected), ORA-01861 (a literal differs), ORA-01843
  // (month), ORA-01846 (day of the week), ORA-01847 (day of month), ORA-01848
  // (day of year), ORA-01849/01850 (hour), ORA-01851 (minutes), ORA-01852
  // (seconds), ORA-01854 (julian day), ORA-01855 (AM/PM), ORA-01841 (year),
  // ORA-01830 (text left over), ORA-01840 (text too short), ORA-01810 (a
  // field given twice), ORA-01818 (HH24 with AM/PM), ORA-01820 (an element
  // that cannot be read: CC, Q, W, WW).
  Error read(std::string_view text, const DateTime& now, DateTime& out) const;

  // The most characters format can write with the model; none when the
  // model spells a number or a year (SP, YEAR), whose lengths it does not
  // bound here.
  std::optional<std::size_t> longest() const;

  // The elements read, in the model's order (a driver that writes the
  // model in its server's own terms reads them).
  const std::vector<DateElement>& elements() const { return elements_; }

 private:
  std::vector<DateElement> elements_;
};

// Oracle's default date format model, "DD-MON-YY", and that model read.
inline constexpr std::string_view kDefaultDateModel = "DD-MON-YY";
const DateModel& default_date_model();

// The units ROUND and TRUNC of a date work to.
enum class DateUnit { kCentury, kYear, kQuarter, kMonth, kWeekOfYear, kWeekOfMonth, kDay, kWeekStart, kHour, kMinute };

// The unit a ROUND/TRUNC format names (CC SCC, SYYYY YYYY YEAR SYEAR YYY YY
// Y, Q, MONTH MON MM RM, WW, W, DDD DD J, DAY DY D, HH HH12 HH24, MI; any
// case). ORA-01821 for any other text.
Error date_unit(std::string_view format, DateUnit& unit);

// TRUNC(date, unit): the start of date's unit (a week starts on Sunday; WW
// weeks start on 1 January's weekday, W weeks on the 1st's). ROUND(date,
// unit): the nearest start, halves going up (a year from 1 July, a quarter
// or month from the 16th, a day from noon). Nothing when ROUND passes year
// 9999.
DateTime trunc_date(const DateTime& date, DateUnit unit);
std::optional<DateTime> round_date(const DateTime& date, DateUnit unit);

}  // namespace kepla::engine::dialect
