# Sourced by the chore issues' e2e scripts. play_stages plays each row of the caller's `stages`
# table on the phone and on the tablet, started from the launch (analytics starts on the splash)
# with the player's store seeded at that stage:
#   'LEVEL STAGE NAME NEXT_LEVEL:NEXT_STAGE EVENT...'
# The bot must finish the stage; the events must be in analytics.db in that order (the first
# time each, unless events_once=1, when each must be there exactly once); and the stored
# level:stage must be NEXT afterwards. The caller may set refused_in_log (a grep pattern besides
# "Failed to load" that fails the run) and define after_stage NAME DEVICE DIR, which returns
# non-zero to fail it. Prints "ok" and returns 0 when every run passed.
source "$(dirname "${BASH_SOURCE[0]}")/seed_stage.sh"

stored_pref() { sqlite3 "$1/prefs.db" "select value from prefs where key = '$2';"; }

play_stages() {
  local failed=0 device row level stage name next events what dir out expected journal got at
  local refused="Failed to load${refused_in_log:+\\|$refused_in_log}"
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
      if grep -q "$refused" "$out"; then
        echo "$what:"; grep "$refused" "$out"; failed=1; continue
      fi
      if ! grep -qxF "Autoplay: finished stage $name (1)" "$out"; then
        echo "$what: the bot did not finish the stage"; tail -40 "$out"; failed=1; continue
      fi
      expected="$(printf '%s\n' $events)"
      journal="$(sqlite3 "$dir/analytics.db" \
        "select name from events where service = 'firebase' order by id;")"
      got="$(grep -F -x -f <(echo "$expected") <<< "$journal" || true)"
      [ "${events_once:-0}" = 1 ] || got="$(awk '!seen[$0]++' <<< "$got")"
      if [ "$got" != "$expected" ]; then
        echo "$what: expected in analytics.db, in order:"; sed 's/^/  /' <<< "$expected"
        echo "found:"; sed 's/^/  /' <<< "$got"; failed=1; continue
      fi
      at="$(stored_pref "$dir" LEVEL_INDEX):$(stored_pref "$dir" LEVEL_STAGE)"
      if [ "$at" != "$next" ]; then
        echo "$what: the stored level:stage is '$at' after the stage, expected $next"; failed=1
        continue
      fi
      if declare -F after_stage > /dev/null && ! after_stage "$name" "$device" "$dir"; then
        failed=1
      fi
    done
  done
  [ "$failed" = 0 ] && echo "ok"
  return "$failed"
}
