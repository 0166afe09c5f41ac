// Oracle's NUMBER range, which every number the engine makes must keep: a
// magnitude below 1E126 (ORA-01426, numeric overflow, beyond it), and a
// magnitude of at least 1E-130 or zero (anything smaller is zero). The
// drivers check the numbers they make here (literals, arithmetic, function
// results, conversions, binds, values read back), so that no infinity or
// NaN is ever computed on, stored or shown. It knows nothing of SQL.
#pragma once

#include <optional>
#include <string_view>

namespace kepla::engine {

// The smallest magnitude that overflows, and the smallest one kept.
inline constexpr double kNumberOverflow = 1e126;
inline constexpr double kSmallestNumber = 1e-130;

// value as NUMBER holds it: value itself within the range, zero below the
// smallest magnitude; nothing beyond the range, for an infinity and for NaN.
std::optional<double> number_in_range(double value);

// How a decimal literal ("12.5", "1E309", ".5e-200"; no sign) stands to the
// range, judged on its digits rather than on a double, so that no literal
// is rounded into or out of it. A text that is no such literal is kInRange.
enum class LiteralRange { kInRange, kOverflow, kZero };
LiteralRange literal_range(std::string_view literal);

}  // namespace kepla::engine
