#!/usr/bin/env bash
# Headless runs are reproducible: the bot plays the first launch and two stages twice, once
# free and once pinned to a single CPU (where the service threads and the game fight for one
# core), and both runs record the same analytics events in the same order with the same
# parameters, and the bot's log tells the same story at the same game times.
set -euo pipefail
game="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

run() {  # run NAME [PREFIX...]
  local name="$1"; shift
  "$@" "$game" --headless --autoplay --stop-after-stages 2 --log --data-dir "$work/$name" \
    > "$work/$name.txt" 2>&1 || { echo "the $name run failed"; tail -40 "$work/$name.txt"; exit 1; }
  # Event for event; the rows' wall-clock times differ between runs and are left out.
  sqlite3 "$work/$name/analytics.db" \
    "select service, name, parameters from events order by id;" > "$work/$name.events"
  grep '^Autoplay: ' "$work/$name.txt" > "$work/$name.bot" || true
}

run free
cpu="$(taskset -pc $$ 2>/dev/null | sed 's/.*: //; s/[,-].*//')"
if command -v taskset >/dev/null && [ -n "$cpu" ]; then
  run pinned taskset -c "$cpu"
else
  echo "note: taskset is missing; the second run is not pinned"
  run pinned
fi

[ -s "$work/free.events" ] || { echo "the journal is empty"; exit 1; }
grep -q "finished stage" "$work/free.bot" || { echo "the bot finished no stage"; cat "$work/free.bot"; exit 1; }
diff -u "$work/free.events" "$work/pinned.events" || { echo "the journals differ"; exit 1; }
diff -u "$work/free.bot" "$work/pinned.bot" || { echo "the bot's runs differ"; exit 1; }
echo "$(wc -l < "$work/free.events") events, the same in both runs"
