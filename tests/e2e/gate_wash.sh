#!/usr/bin/env bash
# The bot washes the gate: the left leaf, the halfway events the chore sends itself, the right
# leaf, the moss on the posts and the crust on the rail, to the end of the stage. Screenshots
# taken before and after the first rub show the left leaf's mud gone. The run starts at the
# gameplay scene, so the screenshot times do not depend on the splash and menu.
set -euo pipefail
game="$1"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$game" --headless --autoplay --stop-after-stages 1 --log --scene 2 --data-dir "$work/player" \
  --screenshot-dir "$work/shots" --screenshot-at 5,8 > "$work/out.txt" 2>&1 || {
  echo "the bot run failed"; cat "$work/out.txt"; exit 1; }
for line in '$$$L1_Mud1_Start' '$$$L1_Mud1_Comp' '$$$L1_Mud2_Start' '$$$L1_GateMoss_Comp' \
            '$$$L1_GateRail_Start' 'Autoplay: finished stage L0_S01_Gate (1)'; do
  grep -qF "$line" "$work/out.txt" || { echo "missing from the log: $line"; cat "$work/out.txt"; exit 1; }
done
# The bot's finger stays down from row to row and through the move to the second leaf; the
# gun goes with it all the way, never stuck behind its lock.
if grep -qF 'DisableMove is' "$work/out.txt"; then
  echo "a locked gun was asked to move:"; grep -cF 'DisableMove is' "$work/out.txt"; exit 1
fi
# The halfway events come in the chore's order: the first leaf done, then the second begun.
grep -F -e '$$$L1_Mud1_Comp' -e '$$$L1_Mud2_Start' "$work/out.txt" | head -2 | tr '\n' ' ' |
  grep -qF '$$$L1_Mud1_Comp $$$L1_Mud2_Start' || { echo "halfway events out of order"; exit 1; }

python3 - "$here" "$work/shots/at_5.00s.png" "$work/shots/at_8.00s.png" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from png_check import read_png

def muddy(path):
    # Mud-brown pixels over the left leaf (screen x 200-640, y 800-1450 of 1080x1920).
    w, h, ch, rows = read_png(path)
    count = 0
    for y in range(800, 1450, 6):
        row = rows[y]
        for x in range(200, 640, 6):
            r, g, b = row[x * ch], row[x * ch + 1], row[x * ch + 2]
            if 70 <= r <= 190 and r - b >= 45 and g < r - 15 and g > b:
                count += 1
    return count

before, after = muddy(sys.argv[2]), muddy(sys.argv[3])
print(f"mud pixels sampled on the left leaf: before {before}, after {after}")
if before < 500 or after * 5 > before:
    sys.exit("the left leaf's mud did not wash off")
PY
echo "ok"
