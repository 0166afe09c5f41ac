// Texts where Oracle wants a date without a format model, for the
// PostgreSQL renderer: the forms the embedded engine reads (the stored
// form "YYYY-MM-DD[ HH:MI:SS]", DD-MON-YY with two-digit years below 50 in
// the 2000s, DD-MON-YYYY; blanks around them ignored), read here for a
// literal and by the server for any other text, with the same Oracle
// errors on both sides.
#pragma once

#include <string>
#include <string_view>

#include "engine/dialect/ast.h"
#include "engine/driver.h"

namespace kepla::engine::postgres {

// The Oracle error a text that is no date gives where a date is wanted.
enum class DateTextErrors {
  kFormat,      // a date function's argument: the default format's own
                // (ORA-01858, 01843 for a month, 01847 for a day, ...)
  kComparison,  // compared with a date: ORA-01861, or ORA-01858 for a
                // text that does not start with a digit
  kStored,      // stored in a DATE column: ORA-01861
};

// The SQL of date as a timestamp literal.
std::string date_literal(const DateTime& date);

// The date text stands for in those forms; otherwise the default
// format's error (ORA-01858, 01843, 01847, ...), out unchanged.
Error read_default_date(std::string_view text, DateTime& out);

// text as a timestamp(0): a literal is read here and sets error (when it
// is not set yet) for a text that is no date; any other text (sql, its
// SQL, evaluated several times) is read by the server, which fails with
// the same error.
std::string text_as_date(const dialect::Expr& text, const std::string& sql, Error& error,
                         DateTextErrors errors);

}  // namespace kepla::engine::postgres
