// Oracle's format models written as PostgreSQL SQL, for the renderer's
// TO_CHAR and TO_DATE (date_conversion_sql.cpp), from the dialect's model
// readers (engine/dialect/date_model.h, number_model.h):
// - a date model as to_char's patterns where they mean what Oracle's
//   elements do (names and their padding, FM, TH), and SQL of its own for
//   the rest (SP and YEAR by tables of words, SSSSS, Am/Pm in capitals);
// - a number model as to_char's numeric pattern, with Oracle's "#" over
//   the whole width, "$" before the first digit, B's blanks and EEEE;
// - a date model read from a text the server holds, left to right as
//   Oracle reads it, with Oracle's errors.
// An element PostgreSQL cannot give Oracle's text for is refused for good
// (ORA-00439) and renders NULL.
#pragma once

#include <string>

#include "engine/dialect/date_model.h"
#include "engine/dialect/number_model.h"
#include "engine/postgres/function_sql.h"

namespace kepla::engine::postgres {

// TO_CHAR(date, model): date is the SQL of a timestamp.
std::string date_model_sql(FunctionCall& f, const std::string& date,
                           const dialect::DateModel& model);

// TO_CHAR(number, model): number is the SQL of a numeric, text the model
// as written.
std::string number_model_sql(FunctionCall& f, const std::string& number, const std::string& text,
                             const dialect::NumberModel& model);

// TO_DATE(text, model) of a text the server holds (text, its SQL, is
// evaluated several times): fields the model lacks are this year and
// month, the first day, midnight. A text that does not fit fails with the
// error of the first element it does not match (ORA-01858 a number, 01843
// a month, 01855 AM/PM, 01861 a literal), ORA-01840 when it ends before
// the model, ORA-01830 when text is left over, and the ranges' errors
// (ORA-01847, 01850, ...). Elements other than numbers, month names,
// AM/PM, punctuation and quoted text are refused.
std::string text_to_date_sql(FunctionCall& f, const std::string& text,
                             const dialect::DateModel& model);

}  // namespace kepla::engine::postgres
