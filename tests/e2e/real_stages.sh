#!/usr/bin/env bash
# The bot plays each stage that holds real chores, started straight at that stage: every
# chore's start event (and the completion events the chores report themselves) shows in the
# log, the stage finishes, and the stored stage moves on to the next one. A stage whose dirt
# never comes clean stalls here instead of finishing.
set -euo pipefail
game="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# level  stage  name               events that must be logged, in order
stages=(
  '1 0 L1_S01_BathTub   L2_TubMud_Start'
  '0 4 L0_S05_Pathway   L1_PathDust_Start L1_PathDust_Comp L1_PathMud_Start'
  '0 8 L0_S09_Window    L1_WindowMud_Start'
  '2 0 L2_S01_Fireplace L3_Soot_Start'
)

source "$(dirname "$0")/lib/seed_stage.sh"

failed=0
for row in "${stages[@]}"; do
  read -r level stage name events <<< "$row"
  dir="$work/$name"
  seed "$dir" "$level" "$stage"
  out="$work/$name.txt"
  if ! "$game" --headless --autoplay --scene 2 --stop-after-stages 1 --log --data-dir "$dir" \
    > "$out" 2>&1; then
    echo "$name: the bot run failed"; cat "$out"; failed=1; continue
  fi
  if grep -q "Failed to load" "$out"; then
    echo "$name: the stage did not load"; cat "$out"; failed=1; continue
  fi
  # The events in the order the chores raise them, then the stage's end.
  expected=()
  for e in $events; do expected+=("\$\$\$$e"); done
  expected+=("Autoplay: finished stage $name (1)")
  logged="$(grep -F -x -f <(printf '%s\n' "${expected[@]}") "$out" | awk '!seen[$0]++')"
  if [ "$logged" != "$(printf '%s\n' "${expected[@]}")" ]; then
    echo "$name: expected, in order:"; printf '  %s\n' "${expected[@]}"
    echo "log:"; cat "$out"; failed=1; continue
  fi
  next="$(sqlite3 "$dir/prefs.db" "select value from prefs where key = 'LEVEL_STAGE';")"
  if [ "$next" != "$((stage + 1))" ]; then
    echo "$name: LEVEL_STAGE is '$next' after the stage, expected $((stage + 1))"; failed=1
  fi
done
[ "$failed" = 0 ] && echo "ok"
exit "$failed"
