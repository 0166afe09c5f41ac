#!/usr/bin/env bash
# The PostgreSQL benchmarks (bench/engine/postgres_bench.cpp) on a throw-away
# cluster (scripts/postgres-cluster.sh), removed however the run ends.
# Arguments go to the benchmark binary (--benchmark_filter=...).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target postgres_bench
source scripts/postgres-cluster.sh
trap stop_cluster EXIT
trap "exit 130" INT TERM
start_cluster
KEPLA_BENCH_POSTGRES="$KEPLA_PG_URI_BASE" KEPLA_BENCH_POSTGRES_ADMIN="$KEPLA_PG_ADMIN_BASE" \
  build/bench/engine/postgres_bench "$@"
