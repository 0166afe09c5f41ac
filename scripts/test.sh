#!/usr/bin/env bash
# The test command: installs what is missing, builds in Release (program and
# benchmarks), builds again with address and undefined-behaviour sanitizers,
# and runs every test (unit, screen scenarios, end-to-end) with CTest on the
# sanitizer build. Warnings are errors. The PostgreSQL tests run on a
# throw-away cluster (scripts/postgres-cluster.sh) with a hot standby of it
# and a PgBouncer in front of it, all stopped and removed however the run
# ends; a test that finds no cluster fails here.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
source scripts/postgres-cluster.sh
trap stop_cluster EXIT
trap "exit 130" INT TERM
start_cluster
start_standby
start_pooler
export KEPLA_TEST_POSTGRES="$KEPLA_PG_URI_BASE" KEPLA_TEST_POSTGRES_ADMIN="$KEPLA_PG_ADMIN_BASE"
export KEPLA_TEST_POSTGRES_STANDBY="$KEPLA_PG_STANDBY_BASE" KEPLA_TEST_POSTGRES_POOLER="$KEPLA_PG_POOLER_BASE"
export KEPLA_TEST_POSTGRES_LOG="$KEPLA_PG_DIR/server.log"
export KEPLA_REQUIRE_POSTGRES=1
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKEPLA_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DKEPLA_SANITIZE=ON \
  -DKEPLA_WERROR=ON -DKEPLA_BENCH=OFF >/dev/null
cmake --build build-sanitize -j"$jobs"
cd build-sanitize
ctest --output-on-failure -j"$jobs" --timeout 600
