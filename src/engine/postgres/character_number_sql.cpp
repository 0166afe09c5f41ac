// The character, number, group and other functions for PostgreSQL.
#include <string>

#include "engine/dialect/ast.h"
#include "engine/postgres/function_sql.h"

namespace kepla::engine::postgres {

namespace {

using dialect::ExprKind;

// The call under another name, with its arguments (and DISTINCT or *).
std::string call(const FunctionCall& f, const std::string& name) {
  if (f.call.star) return name + "(*)";
  std::string sql = name + "(" + (f.call.distinct ? "DISTINCT " : "");
  for (std::size_t i = 0; i < f.args.size(); ++i) sql += (i ? ", " : "") + f.args[i];
  return sql + ")";
}

// The functions whose PostgreSQL namesakes mean what Oracle's do.
std::string same(FunctionCall& f) { return call(f, std::string(f.call.text)); }

std::string nvl(FunctionCall& f) { return call(f, "coalesce"); }

// Oracle's GREATEST and LEAST are NULL when an argument is, where
// PostgreSQL's pass over NULLs.
std::string greatest_least(FunctionCall& f) {
  std::string any_null;
  for (std::size_t i = 0; i < f.args.size(); ++i) any_null += (i ? " OR " : "") + ("(" + f.args[i] + ") IS NULL");
  return "(CASE WHEN " + any_null + " THEN NULL ELSE " + call(f, std::string(f.call.text)) + " END)";
}

// SUBSTR only from a position given as a positive number.
std::string substr(FunctionCall& f) {
  const dialect::Expr& from = *f.call.args[1];
  if (from.kind != ExprKind::kNumber || from.text.find_first_not_of("0123456789") != std::string::npos ||
      from.text.find_first_not_of('0') == std::string::npos)
    return refuse(f, "SUBSTR from this position");
  return call(f, "SUBSTR");
}

constexpr FunctionSql kFunctions[] = {
    {"ABS", same},   {"AVG", same},    {"COUNT", same},          {"GREATEST", greatest_least},
    {"LEAST", greatest_least},         {"LENGTH", same},         {"LOWER", same},
    {"MAX", same},   {"MIN", same},    {"NVL", nvl},             {"SUBSTR", substr},
    {"SUM", same},   {"UPPER", same},
};

}  // namespace

std::span<const FunctionSql> character_number_functions() { return kFunctions; }

}  // namespace kepla::engine::postgres
