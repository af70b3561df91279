#!/usr/bin/env bash
# The game's loop from level to level: from a fresh data folder the bot plays the twenty
# stages of the house, the bathroom and the living room, takes a free look, an ad-backed look
# or skip on each offer in turn, unlocks the clean list at the living room's end, replays the
# gate from it and plays on in the house level. With the sound switch off a whole level plays
# without a sound heard; the switch survives the restart.
set -euo pipefail
game="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
pref() { sqlite3 "$work/$1/prefs.db" "select value from prefs where key = '$2';"; }
fail() { echo "$1"; [ -n "${2:-}" ] && tail -40 "$2"; exit 1; }

"$game" --headless --autoplay --stop-after-stages 22 --log --data-dir "$work/player" \
  > "$work/loop.txt" 2>&1 || fail "the bot run failed" "$work/loop.txt"
for line in "Level end: level 1 comes next" "Level end: level 2 comes next" \
            "Clean list: replaying level 0, stage 0" "Autoplay: finished stage L2_S04_Wall (20)" \
            "Autoplay: finished stage L0_S02_Fence (22)"; do
  grep -qF "$line" "$work/loop.txt" || fail "no '$line'" "$work/loop.txt"
done
# The order of play: the living room's end comes before the replayed gate, which is prefixed.
grep -q "CleanList_L1_Mud1_Start" "$work/loop.txt" || fail "the replay is not in clean-list mode"
[ "$(pref player LEVEL_INDEX)" = "0" ] || fail "LEVEL_INDEX is '$(pref player LEVEL_INDEX)'"
[ "$(pref player ActivateCleanList)" = "1" ] || fail "the clean list is not unlocked"
[ "$(pref player isCleanListActivated)" = "0" ] || fail "clean-list mode outlived the replay"
events() { sqlite3 "$work/player/analytics.db" "select name from events where service = 'firebase';"; }
# grep reads the whole list (no -q): quitting early would break the pipe under pipefail.
for kind in Show Click Grant Skip; do
  events | grep -E "^L[123]_[A-Za-z]+Rew_${kind}$" > /dev/null || fail "no offer '${kind}' event in analytics.db"
done
looks="$(sqlite3 "$work/player/prefs.db" "select count(*) from prefs where key like 'SAVED_SPRITES_%';")"
[ "$looks" -ge 6 ] || fail "only $looks chosen looks stored"

# Sound off: the bathroom plays through without one sound heard, and a restart keeps it off.
mkdir -p "$work/quiet"
cp "$work/player/prefs.db" "$work/quiet/"
sqlite3 "$work/quiet/prefs.db" "insert or replace into prefs values ('SoundState', 1, 0);
  insert or replace into prefs values ('LEVEL_INDEX', 1, 1); insert or replace into prefs values ('LEVEL_STAGE', 1, 0);"
"$game" --headless --autoplay --stop-after-stages 4 --log --data-dir "$work/quiet" \
  > "$work/quiet.txt" 2>&1 || fail "the quiet run failed" "$work/quiet.txt"
grep -q "Settings: sound off" "$work/quiet.txt" || fail "the stored switch was not applied" "$work/quiet.txt"
grep -q "Level end: level 2 comes next" "$work/quiet.txt" || fail "the bathroom did not end" "$work/quiet.txt"
! grep -q "^Sound: " "$work/quiet.txt" || fail "a sound was heard with the switch off: $(grep -m1 '^Sound: ' "$work/quiet.txt")"
grep -q "^Sound: " "$work/loop.txt" || fail "no sound was heard with the switch on"
[ "$(pref quiet SoundState)" = "0" ] || fail "the sound switch did not survive"
