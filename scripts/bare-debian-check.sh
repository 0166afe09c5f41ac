#!/usr/bin/env bash
# Tries the README's two commands as a new user would on a bare Debian 12:
# makes a minimal bookworm root (debootstrap --variant=minbase) in a
# temporary directory, puts a clean clone of this repository's HEAD in it,
# and runs there, as root with no standard input,
#   1. scripts/test.sh to the end, and
#   2. scripts/run.sh (in a fresh root) until the logon box shows,
# printing the last lines each one wrote. Needs root, debootstrap and tmux
# on this machine and Debian's archive in reach. The roots are unmounted and
# removed however the run ends. Exits non-zero when either command fails.
#
# Usage: scripts/bare-debian-check.sh [MIRROR]   (default deb.debian.org)
set -euo pipefail
cd "$(dirname "$0")/.."
[[ $(id -u) -eq 0 ]] || { echo "bare-debian-check: run as root" >&2; exit 1; }
mirror=${1:-http://deb.debian.org/debian}
repo=$PWD
work=$(mktemp -d -t kepla-bare-XXXXXX)
session=kepla-bare-$$

cleanup() {
  tmux kill-session -t "$session" 2>/dev/null || true
  local root
  for root in "$work"/test "$work"/run; do
    [[ -d $root ]] || continue
    umount -R "$root/dev" "$root/sys" "$root/proc" 2>/dev/null || true
  done
  # Only what was unmounted is removed: rm never follows into a mount.
  if ! mount | grep -q "$work"; then rm -rf "$work"; fi
}
trap cleanup EXIT
trap "exit 130" INT TERM

debootstrap --variant=minbase bookworm "$work/base" "$mirror" >"$work/debootstrap.log" 2>&1 ||
  { tail -n 20 "$work/debootstrap.log" >&2; exit 1; }

# A fresh copy of the bare root with the clone at /kepla and the kernel's
# file systems mounted.
fresh_root() {
  local root=$work/$1
  cp -a "$work/base" "$root"
  git clone -q "$repo" "$root/kepla"
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  mount --rbind /sys "$root/sys"
}

in_root() {
  local root=$work/$1
  shift
  chroot "$root" /usr/bin/env -i HOME=/root TERM=xterm-256color LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin /bin/bash -c "cd /kepla && $*"
}

status=0
fresh_root test
if in_root test scripts/test.sh </dev/null >"$work/test.log" 2>&1; then
  echo "scripts/test.sh: passed; its last lines:"
else
  echo "scripts/test.sh: FAILED; its last lines:"
  status=1
fi
tail -n 8 "$work/test.log"

fresh_root run
tmux -f /dev/null new-session -d -s "$session" -x 80 -y 25 \
  "chroot $work/run /usr/bin/env -i HOME=/root TERM=xterm-256color LANG=C.UTF-8 \
   PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
   /bin/bash -c 'cd /kepla && scripts/run.sh; sleep 600'"
shown=
for ((i = 0; i < 600; ++i)); do
  if tmux capture-pane -p -t "$session" | grep -q LOGIN; then
    shown=1
    break
  fi
  sleep 1
done
if [[ -n $shown ]]; then
  echo "scripts/run.sh: the logon box is shown:"
  tmux capture-pane -p -t "$session" | grep -v '^ *$'
else
  echo "scripts/run.sh: FAILED, no logon box; its terminal shows:"
  tmux capture-pane -p -t "$session" | grep -v '^ *$' | tail -n 12
  status=1
fi
exit $status
