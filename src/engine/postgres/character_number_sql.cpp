// The character, number, group and other functions for PostgreSQL, with
// Oracle's results as the embedded engine gives them
// (sqlite/*_functions.cpp):
// - a text result of no characters is NULL (nullif);
// - the case functions change the letters A to Z only, whatever the
//   server's locale; texts compare in byte order (COLLATE "C");
// - positions, lengths and pads count characters; a literal position or
//   length is read when rendering, so the SQL holds only the form needed;
// - inexact numeric results (AVG, SQRT, POWER, VARIANCE, STDDEV) lose the
//   trailing zeros of PostgreSQL's scale (trim_scale).
// Errors the server raises (ORA-01428 for an argument out of range, ...)
// are server_error.cpp's table.

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dialect/ast.h"
#include "engine/dialect/functions.h"
#include "engine/errors.h"
#include "engine/postgres/function_sql.h"
#include "engine/postgres/statement_text.h"
#include "engine/terminal_name.h"

namespace kepla::engine::postgres {

namespace {

using dialect::Expr;
using dialect::ExprKind;
using dialect::TypeKind;

constexpr const char* kCapitals = "'ABCDEFGHIJKLMNOPQRSTUVWXYZ'";
// A PostgreSQL int argument's bounds, for a literal count or position.
constexpr double kIntLimit = 2147483647;

const Expr& arg(const FunctionCall& f, std::size_t i) { return *f.call.args[i]; }

// The call under another name, with its arguments (and DISTINCT or *).
std::string call(const FunctionCall& f, const std::string& name) {
  if (f.call.star) return name + "(*)";
  std::string sql = name + "(" + (f.call.distinct ? "DISTINCT " : "");
  for (std::size_t i = 0; i < f.args.size(); ++i) sql += (i ? ", " : "") + f.args[i];
  return sql + ")";
}

std::string nonempty(const std::string& text_sql) { return "nullif(" + text_sql + ", '')"; }

// The number a literal stands for: a number, a negated one, or a text
// that reads whole as a number (blanks around it allowed).
std::optional<double> literal_number(const Expr& e) {
  if (e.kind == ExprKind::kUnary && e.text == "-" && e.args[0]->kind == ExprKind::kNumber) {
    const std::optional<double> v = literal_number(*e.args[0]);
    return v ? std::optional<double>(-*v) : std::nullopt;
  }
  if (e.kind != ExprKind::kNumber && e.kind != ExprKind::kString) return std::nullopt;
  const std::size_t begin = e.text.find_first_not_of(' ');
  if (begin == std::string::npos) return std::nullopt;
  const std::string text = e.text.substr(begin, e.text.find_last_not_of(' ') - begin + 1);
  if (text.find_first_not_of("0123456789+-.eE") != std::string::npos ||
      text.find_first_of("0123456789") == std::string::npos)
    return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// A literal whole number, truncated as Oracle truncates a position or a
// count, and held within PostgreSQL's int.
std::optional<long long> literal_whole(const Expr& e) {
  const std::optional<double> v = literal_number(e);
  if (!v) return std::nullopt;
  return static_cast<long long>(std::trunc(std::clamp(*v, -kIntLimit, kIntLimit)));
}

// Argument i (converted to a number) as a PostgreSQL int, truncated.
std::string whole(const FunctionCall& f, std::size_t i) {
  if (const std::optional<long long> v = literal_whole(arg(f, i))) return std::to_string(*v);
  return "trunc(" + f.args[i] + ")::int";
}

bool never_null(const Expr& e) { return e.kind == ExprKind::kNumber || e.kind == ExprKind::kString; }

std::size_t characters_in(const std::string& text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string reversed_characters(const std::string& text) {
  std::string out;
  std::size_t end = text.size();
  for (std::size_t i = text.size(); i-- > 0;) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    out += text.substr(i, end - i);
    end = i;
  }
  return out;
}

// ---- number functions ----------------------------------------------------

std::string same(FunctionCall& f) { return call(f, std::string(f.call.text)); }

std::string trimmed(FunctionCall& f, const char* name) { return "trim_scale(" + call(f, name) + ")"; }

// The call with its arguments in numeric, where PostgreSQL would take
// whole numbers (literals, LENGTH, ...) as doubles and lose digits.
std::string in_numeric(FunctionCall& f, const char* name) {
  std::string sql = std::string(name) + "(";
  for (std::size_t i = 0; i < f.args.size(); ++i) sql += (i ? ", (" : "(") + f.args[i] + ")::numeric";
  return sql + ")";
}

std::string abs(FunctionCall& f) { return in_numeric(f, "abs"); }
std::string ceil(FunctionCall& f) { return in_numeric(f, "ceil"); }
std::string floor(FunctionCall& f) { return in_numeric(f, "floor"); }
std::string sign(FunctionCall& f) { return in_numeric(f, "sign"); }
std::string sqrt_of(FunctionCall& f) { return "trim_scale(" + in_numeric(f, "sqrt") + ")"; }
std::string power(FunctionCall& f) { return "trim_scale(" + in_numeric(f, "power") + ")"; }

// MOD(m, n): PostgreSQL's remainder has the sign of m, as Oracle's; a zero
// n gives m.
std::string mod(FunctionCall& f) {
  const std::string& m = f.args[0];
  const std::string& n = f.args[1];
  if (const std::optional<double> divisor = literal_number(arg(f, 1)))
    return *divisor == 0 ? m : "mod(" + m + ", " + n + ")";
  return "(CASE WHEN " + n + " = 0 THEN " + m + " ELSE mod(" + m + ", " + n + ") END)";
}

// ROUND and TRUNC of a number, to places decimals (tens, hundreds, ...
// when negative), half away from zero for ROUND.
std::string to_places(FunctionCall& f, const char* name) {
  if (arg(f, 0).type.is(TypeKind::kDate)) return refuse(f, "ROUND and TRUNC of a date");
  std::string sql = std::string(name) + "((" + f.convert(0, 'N') + ")::numeric";
  if (f.args.size() == 2) {
    const std::optional<long long> places = literal_whole(arg(f, 1));
    sql += ", " + (places ? std::to_string(*places) : "trunc(" + f.convert(1, 'N') + ")::int");
  }
  return sql + ")";
}

std::string round(FunctionCall& f) { return to_places(f, "round"); }
std::string trunc(FunctionCall& f) { return to_places(f, "trunc"); }

// ---- group functions -----------------------------------------------------

std::string avg(FunctionCall& f) { return trimmed(f, "avg"); }

// MAX and MIN of texts in byte order.
std::string extreme_of_group(FunctionCall& f) {
  if (!arg(f, 0).type.is(TypeKind::kChar)) return same(f);
  return std::string(f.call.text) + "(" + (f.call.distinct ? "DISTINCT " : "") + "(" + f.args[0] + ") COLLATE \"C\")";
}

// Oracle's sample VARIANCE and STDDEV are 0 for a single value, where
// PostgreSQL's are NULL: the population's then (0; NULL for none).
std::string spread(FunctionCall& f, const char* sample, const char* population) {
  return "trim_scale(coalesce(" + call(f, sample) + ", " + call(f, population) + "))";
}

std::string variance(FunctionCall& f) { return spread(f, "var_samp", "var_pop"); }
std::string stddev(FunctionCall& f) { return spread(f, "stddev_samp", "stddev_pop"); }

// ---- character functions -------------------------------------------------

std::string length(FunctionCall& f) { return "nullif(length(" + f.args[0] + "), 0)"; }
std::string ascii(FunctionCall& f) { return "nullif(ascii(" + f.args[0] + "), 0)"; }

// CHR of a code point; the server refuses codes outside Unicode (ORA-01428)
// and 0, which its texts cannot hold (ORA-00439).
std::string chr(FunctionCall& f) {
  if (const std::optional<long long> code = literal_whole(arg(f, 0))) {
    if (*code < 0 || *code > 0x10FFFF || (*code >= 0xD800 && *code <= 0xDFFF)) {
      if (!f.error) f.error = make_error(kArgumentRange);
      return "NULL";
    }
    return "chr(" + std::to_string(*code) + ")";
  }
  return "chr(trunc(" + f.args[0] + ")::int)";
}

// In the C collation PostgreSQL's upper and lower change A to Z only.
std::string upper(FunctionCall& f) { return nonempty("upper((" + f.args[0] + ") COLLATE \"C\")"); }
std::string lower(FunctionCall& f) { return nonempty("lower((" + f.args[0] + ") COLLATE \"C\")"); }

// INITCAP: PostgreSQL's in the C locale changes A to Z only, but starts a
// word after any character that is not an ASCII letter or digit, where the
// embedded engine's words run on through other characters. A letter put
// after each of those characters (and taken out again) keeps the word going.
std::string initcap(FunctionCall& f) {
  return nonempty("regexp_replace(initcap(regexp_replace(" + f.args[0] +
                  ", '([^\\x01-\\x7F])', '\\1a', 'g') COLLATE \"C\"), '([^\\x01-\\x7F])A', '\\1', 'g')");
}

// The characters a regular expression treats as its own, escaped.
std::string regex_escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

// The pattern that matches (without consuming) where wanted starts, or
// (behind) just after where it ends, so that occurrences may overlap as
// Oracle counts them.
std::string occurrences_of(const Expr& wanted, const std::string& wanted_sql, bool behind) {
  const std::string open = behind ? "(?<=" : "(?=";
  if (wanted.kind == ExprKind::kString) return pg_literal(open + regex_escaped(wanted.text) + ")");
  return "('" + open + "' || regexp_replace(" + wanted_sql + R"(, '[][\\^$.|?*+(){}]', '\\\&', 'g') || ')'))";
}

// INSTR(text, wanted[, position[, occurrence]]): the occurrence-th start
// of wanted from position; 0 for position 0 and when there is none. The
// server refuses an occurrence below 1 (ORA-01428).
std::string instr(FunctionCall& f) {
  const std::string& text = f.args[0];
  const std::string& wanted = f.args[1];
  const Expr& w = arg(f, 1);
  const std::optional<long long> position = f.args.size() > 2 ? literal_whole(arg(f, 2)) : 1;
  const std::string occurrence = f.args.size() > 3 ? whole(f, 3) : "1";
  if (position && *position == 1 && occurrence == "1") return "strpos(" + text + ", " + wanted + ")";
  const std::string start = position ? std::to_string(*position) : "trunc(" + f.args[2] + ")::int";
  const std::string forward =
      "regexp_instr(" + text + ", " + occurrences_of(w, wanted, false) + ", " + start + ", " + occurrence + ")";
  // A negative position searches leftwards from the character at L + 1 +
  // position (of a text of L characters) for occurrences that start there
  // or before: rightwards in the reversed text for the reversed wanted (of
  // m characters), for an occurrence at r >= -position - m + 1, which
  // starts at L + 2 - m - r in the text.
  const bool literal = w.kind == ExprKind::kString;
  const long long m = literal ? static_cast<long long>(characters_in(w.text)) : 0;
  const std::string size = literal ? std::to_string(m) : "length(" + wanted + ")";
  const std::string reversed_wanted = literal ? pg_literal(reversed_characters(w.text)) : "reverse(" + wanted + ")";
  const std::string length = "length(" + text + ")";
  std::string backward;
  if (occurrence == "1") {
    // The first one, found by strpos from F = max(1, 1 - position - m) as
    // K (0 for none): with D = L + 3 - m - F, it starts at D - K, and
    // (D - K) mod D is 0 for none.
    const std::optional<long long> first =
        position && literal ? std::optional<long long>(std::max(1LL, 1 - *position - m)) : std::nullopt;
    const std::string from = first ? std::to_string(*first) : "greatest(1, 1 - " + start + " - " + size + ")";
    const std::string reversed = first && *first == 1 ? "reverse(" + text + ")"
                                                      : "substr(reverse(" + text + "), " + from + ")";
    const std::string d = "(" + length + " + 3 - " + size + " - " + from + ")";
    backward = "mod(" + d + " - strpos(" + reversed + ", " + reversed_wanted + "), greatest(" + d + ", 1))";
  } else {
    // Overlapping occurrences: the pattern just after each, from
    // max(1 + m, 1 - position), at L + 2 - s for one that starts at s;
    // L + 2 (modulo L + 2: 0) for none.
    Expr reversed_literal;
    reversed_literal.kind = w.kind;
    if (literal) reversed_literal.text = reversed_characters(w.text);
    const std::string from = position && literal ? std::to_string(std::max(1 + m, 1 - *position))
                                                 : "greatest(1 + " + size + ", 1 - " + start + ")";
    const std::string span = "(" + length + " + 2)";
    backward = "mod(" + span + " - regexp_instr(reverse(" + text + "), " +
               occurrences_of(reversed_literal, literal ? std::string() : "reverse(" + wanted + ")", true) + ", " +
               from + ", " + occurrence + "), " + span + ")";
  }
  if (position) {
    if (*position > 0) return forward;
    if (*position < 0) return backward;
    // Position 0 finds nothing, but NULLs and a bad occurrence still count.
    return "(CASE WHEN regexp_instr(" + text + ", " + occurrences_of(w, wanted, false) + ", 1, " + occurrence +
           ") IS NULL THEN NULL ELSE 0 END)";
  }
  return "(CASE sign(" + start + ") WHEN 1 THEN " + forward + " WHEN -1 THEN " + backward + " WHEN 0 THEN 0 END)";
}

// SUBSTR(text, position[, length]): position 0 is 1, a negative one counts
// from the end (NULL before the start); a length below 1 gives NULL.
std::string substr(FunctionCall& f) {
  const std::string& text = f.args[0];
  std::string count;
  if (f.args.size() == 3) {
    if (const std::optional<long long> n = literal_whole(arg(f, 2))) {
      if (*n < 1) return "NULL::text";
      count = std::to_string(*n);
    } else {
      count = "greatest(trunc(" + f.args[2] + "), 0)::int";
    }
  }
  const std::string tail = count.empty() ? "" : ", " + count;
  const std::optional<long long> position = literal_whole(arg(f, 1));
  if (position && *position >= 0) return nonempty("substr(" + text + ", " + std::to_string(std::max(*position, 1LL)) + tail + ")");
  if (position) {
    const std::string back = std::to_string(-*position);
    const std::string last = "right(" + text + ", " + back + ")";
    return nonempty("(CASE WHEN length(" + text + ") >= " + back + " THEN " +
                    (count.empty() ? last : "left(" + last + ", " + count + ")") + " END)");
  }
  const std::string p = "trunc(" + f.args[1] + ")::int";
  // A position before the start reads from past the end: nothing.
  return nonempty("substr(" + text + ", CASE WHEN " + p + " > 0 THEN " + p + " WHEN " + p + " = 0 THEN 1 WHEN -" + p +
                  " <= length(" + text + ") THEN length(" + text + ") + 1 + " + p + " ELSE 2147483647 END" + tail +
                  ")");
}

// LPAD and RPAD to a length of at most the longest CHAR; below 1, NULL.
std::string pad(FunctionCall& f, const char* name) {
  std::string length;
  if (const std::optional<long long> n = literal_whole(arg(f, 1))) {
    if (*n < 1) return "NULL::text";
    length = std::to_string(std::min<long long>(*n, dialect::kLongestChar));
  } else {
    // numeric_smaller is least() without its passing over NULL.
    length = "numeric_smaller(trunc((" + f.args[1] + ")::numeric), " + std::to_string(dialect::kLongestChar) + ")::int";
  }
  return nonempty(std::string(name) + "(" + f.args[0] + ", " + length + (f.args.size() == 3 ? ", " + f.args[2] : "") + ")");
}

std::string lpad(FunctionCall& f) { return pad(f, "lpad"); }
std::string rpad(FunctionCall& f) { return pad(f, "rpad"); }

std::string ltrim(FunctionCall& f) { return nonempty(call(f, "ltrim")); }
std::string rtrim(FunctionCall& f) { return nonempty(call(f, "rtrim")); }
std::string translate(FunctionCall& f) { return nonempty(call(f, "translate")); }

// REPLACE: a NULL search leaves the text, a NULL replacement removes.
std::string replace(FunctionCall& f) {
  auto or_nothing = [&](std::size_t i) {
    if (i >= f.args.size() || arg(f, i).kind == ExprKind::kNull) return std::string("''");
    return never_null(arg(f, i)) ? f.args[i] : "coalesce(" + f.args[i] + ", '')";
  };
  return nonempty("replace(" + f.args[0] + ", " + or_nothing(1) + ", " + or_nothing(2) + ")");
}

// SOUNDEX over the letters A to Z of the text (either case): the first
// letter, then the codes of the letters after it with H and W dropped
// (a leading H or W still counts as a vowel), runs of one code once,
// vowels dropped, padded with zeros to four; NULL without letters.
std::string soundex(FunctionCall& f) {
  const std::string letters =
      "regexp_replace(upper((" + f.args[0] + ") COLLATE \"C\"), '[^A-Z]', '', 'g')";
  const std::string codes = "translate(" + letters + ", " + kCapitals + ", '0123012-02245501262301-202')";
  const std::string runs = "regexp_replace(replace(regexp_replace(" + codes + ", '^-', '0'), '-', ''), '(.)\\1+', '\\1', 'g')";
  return "left(nullif(left(" + letters + ", 1), '') || replace(substr(" + runs + ", 2), '0', '') || '000', 4)";
}

// ---- other functions -----------------------------------------------------

// The arguments of NVL, GREATEST and LEAST in the type of the first: a
// number or a text as the first one is; a date only from a date. After a
// placeholder, whose type the server infers from the others, as given.
bool in_first_type(FunctionCall& f, std::vector<std::string>& out) {
  const dialect::Type& first = arg(f, 0).type;
  for (std::size_t i = 0; i < f.args.size(); ++i) {
    const dialect::Type& t = arg(f, i).type;
    if (first.is(TypeKind::kUnknown)) {
      out.push_back(f.args[i]);
    } else if (first.is(TypeKind::kNumber)) {
      out.push_back(f.convert(i, 'N'));
    } else if (first.is(TypeKind::kChar)) {
      out.push_back(f.convert(i, 'C'));
    } else if (first.is(TypeKind::kDate) && (t.is(TypeKind::kDate) || t.is(TypeKind::kNull))) {
      out.push_back(f.args[i]);
    } else {
      refuse(f, first.is(TypeKind::kDate) ? "a text read as a date here" : "an argument of this type here");
      return false;
    }
  }
  return true;
}

std::string nvl(FunctionCall& f) {
  if (arg(f, 0).type.is(TypeKind::kNull)) return f.args[1];
  std::vector<std::string> args;
  if (!in_first_type(f, args)) return "NULL";
  return "coalesce(" + args[0] + ", " + args[1] + ")";
}

// GREATEST and LEAST compare in the first argument's type (texts in byte
// order); Oracle's are NULL when an argument is, where PostgreSQL's pass
// over NULLs.
std::string greatest_least(FunctionCall& f) {
  if (arg(f, 0).type.is(TypeKind::kNull)) return "NULL";
  std::vector<std::string> args;
  if (!in_first_type(f, args)) return "NULL";
  std::string sql = f.call.text == "GREATEST" ? "greatest(" : "least(";
  std::string any_null;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const bool text = i == 0 && arg(f, 0).type.is(TypeKind::kChar);
    sql += (i ? ", " : "") + (text ? "(" + args[i] + ") COLLATE \"C\"" : args[i]);
    if (!never_null(arg(f, i))) any_null += (any_null.empty() ? "" : " OR ") + ("(" + args[i] + ") IS NULL");
  }
  sql += ")";
  return any_null.empty() ? sql : "(CASE WHEN " + any_null + " THEN NULL ELSE " + sql + " END)";
}

// VSIZE: the bytes of Oracle's internal form. A NUMBER: an exponent byte,
// a byte for each base-100 digit pair (leading and trailing zero pairs
// dropped: the value shifted by an even number of places to a whole number,
// without its trailing zero pairs) and a closing byte when negative; a
// DATE 7; a text its bytes.
std::string vsize(FunctionCall& f) {
  const dialect::Type& t = arg(f, 0).type;
  const std::string& x = f.args[0];
  if (t.is(TypeKind::kNull)) return "NULL::numeric";
  if (t.is(TypeKind::kChar)) return "octet_length(" + x + ")";
  if (t.is(TypeKind::kDate)) return "(CASE WHEN " + x + " IS NULL THEN NULL ELSE 7 END)";
  if (!t.is(TypeKind::kNumber)) return refuse(f, "VSIZE of this type");
  const std::string pairs = "ceil(length(regexp_replace(trunc(abs(" + x + ") * 10::numeric ^ (min_scale(" + x +
                            ") + min_scale(" + x + ") % 2))::text, '(00)+$', '')) / 2.0)";
  return "(CASE WHEN " + x + " = 0 THEN 1 ELSE 1 + " + pairs + " + (" + x + " < 0)::int END)";
}

// A number that grows with each statement that asks for USERENV('ENTRYID').
std::atomic<long long> entries{0};

// USERENV of a literal parameter: the terminal of KEPLA's process, the
// server process of the session, the language with the database's
// character set, a growing entry number; ORA-02003 for another.
std::string userenv(FunctionCall& f) {
  const Expr& a = arg(f, 0);
  if (a.kind != ExprKind::kString && a.kind != ExprKind::kNull) return refuse(f, "USERENV of a parameter not written out");
  std::string parameter;
  for (char c : a.text)
    if (c != ' ') parameter += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (parameter == "TERMINAL") return pg_literal(terminal_name());
  if (parameter == "LANGUAGE") return "('AMERICAN_AMERICA.' || getdatabaseencoding())";
  if (parameter == "SESSIONID") return "pg_backend_pid()::text";
  if (parameter == "ENTRYID") return pg_literal(std::to_string(++entries));
  if (!f.error) f.error = make_error(kUserenvParameter);
  return "NULL";
}

constexpr FunctionSql kFunctions[] = {
    {"ABS", abs},
    {"ASCII", ascii},
    {"AVG", avg},
    {"CEIL", ceil},
    {"CHR", chr},
    {"COUNT", same},
    {"FLOOR", floor},
    {"GREATEST", greatest_least},
    {"INITCAP", initcap},
    {"INSTR", instr},
    {"LEAST", greatest_least},
    {"LENGTH", length},
    {"LOWER", lower},
    {"LPAD", lpad},
    {"LTRIM", ltrim},
    {"MAX", extreme_of_group},
    {"MIN", extreme_of_group},
    {"MOD", mod},
    {"NVL", nvl},
    {"POWER", power},
    {"REPLACE", replace},
    {"ROUND", round},
    {"RPAD", rpad},
    {"RTRIM", rtrim},
    {"SIGN", sign},
    {"SOUNDEX", soundex},
    {"SQRT", sqrt_of},
    {"STDDEV", stddev},
    {"SUBSTR", substr},
    {"SUM", same},
    {"TRANSLATE", translate},
    {"TRUNC", trunc},
    {"UPPER", upper},
    {"USERENV", userenv},
    {"VARIANCE", variance},
    {"VSIZE", vsize},
};

}  // namespace

std::span<const FunctionSql> character_number_functions() { return kFunctions; }

}  // namespace kepla::engine::postgres
