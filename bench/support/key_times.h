// The times of keys of one kind (PgDn, Down, ...) in a paced run, and the
// counters they give: KIND_mean_us and KIND_worst_us.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace kepla::bench {

// Mean and worst time of one kind of key.
struct KeyTimes {
  long count = 0;
  double total = 0;
  double worst = 0;
  void add(double seconds);
};

// Sets KIND_mean_us and KIND_worst_us on state for every kind in times
// (each with at least one key).
void add_key_time_counters(benchmark::State& state, const std::map<std::string, KeyTimes>& times);

}  // namespace kepla::bench
