#!/usr/bin/env bash
# A window session recorded with --record replays headless to the same game: the bot plays the
# first launch and the gate's first chore in a real window (SDL's dummy video driver unless a
# display is named), the app is sent to the background and back and warned of low memory
# along the way, and the recording, replayed headless from a fresh data folder as the session
# began, writes the same analytics journal, event for event.
set -euo pipefail
game="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}"

# What the platform does to the app during the session, at game times.
printf '4.0 pause\n4.5 resume\n6.0 low-memory\n' > "$work/platform.txt"
"$game" --autoplay --input "$work/platform.txt" --record "$work/session.txt" --seconds 14 \
  --device 540x960 --data-dir "$work/window" > "$work/window.txt" 2>&1 || {
  echo "the window session failed ($?)"; tail -40 "$work/window.txt"; exit 1; }

recording="$work/session.txt"
for line in ' pause$' ' resume$' ' low-memory$' ' press ' ' move ' ' release '; do
  grep -qE "^[0-9.]+$line" "$recording" || {
    echo "the recording has no '${line//[$^]/}' line"; cat "$recording"; exit 1; }
done
replay=$(sed -n 's/^# Replay: tidyvale //p' "$recording")
[ -n "$replay" ] || { echo "the recording does not say how to replay it"; tail "$recording"; exit 1; }
frames=$(sed -nE 's/.*--frames ([0-9]+).*/\1/p' <<<"$replay")
[ "$frames" = 1260 ] || { echo "the recording ends after frame '$frames', not 1260"; exit 1; }

# The replay command the recording names, with a fresh data folder in place of COPY.
read -r -a args <<<"${replay/COPY/$work/replay}"
"$game" "${args[@]}" > "$work/replay.txt" 2>&1 || {
  echo "the replay failed ($?)"; tail -40 "$work/replay.txt"; exit 1; }

for run in window replay; do
  sqlite3 "$work/$run/analytics.db" \
    "select service, name, parameters from events order by id;" > "$work/$run.events"
done
grep -q '|L1_Mud1_Comp|' "$work/window.events" || {
  echo "the bot finished no chore in the window"; cat "$work/window.events"; exit 1; }
grep -q '|Session_end|' "$work/window.events" || {
  echo "the pause did not reach the game"; cat "$work/window.events"; exit 1; }
diff -u "$work/window.events" "$work/replay.events" || { echo "the journals differ"; exit 1; }
echo "$(wc -l < "$work/window.events") events, the same in the window and in its replay"
