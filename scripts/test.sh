#!/usr/bin/env bash
# The test command: installs what is missing, builds in Release (program and
# benchmarks), builds again with address and undefined-behaviour sanitizers,
# and runs every test (unit, screen scenarios, end-to-end) with CTest on the
# sanitizer build. Warnings are errors. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKEPLA_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DKEPLA_SANITIZE=ON \
  -DKEPLA_WERROR=ON -DKEPLA_BENCH=OFF >/dev/null
cmake --build build-sanitize -j"$jobs"
cd build-sanitize
ctest --output-on-failure -j"$jobs" --timeout 600
