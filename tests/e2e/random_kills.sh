#!/usr/bin/env bash
# The bot is killed (SIGKILL) at random moments, again and again, in one data folder: after
# every kill both stores pass SQLite's integrity check and the stored level and stage never
# move backwards (but for the start over after a level's last stage); at the end a run plays
# on from where the kills left it. Each run plays at most one stage, so a start over is seen
# as one.
#   TIDYVALE_KILLS=N   how many kills (default 12, a few seconds; use 300 or more for a soak)
set -euo pipefail
game="$1"
kills="${TIDYVALE_KILLS:-12}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
data="$work/player"
RANDOM=$$
here="$(cd "$(dirname "$0")" && pwd)"
# Stages per level, from the gameplay scene's lists: after the last one the level starts over.
stages_in_level() {
  grep -o "\"stages/L$1_[^\"]*\"" "$here/../../assets/scenes/Gameplay.json" | sort -u | wc -l
}

progress() {  # level*1000 + stage, 0 before anything is stored
  [ -e "$data/prefs.db" ] || { echo 0; return; }
  # A run killed between making the file and making its table leaves an empty store.
  [ "$(sqlite3 "$data/prefs.db" "select count(*) from sqlite_master where name = 'prefs';")" = 1 ] \
    || { echo 0; return; }
  sqlite3 "$data/prefs.db" "select coalesce(max(case when key='LEVEL_INDEX' then value end), 0) * 1000
                               + coalesce(max(case when key='LEVEL_STAGE' then value end), 0) from prefs;"
}

last=0
for round in $(seq "$kills"); do
  "$game" --headless --autoplay --stop-after-stages 1 --log --data-dir "$data" > "$work/run.txt" 2>&1 &
  pid=$!
  # Anywhere from the splash to the middle of a stage; real time, so each run dies elsewhere.
  sleep "$(printf '0.%03d' $((RANDOM % 1000)))"
  sleep "$((RANDOM % 2))"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  for db in prefs.db analytics.db; do
    [ ! -e "$data/$db" ] || [ "$(sqlite3 "$data/$db" 'pragma integrity_check;')" = ok ] \
      || { echo "round $round: $db damaged"; exit 1; }
  done
  now="$(progress)"
  level=$((last / 1000))
  restarted=$(( now % 1000 == 0 && now / 1000 >= level && last % 1000 >= $(stages_in_level "$level") - 1 ))
  [ "$now" -ge "$last" ] || [ "$restarted" = 1 ] \
    || { echo "round $round: the stored progress went back from $last to $now"; grep -E "^(error|warning)|finished stage|Stored" "$work/run.txt" | tail; exit 1; }
  last="$now"
done

"$game" --headless --autoplay --stop-after-stages 1 --log --data-dir "$data" > "$work/last.txt" 2>&1 \
  || { echo "the run after the kills failed"; tail -30 "$work/last.txt"; exit 1; }
[ "$(progress)" != "$last" ] || { echo "the run after the kills did not move on from $last"; exit 1; }
echo "$kills kills: stores intact, progress never went back (last stored $last, now $(progress))"
