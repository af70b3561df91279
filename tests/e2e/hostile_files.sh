#!/usr/bin/env bash
# What a damaged, unreadable or foreign file in the data folder does, as a table. Each case
# starts from a folder where one stage was played (stage 2 is stored), spoils one thing, lets
# the bot play a stage, and checks: the run goes on (exit 0), the log line names the file,
# which stage played, and what became of the file. Only a file that is really damaged (or is
# another program's) is moved aside; a readable one is read; a file the game cannot write
# is kept as it is. Permission cases run as an unprivileged user when run as root, whom file
# modes do not stop.
set -euo pipefail
game="$1"
work="$(mktemp -d)"
trap 'chmod -R u+rwX "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"

as_player=()
if [ "$(id -u)" = 0 ]; then
  if command -v setpriv >/dev/null; then
    as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  else
    echo "note: setpriv is missing; permission cases are skipped"
  fi
fi

"$game" --headless --autoplay --stop-after-stages 1 --data-dir "$work/played" > "$work/played.txt" 2>&1 \
  || { echo "the first run failed"; tail "$work/played.txt"; exit 1; }

deep() { python3 -c "print('{\"max\": ' + '[' * 200000 + ']' * 200000 + '}')"; }
foreign_db() { sqlite3 "$1" "create table notes (id integer primary key, text text); insert into notes (text) values ('mine');"; }

# name | who (me or player) | setup | log must name | stage that plays | check afterwards
run_case() {
  local name="$1" who="$2" setup="$3" said="$4" plays="$5" after="$6"
  local dir="$work/$name"
  cp -a "$work/played" "$dir"
  local runner=()
  if [ "$who" = player ]; then
    [ "$(id -u)" != 0 ] || [ ${#as_player[@]} -gt 0 ] || { echo "skip $name"; return; }
    runner=("${as_player[@]}")
    [ "$(id -u)" != 0 ] || chown -R 65534:65534 "$dir"
  fi
  (cd "$dir" && eval "$setup")
  local status=0
  "${runner[@]}" "$game" --headless --autoplay --stop-after-stages 1 --log --data-dir "$dir" \
    > "$work/$name.txt" 2>&1 || status=$?
  [ "$status" = 0 ] || { echo "$name: exit $status"; tail -20 "$work/$name.txt"; exit 1; }
  grep -E "^(error|warning)" "$work/$name.txt" | grep -F "$said" > /dev/null \
    || { echo "$name: no line naming $said"; grep -E "^(error|warning)" "$work/$name.txt"; exit 1; }
  grep -q "Autoplay: finished stage $plays (1)" "$work/$name.txt" \
    || { echo "$name: expected $plays to play"; grep "finished stage" "$work/$name.txt"; exit 1; }
  (cd "$dir" && eval "$after") || { echo "$name: check failed: $after"; ls -la "$dir"; exit 1; }
  echo "ok: $name"
}

moved() { ls "$1".corrupt-* >/dev/null 2>&1; }
not_moved() { ! ls "$1".corrupt-* >/dev/null 2>&1; }
S1=L0_S01_Gate S2=L0_S02_Fence

run_case damaged-prefs me 'head -c 4096 /dev/urandom > prefs.db; rm -f prefs.db-wal prefs.db-shm' \
  prefs.db "$S1" 'moved prefs.db'
run_case foreign-prefs me 'rm -f prefs.db*; foreign_db prefs.db' prefs.db "$S1" \
  'moved prefs.db && [ "$(sqlite3 prefs.db.corrupt-* "select text from notes")" = mine ]'
run_case dangling-prefs me 'rm -f prefs.db*; ln -s missing/folder/prefs.db prefs.db' prefs.db "$S1" \
  '[ -L prefs.db ] && not_moved prefs.db'
run_case readonly-prefs player 'chmod 444 prefs.db' "prefs.db cannot be written" "$S2" \
  'not_moved prefs.db && [ "$(sqlite3 "file:prefs.db?immutable=1" "select value from prefs where key=\"LEVEL_STAGE\"")" = 1 ]'
run_case unreadable-prefs player 'chmod 000 prefs.db' "prefs.db cannot be written" "$S1" \
  'not_moved prefs.db && [ "$(stat -c %a prefs.db)" = 0 ]'
run_case unwritable-folder player 'chmod 555 .' "prefs.db cannot be written" "$S2" 'not_moved prefs.db'
run_case damaged-journal me 'head -c 4096 /dev/urandom > analytics.db; rm -f analytics.db-*' \
  analytics.db "$S2" 'moved analytics.db'
run_case foreign-journal me 'rm -f analytics.db*; foreign_db analytics.db' analytics.db "$S2" \
  'moved analytics.db && [ "$(sqlite3 analytics.db.corrupt-* "select name from sqlite_master where type=\"table\"")" = notes ]'
run_case readonly-journal player 'chmod 444 analytics.db' analytics.db "$S2" \
  '[ "$(grep -c analytics.db "'"$work"'/readonly-journal.txt")" -le 1 ]'
run_case huge-number-ads me 'echo "{\"max\": {\"loadLatencyMs\": 1e400}}" > ads_sandbox.json' \
  ads_sandbox.json "$S2" true
run_case deep-ads me 'deep > ads_sandbox.json' ads_sandbox.json "$S2" true
run_case huge-number-consent me 'echo "{\"status\": \"Obtained\", \"personalisedAds\": 1e400}" > consent_state.json' \
  consent_state.json "$S2" true
run_case huge-number-remote me 'echo "{\"fetch\": \"success\", \"values\": {\"AdDelay\": 1e400}}" > remote_config.json' \
  remote_config.json "$S2" true
