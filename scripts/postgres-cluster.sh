# Sourced by the test and run commands: a throw-away PostgreSQL 15 cluster
# in a temporary directory, reached over a Unix socket there and a loopback
# port, with password (SCRAM) authentication for every role but the
# cluster's own administrator on the socket, and a tablespace USERS beside
# the default. The administrator is the role SYSTEM, Oracle's DBA.
# start_cluster sets KEPLA_PG_BIN (the server's programs), KEPLA_PG_DIR, KEPLA_PG_PORT, KEPLA_PG_ADMIN_URI (the
# administrator on the postgres database), and the URIs without a database
# name (add "/name") KEPLA_PG_URI_BASE (any role, over the loopback port)
# and KEPLA_PG_ADMIN_BASE (the administrator, over the socket); the tests
# read the last two as KEPLA_TEST_POSTGRES and KEPLA_TEST_POSTGRES_ADMIN.
# stop_cluster stops and removes it. Callers trap stop_cluster so that it runs however they end.
#
# initdb refuses to run as root: as root the cluster belongs to the
# postgres system user.

pg_bin() {
  local dir
  dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
  [[ -n $dir ]] || { echo "PostgreSQL server binaries not found (install postgresql)" >&2; return 1; }
  echo "$dir"
}

as_owner() {
  if [[ $(id -u) -eq 0 ]]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

# A loopback port that nothing listens on, found with bash's own /dev/tcp
# (a bare Debian has no python3, ss or netstat): a refused connection means
# the port is free. Ports are drawn below Linux's ephemeral range (32768 and
# up), so no outgoing connection holds one by chance. The server's start is
# retried on another port should another program take this one in between.
free_port() {
  local low=20000 high=32000 port tries
  for ((tries = 0; tries < 200; ++tries)); do
    port=$((low + (RANDOM * 32768 + RANDOM) % (high - low)))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return 0
    fi
  done
  echo "no free loopback port found" >&2
  return 1
}

start_cluster() {
  local bin
  bin=$(pg_bin) || return 1
  KEPLA_PG_BIN=$bin
  KEPLA_PG_DIR=$(mktemp -d -t kepla-pg-XXXXXX)
  chmod 755 "$KEPLA_PG_DIR"
  [[ $(id -u) -eq 0 ]] && chown postgres: "$KEPLA_PG_DIR"
  as_owner "$bin/initdb" -D "$KEPLA_PG_DIR/data" -U system --auth-local=trust --auth-host=scram-sha-256 \
    --locale=C.UTF-8 --encoding=UTF8 >"$KEPLA_PG_DIR/initdb.log" 2>&1 ||
    { cat "$KEPLA_PG_DIR/initdb.log" >&2; return 1; }
  # Only the administrator is trusted, and only on the socket; every other
  # role logs on with its password.
  as_owner sh -c "printf '%s\n' 'local all system trust' 'local all all scram-sha-256' \
    'host all all 127.0.0.1/32 scram-sha-256' 'host all all ::1/128 scram-sha-256' \
    > '$KEPLA_PG_DIR/data/pg_hba.conf'"
  as_owner mkdir "$KEPLA_PG_DIR/users"
  local attempt started=
  for attempt in 1 2 3 4 5; do
    KEPLA_PG_PORT=$(free_port) || return 1
    if as_owner "$bin/pg_ctl" -D "$KEPLA_PG_DIR/data" -l "$KEPLA_PG_DIR/server.log" -w -o \
      "-p $KEPLA_PG_PORT -k $KEPLA_PG_DIR -c listen_addresses=127.0.0.1 -c fsync=off -c password_encryption=scram-sha-256" \
      start >/dev/null; then
      started=1
      break
    fi
  done
  [[ -n $started ]] || { cat "$KEPLA_PG_DIR/server.log" >&2; return 1; }
  KEPLA_PG_ADMIN_URI="postgresql:///postgres?host=$KEPLA_PG_DIR&port=$KEPLA_PG_PORT&user=system"
  KEPLA_PG_URI_BASE="postgresql://127.0.0.1:$KEPLA_PG_PORT"
  KEPLA_PG_ADMIN_BASE="postgresql://system@${KEPLA_PG_DIR//\//%2F}:$KEPLA_PG_PORT"
  "$bin/psql" -q -X -v ON_ERROR_STOP=1 -d "$KEPLA_PG_ADMIN_URI" \
    -c "CREATE TABLESPACE users LOCATION '$KEPLA_PG_DIR/users'" \
    -c "GRANT CREATE ON TABLESPACE users TO PUBLIC" >/dev/null || return 1
  export KEPLA_PG_BIN KEPLA_PG_DIR KEPLA_PG_PORT KEPLA_PG_ADMIN_URI KEPLA_PG_URI_BASE KEPLA_PG_ADMIN_BASE
}

stop_cluster() {
  [[ -n ${KEPLA_PG_DIR:-} && -d $KEPLA_PG_DIR ]] || return 0
  local bin
  bin=$(pg_bin) || return 0
  as_owner "$bin/pg_ctl" -D "$KEPLA_PG_DIR/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$KEPLA_PG_DIR"
  KEPLA_PG_DIR=
}
