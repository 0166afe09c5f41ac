// SUM, STDDEV and VARIANCE as Oracle's, of the values that are not NULL
// (NULL when there is none): the sum, exact while whole numbers add up
// within 64 bits (SQLite's own sum fails there), then a double within
// NUMBER's range; the sample variance (0 for a single value) and its square
// root. Values are read as numbers (function_values.h). DISTINCT is
// SQLite's.
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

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

struct Sum {
  std::int64_t count = 0;
  bool exact = true;  // every value so far whole, and whole holds their sum
  std::int64_t whole = 0;
  double real = 0;
};

void sum_step(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
  auto* s = static_cast<Sum*>(sqlite3_aggregate_context(context, sizeof(Sum)));
  if (!s) return sqlite3_result_error_nomem(context);
  ++s->count;
  if (s->exact && sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
    const std::int64_t v = sqlite3_value_int64(argv[0]);
    std::int64_t added = 0;
    if (!__builtin_add_overflow(s->whole, v, &added)) {
      s->whole = added;
      return;
    }
  }
  const std::optional<double> x = number_argument(context, argv[0]);
  if (!x) return;
  if (s->exact) s->real = static_cast<double>(s->whole);
  s->exact = false;
  s->real += *x;
}

void sum_final(sqlite3_context* context) {
  auto* s = static_cast<Sum*>(sqlite3_aggregate_context(context, 0));
  if (!s || s->count == 0) return sqlite3_result_null(context);
  if (s->exact) return sqlite3_result_int64(context, s->whole);
  result_number(context, s->real);
}

constexpr std::array<SqlFunction, 3> kFunctions = {{
    {"kepla_sum", 1, true, nullptr, sum_step, sum_final},
    {"kepla_stddev", 1, true, nullptr, step, stddev_final},
    {"kepla_variance", 1, true, nullptr, step, variance_final},
}};

}  // namespace

std::span<const SqlFunction> group_functions() { return kFunctions; }

}  // namespace kepla::engine::sqlite
