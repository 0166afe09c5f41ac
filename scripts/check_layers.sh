#!/usr/bin/env bash
# The layer check: fails on any #include under src/ that its folder may not
# use. Each folder of src/ is one layer; the table below says which folders
# each one may include besides itself. Run by CTest (the test "layers"), so
# the test command fails on a wrong include even where the build accepts it
# (every target puts all of src/ on the include path).
#
# Usage: scripts/check_layers.sh [SOURCE_DIR]   (default: the project's src/)
# Prints one line per wrong include (file:line: what is wrong) and exits 1
# when there is any, 0 otherwise. Reads only; changes nothing.
#
# What it checks:
#   1. Every file under SOURCE_DIR lies in a folder of the table (main.cpp,
#      in SOURCE_DIR itself, is ".").
#   2. Every #include "..." names a file of a folder of the table (resolved
#      as the compiler does: next to the including file first, then from
#      SOURCE_DIR) and that folder is the including file's own or one it may
#      include. A sub-folder without a row of its own belongs to its parent
#      (screen/terminal is screen); engine/'s sub-folders have rows of their
#      own, so engine/ means the files in engine/ itself.
#   3. A folder of the third table is included from other folders only
#      for the headers that table names (browse/ is the row browser and the
#      index viewer, not a home for what the screens share).
#   4. Every #include <...> of a platform library in the second table comes
#      from a folder that may use that library.
#   5. The table itself runs one way: a row names only folders of rows above
#      it, so no include can run back up a floor and none can form a circle.
set -euo pipefail

# Folder, then the folders it may include; lowest first.
# access/oracle.h is the client-library interface: a row of its own, so that
# only the access layer (which calls it) and engine/client (which implements
# it) reach it.
readonly layers='
value
screen           value
engine
engine/dialect   engine
engine/sqlite    engine engine/dialect
engine/postgres  engine engine/dialect
engine/connect   engine engine/sqlite engine/postgres
access/oracle.h
engine/client    engine access/oracle.h
access           value access/oracle.h
convert          value access
frame            value screen access convert
lists            value screen access convert frame
browse           value screen access convert frame lists
tables           value screen access convert frame lists browse
users            value screen access convert frame lists browse tables
views            value screen access convert frame lists browse tables
catalog          value screen access convert frame lists
sql              value screen access convert frame lists
synonyms         value screen access convert frame lists browse tables
spaces           value screen access convert frame lists browse tables
shell            value screen access convert frame lists browse tables users views catalog sql synonyms spaces
.                value screen shell
'

# Folder, then the only headers of it that other folders may include.
readonly exports='
browse           row_browser.h index_viewer.h
'

# Header of a platform library, then the folders that may include it.
readonly libraries='
sqlite3.h        engine/sqlite
sodium.h         engine/sqlite
libpq-fe.h       engine/postgres
curses.h         screen
ncurses.h        screen
term.h           screen
'

src=${1:-"$(cd "$(dirname "$0")/.." && pwd)/src"}
src=${src%/}

declare -A may_include=()   # "folder" -> " allowed folders "
declare -A may_use=()       # "library header" -> " folders "
declare -A exported=()      # "folder" -> " headers others may include "
failures=0

fail() {
  echo "$1"
  failures=$((failures + 1))
}

while read -r folder allowed; do
  [[ -z "$folder" ]] && continue
  for below in $allowed; do
    [[ -n "${may_include[$below]+set}" ]] ||
      fail "scripts/check_layers.sh: $folder may include $below, which is not a row above it"
  done
  may_include[$folder]=" $allowed "
done <<<"$layers"

while read -r folder headers; do
  [[ -z "$folder" ]] && continue
  exported[$folder]=" $headers "
done <<<"$exports"

while read -r header folders; do
  [[ -z "$header" ]] && continue
  may_use[$header]=" $folders "
done <<<"$libraries"

# The folder of the table that the file at path (relative to src) lies in,
# or nothing when it lies in none.
folder_of() {
  local path=$1
  if [[ -n "${may_include[$path]+set}" ]]; then
    echo "$path"
    return
  fi
  if [[ "$path" != */* ]]; then
    echo .
    return
  fi
  local dir=${path%/*}
  while :; do
    if [[ -n "${may_include[$dir]+set}" ]]; then
      echo "$dir"
      return
    fi
    [[ "$dir" == */* ]] || return 0
    dir=${dir%/*}
  done
}

while IFS= read -r file; do
  rel=${file#"$src"/}
  here=$(folder_of "$rel")
  if [[ -z "$here" ]]; then
    fail "src/$rel: folder ${rel%/*} has no row in scripts/check_layers.sh"
    continue
  fi
  dir=.
  [[ "$rel" == */* ]] && dir=${rel%/*}
  while IFS=: read -r line text; do
    if [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      target=${BASH_REMATCH[1]}
      if [[ -e "$src/$dir/$target" || "$target" == *./* ]]; then
        [[ -e "$src/$dir/$target" ]] && target="$dir/$target"
        target=$(realpath -m --relative-to="$src" "$src/$target")
      fi
      if [[ "$target" == ../* ]]; then
        fail "src/$rel:$line: includes $target, outside src/"
        continue
      fi
      there=$(folder_of "$target")
      if [[ -z "$there" ]]; then
        fail "src/$rel:$line: includes $target, of a folder with no row in scripts/check_layers.sh"
      elif [[ "$there" != "$here" && "${may_include[$here]}" != *" $there "* ]]; then
        fail "src/$rel:$line: $here may not include $target"
      elif [[ "$there" != "$here" && -n "${exported[$there]+set}" &&
              "${exported[$there]}" != *" ${target#"$there"/} "* ]]; then
        fail "src/$rel:$line: $target is not one of the headers $there offers to other folders"
      fi
    elif [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
      header=${BASH_REMATCH[1]}
      if [[ -n "${may_use[$header]+set}" && "${may_use[$header]}" != *" $here "* ]]; then
        fail "src/$rel:$line: $here may not use the library header <$header>"
      fi
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

if ((failures > 0)); then
  echo "$failures include(s) break the layers; the table is in scripts/check_layers.sh"
  exit 1
fi
