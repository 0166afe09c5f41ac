// STDDEV and VARIANCE as Oracle's: of the values that are not NULL, the
// sample variance (0 for a single value) and its square root; NULL when
// there is none. Values are read as numbers (function_values.h). DISTINCT
// is SQLite's.
#include <array>
#include <cmath>

#include "engine/sqlite/function_families.h"
#include "engine/sqlite/function_values.h"

namespace kepla::engine::sqlite {

namespace {

// Welford's running mean and sum of squared differences.
struct Spread {
  std::int64_t count = 0;
  double mean = 0;
  double squares = 0;
};

void step(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
  const std::optional<double> x = number_argument(context, argv[0]);
  if (!x) return;
  auto* s = static_cast<Spread*>(sqlite3_aggregate_context(context, sizeof(Spread)));
  if (!s) return sqlite3_result_error_nomem(context);
  ++s->count;
  const double delta = *x - s->mean;
  s->mean += delta / static_cast<double>(s->count);
  s->squares += delta * (*x - s->mean);
}

std::optional<double> variance_of(sqlite3_context* context) {
  auto* s = static_cast<Spread*>(sqlite3_aggregate_context(context, 0));
  if (!s || s->count == 0) return std::nullopt;
  if (s->count == 1) return 0.0;
  return s->squares / static_cast<double>(s->count - 1);
}

void variance_final(sqlite3_context* context) {
  const std::optional<double> v = variance_of(context);
  if (!v) return sqlite3_result_null(context);
  result_number(context, *v);
}

void stddev_final(sqlite3_context* context) {
  const std::optional<double> v = variance_of(context);
  if (!v) return sqlite3_result_null(context);
  result_number(context, std::sqrt(*v));
}

constexpr std::array<SqlFunction, 2> kFunctions = {{
    {"kepla_stddev", 1, true, nullptr, step, stddev_final},
    {"kepla_variance", 1, true, nullptr, step, variance_final},
}};

}  // namespace

std::span<const SqlFunction> group_functions() { return kFunctions; }

}  // namespace kepla::engine::sqlite
