#!/usr/bin/env bash
# Every bad value on the command line is refused with a usage line and exit 2, before the game
# starts; SIGTERM and SIGINT end a headless run after its frame, with its stores intact.
set -euo pipefail
game="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/folder"
printf '0.5 tap 540 960\n1.0 drag 1 2 3 4 1e7\n' > "$work/long-drag.txt"

refused() {  # refused WHAT ARGS...: exit 2 and the usage text
  local what="$1"; shift
  local status=0
  timeout 20 "$game" --headless --frames 1 --data-dir "$work/data" "$@" \
    > "$work/out.txt" 2> "$work/err.txt" || status=$?
  if [ "$status" != 2 ] || ! grep -q '^usage: tidyvale' "$work/err.txt"; then
    echo "$what: exit $status, expected 2 with the usage"; cat "$work/err.txt"; exit 1
  fi
}
refused "a scene index beyond any int" --scene 99999999999999999999
refused "a screenshot every nanosecond" --screenshot-every 1e-9 --screenshot-dir "$work/shots"
refused "NaN seconds" --seconds nan
refused "a NaN fill" --ad-fill nan
refused "NaN screenshot times" --screenshot-at 1,nan --screenshot-dir "$work/shots"
refused "a stage count that would wrap" --autoplay --stop-after-stages 4294967296
refused "an endless input" --input /dev/zero
refused "a folder as input" --input "$work/folder"
refused "a missing assets folder" --assets "$work/no-such-folder"
refused "a drag of 1e7 seconds" --input "$work/long-drag.txt"
refused "an unknown device" --device enormous
long="$work/$(python3 -c "print('/'.join(['d' * 50] * 11))")"
refused "a data folder too long a path for the stores" --data-dir "$long"

for signal in TERM INT; do
  data="$work/signal-$signal"
  "$game" --headless --autoplay --seconds 100000 --log --data-dir "$data" > "$work/run.txt" 2>&1 &
  pid=$!
  for _ in $(seq 100); do [ -s "$data/prefs.db" ] && break; sleep 0.1; done
  sleep 1
  kill -s "$signal" "$pid"
  status=0
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then kill -9 "$pid"; echo "SIG$signal did not stop the run"; exit 1; fi
  wait "$pid" || status=$?
  expected=$((128 + $(kill -l "$signal")))
  [ "$status" = "$expected" ] || { echo "SIG$signal: exit $status, expected $expected"; tail "$work/run.txt"; exit 1; }
  grep -q "Stopped by SIG$signal" "$work/run.txt" || { echo "no line for SIG$signal"; tail "$work/run.txt"; exit 1; }
  for db in prefs.db analytics.db; do
    [ "$(sqlite3 "$data/$db" 'pragma integrity_check;')" = ok ] || { echo "$db damaged after SIG$signal"; exit 1; }
  done
done
echo "bad values refused; SIGTERM and SIGINT end the run cleanly"
