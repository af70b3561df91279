#!/usr/bin/env bash
# The game runs headless for five virtual seconds, exits 0 and leaves its preference
# database in the data folder; a bad command line is refused with exit code 2.
set -euo pipefail
game="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

"$game" --headless --seconds 5 --data-dir "$data/player" > "$data/out.txt" 2>&1 || {
  echo "tidyvale exited with $?"; cat "$data/out.txt"; exit 1; }
test -s "$data/player/prefs.db" || { echo "no prefs.db in the data folder"; exit 1; }
sqlite3 "$data/player/prefs.db" "select count(*) from prefs;" > /dev/null

set +e
"$game" --headless --frames nope > /dev/null 2>&1
code=$?
set -e
[ "$code" -eq 2 ] || { echo "a bad option should exit 2, got $code"; exit 1; }
echo "ok"
