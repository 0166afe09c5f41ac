#!/usr/bin/env bash
# The run command: installs what is missing, builds KEPLA in Release and
# starts it on the database that KEPLA_DATABASE names (the embedded default
# file when unset).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target kepla
exec build/kepla
