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
# start_standby (after start_cluster) adds a hot standby of it, streaming
# from it, on a loopback port of its own: KEPLA_PG_STANDBY_BASE, read as
# KEPLA_TEST_POSTGRES_STANDBY. start_pooler adds a PgBouncer in front of it
# in transaction pooling mode (SCRAM, the roles' own passwords):
# KEPLA_PG_POOLER_BASE, read as KEPLA_TEST_POSTGRES_POOLER; its database
# kepla_test_session is the tests' kepla_test in session pooling mode.
# stop_cluster stops and removes all of them. Callers trap stop_cluster so that it runs however they end.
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
  as_owner sh -c "printf '%s\n' 'local all system trust' 'local replication system trust' 'local all all scram-sha-256' \
    'host all all 127.0.0.1/32 scram-sha-256' 'host all all ::1/128 scram-sha-256' \
    > '$KEPLA_PG_DIR/data/pg_hba.conf'"
  as_owner mkdir "$KEPLA_PG_DIR/users"
  KEPLA_PG_PORT=$(start_server "$KEPLA_PG_DIR/data" "$KEPLA_PG_DIR/server.log" \
    "-c password_encryption=scram-sha-256") || return 1
  KEPLA_PG_ADMIN_URI="postgresql:///postgres?host=$KEPLA_PG_DIR&port=$KEPLA_PG_PORT&user=system"
  KEPLA_PG_URI_BASE="postgresql://127.0.0.1:$KEPLA_PG_PORT"
  KEPLA_PG_ADMIN_BASE="postgresql://system@${KEPLA_PG_DIR//\//%2F}:$KEPLA_PG_PORT"
  "$bin/psql" -q -X -v ON_ERROR_STOP=1 -d "$KEPLA_PG_ADMIN_URI" \
    -c "CREATE TABLESPACE users LOCATION '$KEPLA_PG_DIR/users'" \
    -c "GRANT CREATE ON TABLESPACE users TO PUBLIC" >/dev/null || return 1
  export KEPLA_PG_BIN KEPLA_PG_DIR KEPLA_PG_PORT KEPLA_PG_ADMIN_URI KEPLA_PG_URI_BASE KEPLA_PG_ADMIN_BASE
}

# Starts a server on the data directory $1 with the log $2 and the extra
# options $3 on a free loopback port, trying another port should one be
# taken meanwhile; prints the port.
start_server() {
  local attempt port
  for attempt in 1 2 3 4 5; do
    port=$(free_port) || return 1
    if as_owner "$KEPLA_PG_BIN/pg_ctl" -D "$1" -l "$2" -w -o \
      "-p $port -k $KEPLA_PG_DIR -c listen_addresses=127.0.0.1 -c fsync=off $3" start >/dev/null; then
      echo "$port"
      return 0
    fi
  done
  cat "$2" >&2
  return 1
}

start_standby() {
  local dir=$KEPLA_PG_DIR/standby
  as_owner mkdir "$KEPLA_PG_DIR/standby-users"
  # A replication slot keeps on the cluster the WAL the standby has not
  # read yet, however far the tests make it run ahead.
  as_owner "$KEPLA_PG_BIN/pg_basebackup" -h "$KEPLA_PG_DIR" -p "$KEPLA_PG_PORT" -U system -D "$dir" -R -X stream -C -S kepla_standby \
    --tablespace-mapping="$KEPLA_PG_DIR/users=$KEPLA_PG_DIR/standby-users" >"$KEPLA_PG_DIR/basebackup.log" 2>&1 ||
    { cat "$KEPLA_PG_DIR/basebackup.log" >&2; return 1; }
  KEPLA_PG_STANDBY_PORT=$(start_server "$dir" "$KEPLA_PG_DIR/standby.log" "-c hot_standby=on") || return 1
  KEPLA_PG_STANDBY_BASE="postgresql://127.0.0.1:$KEPLA_PG_STANDBY_PORT"
  export KEPLA_PG_STANDBY_PORT KEPLA_PG_STANDBY_BASE
}

# PgBouncer finds each role's SCRAM secret with its query, run as the
# trusted administrator, and authenticates to the server with it.
start_pooler() {
  local dir=$KEPLA_PG_DIR/pooler attempt wait
  as_owner mkdir "$dir"
  # PgBouncer cannot look up the role it looks up with: the administrator
  # is listed with the demo's password (SYSTEM/MANAGER, which the tests and
  # the demo set), every other role is looked up.
  as_owner sh -c "printf '%s\n' '\"system\" \"MANAGER\"' > '$dir/userlist.txt'"
  for attempt in 1 2 3 4 5; do
    KEPLA_PG_POOLER_PORT=$(free_port) || return 1
    printf '%s\n' '[databases]' \
      "kepla_test_session = host=$KEPLA_PG_DIR port=$KEPLA_PG_PORT dbname=kepla_test pool_mode=session" \
      "* = host=$KEPLA_PG_DIR port=$KEPLA_PG_PORT" '[pgbouncer]' \
      'listen_addr = 127.0.0.1' "listen_port = $KEPLA_PG_POOLER_PORT" 'unix_socket_dir =' \
      'auth_type = scram-sha-256' "auth_file = $dir/userlist.txt" 'auth_user = system' \
      'auth_query = SELECT usename, passwd FROM pg_catalog.pg_shadow WHERE usename = $1' \
      'pool_mode = transaction' 'max_client_conn = 200' 'default_pool_size = 20' \
      "logfile = $dir/pgbouncer.log" "pidfile = $dir/pgbouncer.pid" |
      as_owner sh -c "cat > '$dir/pgbouncer.ini'"
    if as_owner pgbouncer -q -d "$dir/pgbouncer.ini"; then
      for wait in $(seq 50); do
        if (exec 3<>"/dev/tcp/127.0.0.1/$KEPLA_PG_POOLER_PORT") 2>/dev/null; then
          KEPLA_PG_POOLER_BASE="postgresql://127.0.0.1:$KEPLA_PG_POOLER_PORT"
          export KEPLA_PG_POOLER_PORT KEPLA_PG_POOLER_BASE
          return 0
        fi
        sleep 0.1
      done
      kill "$(cat "$dir/pgbouncer.pid" 2>/dev/null)" 2>/dev/null || true
    fi
  done
  cat "$dir/pgbouncer.log" >&2
  return 1
}

stop_cluster() {
  [[ -n ${KEPLA_PG_DIR:-} && -d $KEPLA_PG_DIR ]] || return 0
  local bin
  bin=$(pg_bin) || return 0
  [[ -f $KEPLA_PG_DIR/pooler/pgbouncer.pid ]] && kill "$(cat "$KEPLA_PG_DIR/pooler/pgbouncer.pid")" 2>/dev/null
  [[ -d $KEPLA_PG_DIR/standby ]] &&
    as_owner "$bin/pg_ctl" -D "$KEPLA_PG_DIR/standby" -m immediate -w stop >/dev/null 2>&1
  as_owner "$bin/pg_ctl" -D "$KEPLA_PG_DIR/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$KEPLA_PG_DIR"
  KEPLA_PG_DIR=
}
