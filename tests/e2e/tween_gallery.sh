#!/usr/bin/env bash
# The tween gallery plays the game's standard pops, fades and loops: two screenshots a moment
# apart differ, and the scene loads without a single complaint in the log.
set -euo pipefail
game="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$game" --headless --seconds 2 --scene TweenGallery --data-dir "$work/data" \
  --screenshot-dir "$work/shots" --screenshot-at 0.2,1.1 > "$work/log.txt" 2>&1 || {
  echo "tidyvale failed"; cat "$work/log.txt"; exit 1; }
[ ! -s "$work/log.txt" ] || { echo "unexpected log output:"; cat "$work/log.txt"; exit 1; }
test -s "$work/shots/at_0.20s.png" && test -s "$work/shots/at_1.10s.png"
if cmp -s "$work/shots/at_0.20s.png" "$work/shots/at_1.10s.png"; then
  echo "nothing moved between the two screenshots"; exit 1
fi
echo "ok"
