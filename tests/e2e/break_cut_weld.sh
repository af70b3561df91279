#!/usr/bin/env bash
# The breaking, cutting and welding stages, played by the bot on the phone and the tablet, each
# started from the splash screen with the player's store seeded at that stage: the bot finishes
# the stage, every chore's start and completion events reach analytics.db in the order the
# chores play, and the stored stage moves on to the next one (the wall, the last of its level,
# stores the next level's first stage). A chore that stalls (a shard
# never knocked out, a rail the grinder never cuts, a welder that never reaches its point)
# fails here instead of finishing.
set -euo pipefail
game="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# level  stage  name  next level:stage  events that must reach analytics.db, in order
stages=(
  '0 8 L0_S09_Window     0:9  L1_WindowGlass_Start L1_WindowGlass_Comp L1_WindowMud_Start L1_WindowMud_Comp'
  '0 9 L0_S10_HouseFront 0:10 L1_HouseBars_Start L1_HouseBars_Comp L1_HouseRails_Start L1_HouseRails_Comp L1_HouseWeld_Start L1_HouseWeld_Comp'
  '1 2 L1_S03_Sink       1:3  L2_SinkCut_Start L2_SinkCut_Comp L2_SinkBuff_Start L2_SinkBuff_Comp L2_SinkDrain_Start L2_SinkDrain_Comp'
  '2 3 L2_S04_Wall       0:0  L3_Cobwebs_Start L3_Cobwebs_Comp L3_ShelfBolts_Start L3_ShelfBolts_Comp L3_Bricks_Start L3_Bricks_Comp L3_CleanListSoon_Start L3_CleanListSoon_Comp'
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
    read -r level stage name next events <<< "$row"
    what="$name on the $device"
    dir="$work/$device-$name"
    seed "$dir" "$level" "$stage"
    out="$dir.txt"
    if ! "$game" --headless --autoplay --device "$device" --stop-after-stages 1 --log \
      --data-dir "$dir" > "$out" 2>&1; then
      echo "$what: the bot run failed"; tail -40 "$out"; failed=1; continue
    fi
    if grep -q "Failed to load" "$out"; then
      echo "$what: the stage did not load"; grep "Failed to load" "$out"; failed=1; continue
    fi
    grep -qF "Autoplay: finished stage $name (1)" "$out" || {
      echo "$what: the bot did not finish the stage"; tail -40 "$out"; failed=1; continue; }
    # Each task's events as the game journals them (first time each, in journal order).
    logged="$(sqlite3 "$dir/analytics.db" "select name from events where service = 'firebase' order by id;" |
      grep -x -F -f <(printf '%s\n' $events) | awk '!seen[$0]++')"
    if [ "$logged" != "$(printf '%s\n' $events)" ]; then
      echo "$what: analytics.db should hold, in order:"; printf '  %s\n' $events
      echo "it holds:"; printf '  %s\n' $logged; failed=1; continue
    fi
    stored="$(sqlite3 "$dir/prefs.db" "select value from prefs where key = 'LEVEL_INDEX';"):$(
      sqlite3 "$dir/prefs.db" "select value from prefs where key = 'LEVEL_STAGE';")"
    if [ "$stored" != "$next" ]; then
      echo "$what: the stored level:stage is '$stored' after the stage, expected $next"; failed=1
    fi
  done
done
[ "$failed" = 0 ] && echo "ok"
exit "$failed"
