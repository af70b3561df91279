#!/usr/bin/env bash
# The brushing, buffing, spraying and paint stages, played by the bot on the phone and on the
# tablet, each started straight at its stage: the stage finishes, each of its tasks sends its
# start and its completion event (in analytics.db, in the order played), and the stored stage
# moves on to the next one. A layer that never comes clean or a tap target out of reach
# stalls the bot here instead.
set -euo pipefail
game="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# level  stage  name             the tasks' event names (Name_Start ... Name_Comp), in order
stages=(
  '0 2 L0_S03_LawnVehicle L1_CarMud L1_CarBuff L1_CarParts L1_CarPaint'
  '1 0 L1_S01_BathTub   L2_TubLitter L2_TubMud L2_TubScrub L2_TubBuff'
  '0 3 L0_S04_TableChair L1_SeatSoap L1_SeatScrub L1_SeatBuff L1_TableItems'
  '2 1 L2_S02_Sofa      L3_SofaLint L3_SofaSew L3_SofaScrub'
  '0 11 L0_S12_SideWall L1_WallMud L1_WallGrind L1_WallPaint'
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
    read -r level stage name tasks <<< "$row"
    dir="$work/$device/$name"
    seed "$dir" "$level" "$stage"
    out="$dir/out.txt"
    if ! "$game" --headless --autoplay --device "$device" --stop-after-stages 1 --log \
      --data-dir "$dir" > "$out" 2>&1; then
      echo "$name on the $device: the bot run failed"; tail -40 "$out"; failed=1; continue
    fi
    if grep -q "Failed to load" "$out" || ! grep -qx "Autoplay: finished stage $name (1)" "$out"; then
      echo "$name on the $device: the stage did not load or finish"; tail -40 "$out"; failed=1; continue
    fi
    # Each task's start and completion, in the order played (a repeat of one is let pass).
    expected=()
    for t in $tasks; do expected+=("${t}_Start" "${t}_Comp"); done
    logged="$(sqlite3 "$dir/analytics.db" "select name from events where service = 'firebase' order by id;" \
      | grep -F -x -f <(printf '%s\n' "${expected[@]}") | awk '!seen[$0]++')"
    if [ "$logged" != "$(printf '%s\n' "${expected[@]}")" ]; then
      echo "$name on the $device: expected these events, in order:"; printf '  %s\n' "${expected[@]}"
      echo "analytics.db has:"; printf '%s\n' "$logged" | sed 's/^/  /'; failed=1; continue
    fi
    # The next stage of the level, or after its last (the side wall) the next level's first.
    want="$level $((stage + 1))"
    [ "$name" = L0_S12_SideWall ] && want="1 0"
    next="$(sqlite3 "$dir/prefs.db" "select group_concat(value, ' ') from (select value from prefs
      where key in ('LEVEL_INDEX', 'LEVEL_STAGE') order by key);")"
    if [ "$next" != "$want" ]; then
      echo "$name on the $device: LEVEL_INDEX and LEVEL_STAGE are '$next' after the stage, expected '$want'"
      failed=1
    fi
  done
done
[ "$failed" = 0 ] && echo "ok"
exit "$failed"
