#!/usr/bin/env bash
# The nature chores, played by the bot on the phone and the tablet, each stage started straight
# at itself: every task's start and completion event reaches analytics.db, the stage finishes,
# and the stored stage moves on to the next one.
set -euo pipefail
game="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# level  stage  name               events that must be stored, in order
stages=(
  '0 4 L0_S05_Pathway L1_PathDust_Start L1_PathDust_Comp L1_PathMud_Start L1_PathMud_Comp L1_PathGrass_Start L1_PathGrass_Comp'
  '0 5 L0_S06_Lawn    L1_LawnBugs_Start L1_LawnBugs_Comp L1_LawnDust_Start L1_LawnDust_Comp L1_LawnMud_Start L1_LawnMud_Comp L1_LawnSoil_Start L1_LawnSoil_Comp'
  '0 7 L0_S08_Shrubs  L1_Insects_Start L1_Insects_Comp L1_ShrubTrim_Start L1_ShrubTrim_Comp'
  '1 1 L1_S02_Commode L2_CommodeLizards_Start L2_CommodeLizards_Comp L2_CommodeWeed_Start L2_CommodeWeed_Comp L2_CommodeTank_Start L2_CommodeTank_Comp'
  '2 0 L2_S01_Fireplace L3_Soot_Start L3_Soot_Comp L3_Fire_Start L3_Fire_Comp'
)

seed() {  # seed DIR LEVEL STAGE: a player who stopped at that stage
  mkdir -p "$1"
  sqlite3 "$1/prefs.db" "
    CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL,
      type INTEGER NOT NULL CHECK (type IN (1, 2, 3)), value) WITHOUT ROWID;
    INSERT OR REPLACE INTO prefs VALUES ('LEVEL_INDEX', 1, $2), ('LEVEL_STAGE', 1, $3);"
}

failed=0
for device in phone tablet; do
  for row in "${stages[@]}"; do
    read -r level stage name events <<< "$row"
    dir="$work/$device-$name"
    seed "$dir" "$level" "$stage"
    out="$dir.txt"
    # From the launch, as a player comes back: analytics starts on the splash.
    if ! "$game" --headless --autoplay --stop-after-stages 1 --log --device "$device" \
      --data-dir "$dir" > "$out" 2>&1; then
      echo "$name on the $device: the bot run failed"; tail -40 "$out"; failed=1; continue
    fi
    if grep -q "Failed to load" "$out"; then
      echo "$name on the $device: the stage did not load"; tail -40 "$out"; failed=1; continue
    fi
    # Firebase's copy of each event, first time each, in the order they were stored.
    stored="$(sqlite3 "$dir/analytics.db" "select name from events where service = 'firebase' order by id;" \
      | awk '!seen[$0]++' | grep -F -x -f <(printf '%s\n' $events) || true)"
    if [ "$stored" != "$(printf '%s\n' $events)" ]; then
      echo "$name on the $device: expected in analytics.db, in order:"; printf '  %s\n' $events
      echo "stored:"; printf '  %s\n' $stored; failed=1; continue
    fi
    if ! grep -q -x "Autoplay: finished stage $name (1)" "$out"; then
      echo "$name on the $device: the bot did not finish it"; tail -40 "$out"; failed=1; continue
    fi
    next="$(sqlite3 "$dir/prefs.db" "select value from prefs where key = 'LEVEL_STAGE';")"
    if [ "$next" != "$((stage + 1))" ]; then
      echo "$name on the $device: LEVEL_STAGE is '$next' after the stage, expected $((stage + 1))"
      failed=1
    fi
  done
done
[ "$failed" = 0 ] && echo "ok"
exit "$failed"
