#!/usr/bin/env bash
# A first launch played by the bot from the splash: the privacy popup is accepted, the consent
# form answered, the menu's play button pressed, and the first stage finished. The analytics
# journal holds the first-launch and privacy events, and the first task's start event when the
# stage names one.
set -euo pipefail
game="$1"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$game" --headless --autoplay --stop-after-stages 1 --log --data-dir "$work/player" \
  > "$work/out.txt" 2>&1 || { echo "the bot run failed"; cat "$work/out.txt"; exit 1; }
grep -q "Autoplay: finished stage L0_S01_Gate (1)" "$work/out.txt" || { cat "$work/out.txt"; exit 1; }
grep -q "Consent Form Showing" "$work/out.txt" || { echo "the consent form was not answered"; cat "$work/out.txt"; exit 1; }

db="$work/player/analytics.db"
events() { sqlite3 "$db" "select name from events where service = '$1' order by id;"; }
for name in Launch_first_time Privacy_popup_shown Privacy_popup_closed; do
  events firebase | grep -qx "$name" || { echo "no firebase event $name"; events firebase; exit 1; }
done
[ "$(events firebase | grep -cx Launch_first_time)" = 1 ] || { echo "Launch_first_time sent twice"; exit 1; }
sqlite3 "$db" "select parameters from events where service = 'appmetrica';" \
  | grep -qF '{"Privacy":{"popup":"closed"}}' || { echo "no nested AppMetrica privacy event"; exit 1; }

first_event="$(python3 - "$here/../../assets/stages/L0_S01_Gate.json" <<'PY'
import json, sys
stage = json.load(open(sys.argv[1]))
for obj in stage.get("objects", []):
    for comp in obj.get("components", []):
        name = comp.get("fields", {}).get("startedEventString")
        if name:
            print(name)
            sys.exit(0)
PY
)"
if [ -n "$first_event" ]; then
  events firebase | grep -qx "$first_event" || { echo "no start event $first_event"; events firebase; exit 1; }
else
  echo "note: the first stage names no task start event"
fi

# The second launch: no popup, no second first-launch event, and still on to the next stage.
"$game" --headless --autoplay --stop-after-stages 1 --log --data-dir "$work/player" \
  > "$work/second.txt" 2>&1 || { echo "the second run failed"; cat "$work/second.txt"; exit 1; }
grep -q "Autoplay: finished stage L0_S02_Fence (1)" "$work/second.txt" || { cat "$work/second.txt"; exit 1; }
[ "$(events firebase | grep -cx Launch_first_time)" = 1 ] || { echo "Launch_first_time sent again"; exit 1; }
[ "$(events firebase | grep -cx Privacy_popup_shown)" = 1 ] || { echo "the popup showed again"; exit 1; }
echo "ok"
