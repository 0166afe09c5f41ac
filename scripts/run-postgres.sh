#!/usr/bin/env bash
# KEPLA on PostgreSQL in one command: installs what is missing, builds in
# Release, starts a throw-away PostgreSQL cluster (scripts/postgres-cluster.sh)
# with SYSTEM/MANAGER and SCOTT/TIGER and the demo schema (EMP, DEPT, BONUS,
# SALGRADE with rows), runs KEPLA on it, and removes the cluster when KEPLA
# ends (also when it fails or is interrupted).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target kepla kepla-postgres-demo
source scripts/postgres-cluster.sh
trap stop_cluster EXIT
trap "exit 130" INT TERM
start_cluster
"$KEPLA_PG_BIN/createdb" -h "$KEPLA_PG_DIR" -p "$KEPLA_PG_PORT" -U system kepla
build/kepla-postgres-demo "$KEPLA_PG_ADMIN_BASE/kepla" system "$KEPLA_PG_URI_BASE/kepla"
echo "KEPLA on $KEPLA_PG_URI_BASE/kepla: log on as SYSTEM/MANAGER or SCOTT/TIGER"
KEPLA_DATABASE="$KEPLA_PG_URI_BASE/kepla" build/kepla
