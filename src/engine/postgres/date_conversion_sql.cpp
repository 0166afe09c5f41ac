// The date functions and the conversions for PostgreSQL, as Oracle's
// (dialect/calendar.h, date_model.h, number_model.h):
// - a text given for a date is read as date_text_sql.h reads it;
// - ADD_MONTHS, LAST_DAY, MONTHS_BETWEEN, NEXT_DAY and ROUND/TRUNC of a
//   date are written as PostgreSQL's date arithmetic with Oracle's rules;
// - TO_CHAR and TO_DATE write their models as format_model_sql.h does;
//   TO_DATE and TO_NUMBER of a literal are read here; TO_NUMBER refuses
//   what Oracle refuses (NaN, Infinity);
// - CHARTOROWID and ROWIDTOCHAR give the 18-character ROWID form.
// A model must be a literal: any other is refused (ORA-00439), as is an
// element PostgreSQL cannot write as Oracle does. Bad input fails on the
// server with Oracle's code (server_error.h's failure_sql).
#include <array>
#include <ctime>
#include <optional>
#include <string>

#include "engine/dialect/calendar.h"
#include "engine/dialect/date_model.h"
#include "engine/dialect/number_model.h"
#include "engine/errors.h"
#include "engine/postgres/date_text_sql.h"
#include "engine/postgres/format_model_sql.h"
#include "engine/postgres/function_sql.h"
#include "engine/postgres/server_error.h"
#include "engine/postgres/statement_text.h"
#include "engine/rowid.h"
#include "engine/text_values.h"

namespace kepla::engine::postgres {

namespace {

using dialect::Expr;
using dialect::ExprKind;
using dialect::TypeKind;

constexpr const char* kNullDate = "NULL::timestamp(0)";

constexpr const char* kNullText = "NULL::text";

bool is_null(const Expr& e) { return e.kind == ExprKind::kNull || e.type.is(TypeKind::kNull); }

// The local date and time now, for the fields a model lacks.
DateTime now() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour,        local.tm_min,     local.tm_sec};
}

// Argument i as a timestamp: a date as it is, a text literal read here, any
// other text read by the server.
std::string date_argument(FunctionCall& f, std::size_t i) {
  const Expr& a = *f.call.args[i];
  if (is_null(a)) return kNullDate;
  if (a.type.is(TypeKind::kDate)) return f.args[i];
  if (a.type.is(TypeKind::kNumber)) {
    if (!f.error) f.error = make_error(kInconsistentTypes);
    return kNullDate;
  }
  return text_as_date(a, f.args[i], f.error, DateTextErrors::kFormat);
}

// The SQL of body, which reads the value of value as `alias`.v, with
// value computed once a row: the expressions below use a date many times,
// and OFFSET 0 keeps the planner from copying it into each use.
std::string once(const std::string& value, const std::string& alias, const std::string& body) {
  return "(SELECT " + body + " FROM (SELECT " + value + " AS v OFFSET 0) AS " + alias + ")";
}

// A timestamp's SQL with Oracle's range: ORA-01841 past year 9999.
std::string in_range(const std::string& date) {
  return once(date, "kepla_range",
              "CASE WHEN kepla_range.v >= timestamp '10000-01-01' THEN " +
                  failure_sql(kYearRange, "timestamp(0)") +
                  " ELSE kepla_range.v::timestamp(0) END");
}

// The date argument's value inside once(date_argument(...), kDate, ...).
constexpr const char* kDate = "kepla_date";
constexpr const char* kDateValue = "kepla_date.v";

std::string last_day_of(const std::string& d) {
  return "(date_trunc('month', " + d + ") + interval '1 month' - interval '1 day')::date";
}

std::string add_months(FunctionCall& f) {
  const std::string d = kDateValue;
  // Whole months; more than 9999 years of them passes any date's range.
  const std::string n = "trunc(" + f.args[1] + ")";
  const std::string months = "(CASE WHEN abs(" + n + ") <= 120000 THEN " + n + "::int WHEN " + n +
                             " IS NOT NULL THEN " + failure_sql(kYearRange, "int") + " END)";
  // The last day of a month goes to the last day of the new one; another
  // day is kept, or the new month's last day where it has no such day.
  return once(
      date_argument(f, 0), kDate,
      in_range("CASE WHEN (" + d + ")::date = " + last_day_of(d) + " THEN date_trunc('month', " +
               d + ") + (" + months + " + 1) * interval '1 month' - interval '1 day' + (" + d +
               " - date_trunc('day', " + d + ")) ELSE " + d + " + " + months +
               " * interval '1 month' END"));
}

std::string last_day(FunctionCall& f) {
  const std::string d = kDateValue;
  return once(date_argument(f, 0), kDate,
              "(" + d + " + (" + last_day_of(d) + " - (" + d +
                  ")::date) * interval '1 day')::timestamp(0)");
}

std::string months_between(FunctionCall& f) {
  const std::string a = "kepla_later.v", b = kDateValue;
  const auto field = [](const char* name, const std::string& d) {
    return "extract(" + std::string(name) + " FROM " + d + ")";
  };
  const std::string months = "((" + field("year", a) + " - " + field("year", b) + ") * 12 + " +
                             field("month", a) + " - " + field("month", b) + ")";
  const std::string seconds =
      "(" + field("epoch", "(" + a + ")::time") + " - " + field("epoch", "(" + b + ")::time") + ")";
  // The fraction to 15 significant digits, as the embedded engine gives it.
  return once(
      date_argument(f, 0), "kepla_later",
      once(date_argument(f, 1), kDate,
           "CASE WHEN " + field("day", a) + " = " + field("day", b) + " OR ((" + a +
               ")::date = " + last_day_of(a) + " AND (" + b + ")::date = " + last_day_of(b) +
               ") THEN " + months + " ELSE (" + months + " + (" + field("day", a) + " - " +
               field("day", b) + " + " + seconds + " / 86400) / 31)::float8::numeric END"));
}

constexpr std::array<const char*, 7> kDayNames = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                                                  "THURSDAY", "FRIDAY", "SATURDAY"};

std::string next_day(FunctionCall& f) {
  const std::string d = kDateValue;
  const Expr& name = *f.call.args[1];
  if (is_null(name)) return kNullDate;
  std::string weekday;
  if (name.kind == ExprKind::kString) {
    const std::optional<int> w = dialect::weekday_of_name(name.text);
    if (!w) {
      if (!f.error) f.error = make_error(kNotValidDay);
      return kNullDate;
    }
    weekday = std::to_string(*w);
  } else {
    // The full English name or its first three letters or more, any case.
    std::string names;
    for (const char* n : kDayNames) names += std::string(names.empty() ? "" : ",") + "'" + n + "'";
    const std::string t = "upper(btrim(" + f.args[1] + "))";
    weekday = "coalesce((SELECT w.k FROM unnest(ARRAY[" + names +
              "]) WITH ORDINALITY AS w(n, k) WHERE length(" + t + ") >= 3 AND left(w.n, length(" +
              t + ")) = " + t + "), CASE WHEN " + t + " IS NOT NULL THEN " +
              failure_sql(kNotValidDay, "int") + " END)";
  }
  return once(date_argument(f, 0), kDate,
              in_range(d + " + ((" + weekday + " - extract(dow FROM " + d +
                       ")::int + 5) % 7 + 1) * interval '1 day'"));
}

// ROUND and TRUNC of a date to a unit, as dialect::round_date/trunc_date.
std::string round_trunc_date(FunctionCall& f, bool round) {
  const std::string d = kDateValue;
  dialect::DateUnit unit = dialect::DateUnit::kDay;
  if (f.call.args.size() > 1) {
    const Expr& format = *f.call.args[1];
    if (is_null(format)) return kNullDate;
    // A number is read as its text, which is no unit (ORA-01821).
    if (format.kind != ExprKind::kString && format.kind != ExprKind::kNumber)
      return refuse(f, "a date format that is not a literal");
    if (Error e = dialect::date_unit(format.text, unit)) {
      if (!f.error) f.error = e;
      return kNullDate;
    }
  }
  using U = dialect::DateUnit;
  const auto trunc = [&](const char* field) {
    return "date_trunc('" + std::string(field) + "', " + d + ")";
  };
  const auto part = [&](const char* field) {
    return "extract(" + std::string(field) + " FROM " + d + ")";
  };
  std::string start, halfway, next;
  switch (unit) {
    case U::kCentury:
      start = trunc("century");
      halfway = "(" + part("year") + " - 1)::int % 100 >= 50";
      next = "interval '100 years'";
      break;
    case U::kYear:
      start = trunc("year");
      halfway = part("month") + " >= 7";
      next = "interval '1 year'";
      break;
    case U::kQuarter:
      start = trunc("quarter");
      halfway = "(" + part("month") + " - 1)::int % 3 * 100 + " + part("day") + " >= 116";
      next = "interval '3 months'";
      break;
    case U::kMonth:
      start = trunc("month");
      halfway = part("day") + " >= 16";
      next = "interval '1 month'";
      break;
    case U::kWeekOfYear:
      start = "(" + trunc("year") + " + ((" + d + ")::date - " + trunc("year") +
              "::date) / 7 * 7 * interval '1 day')";
      break;
    case U::kWeekOfMonth:
      start =
          "(" + trunc("month") + " + (" + part("day") + "::int - 1) / 7 * 7 * interval '1 day')";
      break;
    case U::kWeekStart:
      start = "(" + trunc("day") + " - " + part("dow") + "::int * interval '1 day')";
      break;
    case U::kDay:
      start = trunc("day");
      halfway = part("hour") + " >= 12";
      next = "interval '1 day'";
      break;
    case U::kHour:
      start = trunc("hour");
      halfway = part("minute") + " >= 30";
      next = "interval '1 hour'";
      break;
    case U::kMinute:
      start = trunc("minute");
      halfway = part("second") + " >= 30";
      next = "interval '1 minute'";
      break;
  }
  if (halfway.empty()) {
    // A week rounds up from noon of its fourth day.
    halfway = "(" + d + ") - " + start + " >= interval '3 days 12 hours'";
    next = "interval '7 days'";
  }
  const std::string value = date_argument(f, 0);
  if (!round) return once(value, kDate, "(" + start + ")::timestamp(0)");
  return once(value, kDate,
              in_range("CASE WHEN " + halfway + " THEN " + start + " + " + next + " ELSE " + start +
                       " END"));
}

// ROUND and TRUNC of a date (render_function gives the other forms to the
// number functions).
std::string round_date(FunctionCall& f) { return round_trunc_date(f, true); }
std::string trunc_date(FunctionCall& f) { return round_trunc_date(f, false); }

std::string to_char(FunctionCall& f) {
  const Expr& x = *f.call.args[0];
  if (is_null(x)) return kNullText;
  const bool date = x.type.is(TypeKind::kDate);
  const bool number = x.type.is(TypeKind::kNumber);
  if (f.call.args.size() == 1) {
    if (date) return "to_char(" + f.args[0] + ", 'DD-MON-YY')";
    // No zero before the point, as Oracle writes .5.
    if (number) return "regexp_replace(trim_scale(" + f.args[0] + ")::text, '^(-?)0\\.', '\\1.')";
    return "(" + f.args[0] + ")::text";
  }
  const Expr& format = *f.call.args[1];
  if (is_null(format)) return kNullText;
  if (format.kind != ExprKind::kString) return refuse(f, "a format model that is not a literal");
  if (date) {
    dialect::DateModel model;
    if (Error e = dialect::DateModel::parse(format.text, model)) {
      if (!f.error) f.error = e;
      return kNullText;
    }
    return date_model_sql(f, f.args[0], model);
  }
  dialect::NumberModel model;
  if (Error e = dialect::NumberModel::parse(format.text, model)) {
    if (!f.error) f.error = e;
    return kNullText;
  }
  return number_model_sql(f, number ? f.args[0] : "(" + f.args[0] + ")::numeric", format.text,
                          model);
}

std::string to_date(FunctionCall& f) {
  const Expr& x = *f.call.args[0];
  if (is_null(x)) return kNullDate;
  const bool model_given = f.call.args.size() > 1;
  if (model_given && is_null(*f.call.args[1])) return kNullDate;
  if (model_given && f.call.args[1]->kind != ExprKind::kString)
    return refuse(f, "a format model that is not a literal");
  dialect::DateModel model;
  if (model_given)
    if (Error e = dialect::DateModel::parse(f.call.args[1]->text, model)) {
      if (!f.error) f.error = e;
      return kNullDate;
    }
  if (x.kind == ExprKind::kString) {
    DateTime d;
    Error e = model_given ? model.read(x.text, now(), d) : read_default_date(x.text, d);
    if (e) {
      if (!f.error) f.error = e;
      return kNullDate;
    }
    return date_literal(d);
  }
  if (!model_given) return text_as_date(x, f.args[0], f.error, DateTextErrors::kFormat);
  return text_to_date_sql(f, f.args[0], model);
}

std::string to_number(FunctionCall& f) {
  const Expr& x = *f.call.args[0];
  if (is_null(x)) return "NULL::numeric";
  if (x.kind == ExprKind::kString) {
    if (!parse_number_text(x.text)) {
      if (!f.error) f.error = make_error(kInvalidNumber);
      return "NULL::numeric";
    }
    return "(" + pg_literal(std::string(without_blanks(x.text))) + ")::numeric";
  }
  // PostgreSQL also reads NaN and Infinity, which are no Oracle numbers.
  const std::string t = "btrim(" + f.args[0] + ")";
  return "(CASE WHEN " + t + " ~* '[a-df-z]' THEN " + failure_sql(kInvalidNumber, "numeric") +
         " ELSE " + t + "::numeric END)";
}

// CHARTOROWID, and ROWIDTOCHAR of a text: the 18-character form in
// capitals, ORA-01410 for a text that is none.
std::string rowid_text(FunctionCall& f) {
  const Expr& x = *f.call.args[0];
  if (is_null(x)) return kNullText;
  if (x.kind == ExprKind::kString) {
    const std::optional<RowAddress> address = parse_rowid(x.text);
    if (!address) {
      if (!f.error) f.error = make_error(kInvalidRowid);
      return kNullText;
    }
    return pg_literal(format_rowid(*address));
  }
  const std::string t = "btrim((" + f.args[0] + ")::text)";
  return "(CASE WHEN " + t + " ~* '^[0-9a-f]{8}\\.[0-9a-f]{4}\\.[0-9a-f]{4}$' THEN upper(" + t +
         ") WHEN " + t + " IS NOT NULL THEN " + failure_sql(kInvalidRowid, "text") + " END)";
}

// ROWIDTOCHAR of a table row's address: its ctid in the 18-character form
// the driver gives it (block, row, file 0).
std::string rowid_to_char(FunctionCall& f) {
  if (f.call.args[0]->kind != ExprKind::kRowid) return rowid_text(f);
  const std::string point = "(" + f.args[0] + ")::text::point";
  return "upper(lpad(to_hex((" + point + ")[0]::int8), 8, '0') || '.' || lpad(to_hex((" + point +
         ")[1]::int), 4, '0') || '.0000')";
}

constexpr FunctionSql kFunctions[] = {
    {"ADD_MONTHS", add_months},         {"CHARTOROWID", rowid_text}, {"LAST_DAY", last_day},
    {"MONTHS_BETWEEN", months_between}, {"NEXT_DAY", next_day},      {"ROUND", round_date},
    {"ROWIDTOCHAR", rowid_to_char},     {"TO_CHAR", to_char},        {"TO_DATE", to_date},
    {"TO_NUMBER", to_number},           {"TRUNC", trunc_date},
};

}  // namespace

std::span<const FunctionSql> date_conversion_functions() { return kFunctions; }

}  // namespace kepla::engine::postgres
