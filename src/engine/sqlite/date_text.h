// How DATE values are stored: as the text "YYYY-MM-DD HH:MM:SS", which
// sorts as the dates do. A text given for a DATE column, or compared with
// one, may also be written in Oracle's default date format, "DD-MON-YY"
// (or "DD-MON-YYYY"); two-digit years below 50 are 20YY, the others 19YY.
//
// DATE columns carry the KEPLA_DATE collation, so that comparing one with a
// text in either form ("HIREDATE > '01-JAN-81'") compares dates, and the
// SQL function kepla_date(), which the columns' check and triggers use to
// refuse texts that are no date and to store the others in the stored form.
#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>

#include "engine/driver.h"

namespace kepla::engine::sqlite {

// The date a text stands for, in the stored form (with or without its time)
// or in Oracle's default format, blanks around it ignored; nothing for a
// text that is not a valid date in either.
std::optional<DateTime> read_date_text(std::string_view text);

// "1992-11-30 15:17:00".
std::string stored_date_text(const DateTime& date);

// Registers on db the collation KEPLA_DATE (dates in chronological order,
// and after them every text that is no date, in byte order) and the SQL
// function kepla_date(x): the stored form of a text that is a date, NULL
// for anything else. Returns SQLite's result code.
int register_date_functions(sqlite3* db);

}  // namespace kepla::engine::sqlite
