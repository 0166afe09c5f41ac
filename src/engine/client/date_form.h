// Oracle's DATE in its external forms: the 7-byte form (type 12: century +
// 100, year of the century + 100, month, day, hour + 1, minute + 1, second +
// 1) and the default text form "DD-MON-YY" (for dates defined as character
// data). Years 1 to 9999 only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/driver.h"

namespace kepla::engine {

inline constexpr int kDateFormSize = 7;

// Write date's 7 bytes into out. The date must lie in years 1 to 9999.
void encode_date(const DateTime& date, std::uint8_t* out);

// Read the 7 bytes at bytes into date. Returns 0, or the Oracle error number
// of the first field out of range (1841 year, 1843 month, 1847 day of the
// month, 1850 hour, 1851 minute, 1852 second); date is then unchanged.
int decode_date(const std::uint8_t* bytes, DateTime& date);

// "30-NOV-92" for 30 November 1992.
std::string date_text(const DateTime& date);

}  // namespace kepla::engine
