// How the engine's SQL functions read their arguments and give their
// results as Oracle's functions do (see dialect/functions.h for which
// function converts which argument):
// - a DATE is held as a text in the stored form (date_text.h) and read back
//   as a date wherever a function takes one;
// - an argument converted to a number: a text is read whole (ORA-01722 when
//   it is no number, ORA-00932 when it is a date);
// - converted to a date: the stored form, or Oracle's default format
//   DD-MON-YY with its errors (ORA-01858, ORA-01843, ...); a number is
//   ORA-00932;
// - converted to a character text: a date becomes DD-MON-YY, a number the
//   text TO_CHAR gives it;
// - the empty text is NULL, as a result too.
// Failures are set on the function's context as "ORA-nnnnn: message", which
// native_error turns back into the Oracle error. Callers check for NULL
// arguments first (any_null) where the function is NULL for a NULL.
#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>

#include "engine/driver.h"

namespace kepla::engine::sqlite {

bool any_null(int argc, sqlite3_value** argv);

// Sets the Oracle error code (its message from engine/errors) or error.
void fail(sqlite3_context* context, int code);
void fail(sqlite3_context* context, const Error& error);
// ORA-01428 naming the argument's text.
void fail_argument(sqlite3_context* context, sqlite3_value* value);

// The value's text as SQLite holds it (for a text value, without a copy).
std::string_view raw_text(sqlite3_value* value);

// The date a value holds when it is a text in the stored form.
std::optional<DateTime> stored_date(sqlite3_value* value);

// The argument converted to a number, a date, or a text (rules above);
// nothing when it fails, the failure set on context. value is not NULL.
std::optional<double> number_argument(sqlite3_context* context, sqlite3_value* value);
std::optional<DateTime> date_argument(sqlite3_context* context, sqlite3_value* value);

// A character argument: a text value is viewed in place; a number or date
// is converted into storage of this object. Valid until the next read.
class TextArgument {
 public:
  std::string_view read(sqlite3_value* value);

 private:
  std::string converted_;
};

// The date a text stands for in Oracle's default format (or the stored
// form); Oracle's error for the default format when it is none.
Error read_default_date(std::string_view text, DateTime& out);

void result_number(sqlite3_context* context, double value);
void result_date(sqlite3_context* context, const DateTime& date);
// text, or NULL when it is empty.
void result_text(sqlite3_context* context, std::string_view text);
// The same for a text the caller built in text (saves a copy).
void result_built_text(sqlite3_context* context, const std::string& text);
// The same for text (size bytes, followed by a zero byte) that the caller
// knows holds no other zero byte.
void result_closed_text(sqlite3_context* context, const char* text, std::size_t size);

}  // namespace kepla::engine::sqlite
