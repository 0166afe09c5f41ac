#!/usr/bin/env bash
# Tests of scripts/check_layers.sh: each case makes a source tree of one file
# with one include and checks that the layer check accepts it or refuses it
# with the message that names the fault.
set -euo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check_layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# expected outcome | file under src/ | its include line | part of the message
readonly cases='
ok      | tables/a.cpp          | #include "browse/row_browser.h"      |
ok      | tables/a.cpp          | #include "lists/list_query.h"        |
ok      | tables/a.cpp          | #include "tables/b.h"                |
ok      | users/a.cpp           | #include "tables/table_create.h"     |
ok      | screen/terminal/t.cpp | #include <curses.h>                  |
ok      | screen/terminal/t.cpp | #include "screen/screen.h"           |
ok      | engine/client/c.cpp   | #include "access/oracle.h"           |
ok      | engine/connect/c.cpp  | #include "engine/sqlite/setup.h"     |
ok      | engine/sqlite/s.cpp   | #include "engine/dialect/tokenizer.h" |
ok      | access/a.cpp          | #include "access/oracle.h"           |
ok      | main.cpp              | #include "shell/ora_dbu.h"           |
refused | tables/a.cpp          | #include "shell/main_menu.h"         | tables may not include shell/main_menu.h
refused | tables/a.cpp          | #include "../shell/main_menu.h"      | tables may not include shell/main_menu.h
refused | frame/a.cpp           | #include "lists/list_window.h"       | frame may not include lists/list_window.h
refused | views/a.cpp           | #include "users/user_list.h"         | views may not include users/user_list.h
refused | tables/a.cpp          | #include "browse/list_query.h"       | browse/list_query.h is not one of the headers browse offers
refused | tables/a.cpp          | #include "access/oracle.h"           | tables may not include access/oracle.h
refused | engine/errors.cpp     | #include "engine/sqlite/setup.h"     | engine may not include engine/sqlite/setup.h
refused | engine/dialect/d.cpp  | #include "engine/sqlite/session.h"   | engine/dialect may not include engine/sqlite/session.h
refused | engine/sqlite/s.cpp   | #include "engine/connect/c.h"        | engine/sqlite may not include engine/connect/c.h
refused | engine/client/c.cpp   | #include "access/logon.h"            | engine/client may not include access/logon.h
refused | tables/a.cpp          | #include <sqlite3.h>                 | tables may not use the library header <sqlite3.h>
refused | tables/a.cpp          | #include "../../outside.h"          | outside src/
refused | tables/a.cpp          | #include "support/scenario.h"       | of a folder with no row
refused | newfolder/a.cpp       | #include "value/value.h"            | folder newfolder has no row
'

failures=0
n=0
while IFS='|' read -r expect file include message; do
  expect=$(echo $expect)
  [[ -z "$expect" ]] && continue
  file=$(echo $file)
  include=$(echo "$include" | sed 's/^ *//; s/ *$//')
  message=$(echo "$message" | sed 's/^ *//; s/ *$//')
  n=$((n + 1))
  tree="$work/case$n/src"
  mkdir -p "$tree/$(dirname "$file")"
  printf '%s\n' "$include" >"$tree/$file"
  # A relative include names a file that exists next to the including one,
  # as it would in a real tree.
  if [[ "$include" =~ \"(\.\./[^\"]+)\" ]]; then
    mkdir -p "$(dirname "$tree/$(dirname "$file")/${BASH_REMATCH[1]}")"
    touch "$tree/$(dirname "$file")/${BASH_REMATCH[1]}"
  fi
  status=0
  output=$("$check" "$tree" 2>&1) || status=$?
  case "$expect" in
    ok) [[ $status -eq 0 ]] || { echo "FAIL: $file with $include refused: $output"; failures=$((failures + 1)); } ;;
    refused)
      if [[ $status -eq 0 || "$output" != *"$message"* ]]; then
        echo "FAIL: $file with $include: expected refusal saying \"$message\", got ($status): $output"
        failures=$((failures + 1))
      fi
      ;;
  esac
done <<<"$cases"

echo "$n cases, $failures failed"
((failures == 0))
