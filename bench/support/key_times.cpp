/*
 * Gathers key times as a count, a sum and a maximum, and converts them to microseconds for the
 * report.
 */
#include "support/key_times.h"

#include <algorithm>

namespace kepla::bench {

void KeyTimes::add(double seconds) {
  ++count;
  total += seconds;
  worst = std::max(worst, seconds);
}

void add_key_time_counters(benchmark::State& state, const std::map<std::string, KeyTimes>& times) {
  for (const auto& [kind, t] : times) {
    // 0.002 s over 4 keys gives 500.
    state.counters[kind + "_mean_us"] = t.total / static_cast<double>(t.count) * 1e6;
    state.counters[kind + "_worst_us"] = t.worst * 1e6;
  }
}

}  // namespace kepla::bench
