#include "engine/postgres/date_text_sql.h"

#include <cassert>
#include <cctype>
#include <cstdio>
#include <optional>

#include "engine/dialect/calendar.h"
#include "engine/dialect/date_model.h"
#include "engine/errors.h"
#include "engine/postgres/server_error.h"
#include "engine/text_values.h"

namespace kepla::engine::postgres {

namespace {

using dialect::Expr;
using dialect::ExprKind;

constexpr const char* kNullDate = "NULL::timestamp(0)";

// Two-digit years in texts of the default format: below 50 this century.
constexpr DateTime kDefaultFormatNow{2000, 1, 1, 0, 0, 0};

// "YYYY-MM-DD" or "YYYY-MM-DD HH:MI:SS", a valid date.
std::optional<DateTime> stored_form(std::string_view t) {
  const auto digits = [&](std::size_t at, std::size_t n, int& v) {
    v = 0;
    for (std::size_t i = at; i < at + n; ++i) {
      if (i >= t.size() || !std::isdigit(static_cast<unsigned char>(t[i]))) return false;
      v = v * 10 + (t[i] - '0');
    }
    return true;
  };
  DateTime d;
  if (t.size() != 10 && t.size() != 19) return std::nullopt;
  if (!digits(0, 4, d.year) || t[4] != '-' || !digits(5, 2, d.month) || t[7] != '-' ||
      !digits(8, 2, d.day))
    return std::nullopt;
  if (t.size() == 19 && (t[10] != ' ' || !digits(11, 2, d.hour) || t[13] != ':' ||
                         !digits(14, 2, d.minute) || t[16] != ':' || !digits(17, 2, d.second)))
    return std::nullopt;
  if (!dialect::valid_date(d)) return std::nullopt;
  return d;
}

// t (a text's SQL, evaluated several times) read by the server as
// read_default_date reads it: the stored form, or DD-MON-YY[YY].
std::string date_text_sql(const std::string& text, DateTextErrors errors) {
  const bool format = errors == DateTextErrors::kFormat;
  const std::string t = "btrim(" + text + ")";
  const auto part = [&](const char* k) { return "split_part(" + t + ", '-', " + k + ")"; };
  const auto at = [&](const char* from, const char* count) {
    return "substr(" + t + ", " + from + ", " + count + ")::int";
  };
  // A timestamp of the fields, the day checked against its month first.
  const auto made = [&](const std::string& y, const std::string& m, const std::string& d,
                        const std::string& time) {
    return "CASE WHEN " + d + " BETWEEN 1 AND extract(day FROM make_date(" + y + ", " + m +
           ", 1) + interval '1 month - 1 day') THEN make_timestamp(" + y + ", " + m + ", " + d +
           ", " + time + ") ELSE " +
           failure_sql(format ? kDayOfMonth : kDateFormat, "timestamp(0)") + " END";
  };
  const std::string y = part("3") + "::int";
  const std::string year = "(" + y + " + CASE length(" + part("3") + ") WHEN 2 THEN CASE WHEN " +
                           y + " < 50 THEN 2000 ELSE 1900 END ELSE 0 END)";
  const std::string month =
      "array_position(ARRAY['JAN','FEB','MAR','APR','MAY','JUN','JUL','AUG','SEP','OCT','NOV','DEC'"
      "], upper(" +
      part("2") + "))";
  const std::string stored_time =
      "coalesce(nullif(substr(" + t + ", 12, 2), '')::int, 0), coalesce(nullif(substr(" + t +
      ", 15, 2), '')::int, 0), coalesce(nullif(substr(" + t + ", 18, 2), '')::int, 0)";
  std::string sql =
      "CASE WHEN " + t +
      " ~ '^[0-9]{4}-(0[1-9]|1[0-2])-[0-9]{2}( ([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9])?$' THEN " +
      made(at("1", "4"), at("6", "2"), at("9", "2"), stored_time) + " WHEN " + t +
      " ~* '^[0-9]{1,2}-(JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC)-([0-9]{2}|[0-9]{4})$' "
      "THEN " +
      made(year, month, part("1") + "::int", "0, 0, 0") + " WHEN " + t + " !~ '^[0-9]' THEN " +
      failure_sql(errors == DateTextErrors::kStored ? kDateFormat : kNonNumeric, "timestamp(0)");
  if (format)
    sql += " WHEN " + t + " ~ '^[0-9]{1,2}-[A-Za-z]' AND " + t +
           " !~* '^[0-9]{1,2}-(JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC)' THEN " +
           failure_sql(kNotValidMonth, "timestamp(0)");
  return sql + " WHEN " + t + " IS NOT NULL THEN " + failure_sql(kDateFormat, "timestamp(0)") +
         " END";
}

}  // namespace

std::string date_literal(const DateTime& d) {
  char text[48];
  std::snprintf(text, sizeof text, "timestamp '%04d-%02d-%02d %02d:%02d:%02d'", d.year, d.month,
                d.day, d.hour, d.minute, d.second);
  return text;
}

// A text as Oracle reads it where a date is wanted without a model: the
// stored form, or DD-MON-YY (a two-digit year below 50 in the 2000s) or
// DD-MON-YYYY; otherwise the default format's error.
Error read_default_date(std::string_view text, DateTime& out) {
  text = without_blanks(text);
  if (const std::optional<DateTime> d = stored_form(text)) {
    out = *d;
    return {};
  }
  static const dialect::DateModel model = [] {
    dialect::DateModel m;
    // A constant model, known to be valid.
    [[maybe_unused]] const Error e = dialect::DateModel::parse("DD-MON-RR", m);
    assert(!e);
    return m;
  }();
  return model.read(text, kDefaultFormatNow, out);
}

std::string text_as_date(const Expr& text, const std::string& sql, Error& error,
                         DateTextErrors errors) {
  if (text.kind == ExprKind::kString) {
    DateTime d;
    if (Error e = read_default_date(text.text, d)) {
      const std::size_t first = text.text.find_first_not_of(' ');
      const bool digit =
          first != std::string::npos && std::isdigit(static_cast<unsigned char>(text.text[first]));
      if (errors == DateTextErrors::kComparison) e = make_error(digit ? kDateFormat : kNonNumeric);
      if (errors == DateTextErrors::kStored) e = make_error(kDateFormat);
      if (!error) error = e;
      return kNullDate;
    }
    return date_literal(d);
  }
  // The text once a row (OFFSET 0 keeps the planner from copying it into
  // each of its many uses).
  return "(SELECT " + date_text_sql("kepla_text.v", errors) + " FROM (SELECT btrim((" + sql +
         ")::text) AS v OFFSET 0) AS kepla_text)";
}

}  // namespace kepla::engine::postgres
