#!/usr/bin/env bash
# Shared set-up of the run and test commands: makes sure the Debian packages
# KEPLA builds, tests and packages with are installed (dpkg-dev and file for
# the Debian package's Depends, man-db for the manual page's test, pgbouncer
# for the tests through a connection pooler). As root
# it installs what is missing; otherwise it prints the exact apt-get line and
# fails.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsqlite3-dev libncurses-dev libsodium-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libpq-dev postgresql pgbouncer
  tmux
  dpkg-dev file man-db
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  if [[ $(id -u) -eq 0 ]]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "KEPLA needs these Debian packages. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
fi
