#!/usr/bin/env bash
# The bot plays the gameplay scene headless: the intro types, the gate is washed, the cards are
# tapped, the stored stage index moves on and the next stage loads behind the fade. A run
# killed at an arbitrary moment resumes, on restart, at the first task of the stage it had
# stored.
set -euo pipefail
game="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
stage_index() { sqlite3 "$work/player/prefs.db" "select value from prefs where key = 'LEVEL_STAGE';"; }

"$game" --headless --autoplay --stop-after-stages 3 --log --data-dir "$work/player" \
  > "$work/first.txt" 2>&1 || { echo "the bot run failed"; cat "$work/first.txt"; exit 1; }
grep -q "Autoplay: finished stage L0_S01_Gate (1)" "$work/first.txt" || { cat "$work/first.txt"; exit 1; }
grep -q "Autoplay: finished stage L0_S03_LawnVehicle (3)" "$work/first.txt" || { cat "$work/first.txt"; exit 1; }
[ "$(stage_index)" = "3" ] || { echo "LEVEL_STAGE is '$(stage_index)', expected 3"; exit 1; }

# The intro typed its message and the HUD and the area were drawn.
"$game" --headless --autoplay --seconds 3 --data-dir "$work/shot" --screenshot-dir "$work/shots" \
  --screenshot-at 2.9 > /dev/null 2>&1
test -s "$work/shots/at_2.90s.png" || { echo "no screenshot of the intro"; exit 1; }

# Kill a bot that would play on forever, then restart it.
set +e
timeout -s KILL 0.7 "$game" --headless --autoplay --data-dir "$work/player" > /dev/null 2>&1
set -e
stored="$(stage_index)"
# The first level's stages, in play order, as the gameplay scene lists them.
mapfile -t names < <(python3 -c '
import json, sys
scene = json.load(open(sys.argv[1]))
level = next(o for o in scene["objects"] if any(c["type"] == "Level" for c in o.get("components", [])))
for name in level["components"][0]["fields"]["_stages"]: print(name.split("/")[-1])
' "$(dirname "$0")/../../assets/scenes/Gameplay.json")
"$game" --headless --autoplay --stop-after-stages 1 --log --data-dir "$work/player" \
  > "$work/second.txt" 2>&1 || { echo "the restarted run failed"; cat "$work/second.txt"; exit 1; }
# Killed right after the last stage stored its successor: the level starts over.
[ "$stored" -lt "${#names[@]}" ] || stored=0
expected="Autoplay: finished stage ${names[$stored]} (1)"
grep -q "$expected" "$work/second.txt" || {
  echo "after the kill LEVEL_STAGE was $stored, but the restart did not play that stage first:";
  cat "$work/second.txt"; exit 1; }
echo "ok"
