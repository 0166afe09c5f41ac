/*
 * Looks a call's name up in two tables of functions and lets the entry it finds write the SQL; a
 * name in neither is refused, with the error left in the call.
 */
#include "engine/postgres/render_functions.h"

#include <algorithm>

#include "engine/postgres/function_sql.h"

namespace kepla::engine::postgres {

// The first refusal wins, so a more exact code set earlier survives. The NULL only keeps the
// surrounding text whole.
std::string refuse(FunctionCall& f, const char* what) {
  if (!f.error) f.error = make_error(kFeatureNotEnabled, what);
  return "NULL";
}

std::string render_function(FunctionCall& f) {
  // Decides which table is searched first: TRUNC of a DATE tries the date family, TRUNC(2.7) the
  // number family.
  const bool of_date = (f.call.text == "ROUND" || f.call.text == "TRUNC") && !f.call.args.empty() &&
                       f.call.args[0]->type.is(dialect::TypeKind::kDate);
  const std::span<const FunctionSql> first = of_date ? date_conversion_functions() : character_number_functions();
  const std::span<const FunctionSql> second = of_date ? character_number_functions() : date_conversion_functions();
  for (const std::span<const FunctionSql> family : {first, second}) {
    const auto at = std::find_if(family.begin(), family.end(),
                                 [&](const FunctionSql& s) { return s.name == f.call.text; });
    if (at != family.end()) return at->render(f);
  }
  return refuse(f, "this function");
}

}  // namespace kepla::engine::postgres
