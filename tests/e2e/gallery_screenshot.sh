#!/usr/bin/env bash
# The gallery runs headless for three virtual seconds and saves a screenshot at 2 s: a PNG of
# the full 1080x1920 screen showing a picture (many colours), named by its time, with a log
# line for it. A folder that cannot be made is reported and the run still ends well.
set -euo pipefail
game="$1"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$game" --headless --seconds 3 --screenshot-at 2 --screenshot-dir "$work/shots" \
  --scene Gallery --data-dir "$work/player" --log > "$work/out.txt" 2>&1 || {
  echo "tidyvale exited with $?"; cat "$work/out.txt"; exit 1; }
shot="$work/shots/at_2.00s.png"
test -s "$shot" || { echo "no screenshot at $shot"; ls -la "$work/shots" || true; cat "$work/out.txt"; exit 1; }
grep -q "Screenshot $shot" "$work/out.txt" || { echo "no log line for $shot"; cat "$work/out.txt"; exit 1; }
if grep -q "^error:" "$work/out.txt"; then echo "errors in the log:"; cat "$work/out.txt"; exit 1; fi
python3 "$here/png_check.py" "$shot" 1080 1920 40

touch "$work/not-a-folder"
"$game" --headless --frames 5 --screenshot-at 0 --screenshot-dir "$work/not-a-folder/shots" \
  --scene Gallery --data-dir "$work/player" > "$work/out2.txt" 2>&1 || {
  echo "a bad screenshot folder should not fail the run"; cat "$work/out2.txt"; exit 1; }
grep -q "No screenshots: the folder" "$work/out2.txt" || { echo "bad folder not reported"; cat "$work/out2.txt"; exit 1; }
echo "ok"
