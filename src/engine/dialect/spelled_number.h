// Numbers spelled in English capitals, as Oracle's date format models
// write them for the SP and SPTH suffixes and the YEAR element:
// "SEVENTEEN", "SEVENTEENTH", "NINETEEN EIGHTY-ONE".
#pragma once

#include <cstdint>
#include <string>

namespace kepla::engine::dialect {

// value (0 to 999,999,999) in words: "ONE THOUSAND NINE HUNDRED EIGHTY-ONE".
std::string spelled_number(std::int64_t value);

// The same as an ordinal: "FIRST", "TWENTY-SECOND", "ONE HUNDREDTH".
std::string spelled_ordinal(std::int64_t value);

// A year as Oracle's YEAR element says it: by pairs of digits ("NINETEEN
// EIGHTY-ONE", "TWENTY TWENTY-SIX"), a year of a hundred as hundreds
// ("NINETEEN HUNDRED"), the years 1000-1009, 2000-2009, ... and the
// thousands whole ("TWO THOUSAND FIVE"). year 1 to 9999.
std::string spelled_year(int year);

// "ST", "ND", "RD" or "TH" for value (11, 12 and 13 take "TH").
const char* ordinal_suffix(std::int64_t value);

}  // namespace kepla::engine::dialect
