// Renders a call of one of the dialect's functions (engine/dialect/
// functions.h) as a PostgreSQL expression that gives Oracle's result,
// Oracle's NULL and Oracle's error for bad arguments.
//
// The statement renderer converts each argument first, as the function
// table's argument letters ask ('C' a text in Oracle's default form, 'N' a
// numeric; any other letter leaves it as written), and hands over the SQL
// of each. A function the
// renderer does not carry, or a form of it that PostgreSQL cannot give
// Oracle's answer for (a format model that is not a literal, say), sets
// `error` (ORA-00439 unless a better Oracle code fits) and renders NULL;
// such a refusal is final: the statement must not go to the server as
// written, where a namesake function with other rules would answer.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/dialect/ast.h"
#include "engine/errors.h"

namespace kepla::engine::postgres {

struct FunctionCall {
  const dialect::Expr& call;      // the call as bound: name, args, distinct, star
  std::vector<std::string> args;  // each argument's SQL, converted as above
  Error& error;                   // set on refusal; left alone otherwise
  // The SQL of argument i converted as the letter kind asks ('C' or 'N',
  // as above): for the functions whose 'A' arguments take the first one's
  // type (NVL, GREATEST, LEAST) or serve several (ROUND, TRUNC).
  std::function<std::string(std::size_t i, char kind)> convert;
};

// The PostgreSQL SQL of the call. ROUND and TRUNC of a DATE are the date
// family's, of anything else the number family's.
std::string render_function(FunctionCall& f);

}  // namespace kepla::engine::postgres
