#!/usr/bin/env bash
# A first launch played by the bot from the splash: the privacy popup is accepted, the consent
# form answered, the menu's play button pressed, and the first stage finished. The analytics
# journal holds the first-launch and privacy events, and the first task's start event when the
# stage names one. Later launches: the app-open ad over the menu at about 5 s; with no ad to be
# had, the menu at 9 s; and a screenshot of the menu with its house and play button.
set -euo pipefail
game="$1"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$game" --headless --autoplay --stop-after-stages 1 --log --data-dir "$work/player" \
  > "$work/out.txt" 2>&1 || { echo "the bot run failed"; cat "$work/out.txt"; exit 1; }
grep -q "Autoplay: finished stage L0_S01_Gate (1)" "$work/out.txt" || { cat "$work/out.txt"; exit 1; }
grep -q "Consent Form Showing" "$work/out.txt" || { echo "the consent form was not answered"; cat "$work/out.txt"; exit 1; }

# When something came, from the bot's log: "Autoplay: scene 1 at 4.01 s".
seconds_of() { sed -n "s/^Autoplay: $2 at \([0-9.]*\) s$/\1/p" "$1" | head -1; }
between() { python3 -c "import sys; sys.exit(not ($2 <= float('$1' or -1) <= $3))"; }
menu_at="$(seconds_of "$work/out.txt" "scene 1")"
between "$menu_at" 3.8 4.6 || { echo "first launch: menu at '$menu_at' s, expected about 4"; exit 1; }
# No full-screen ad before the first stage is played (the praise panel after it may ask for one).
! sed -n '1,/Autoplay: finished stage/p' "$work/out.txt" | grep "test ad at" > /dev/null ||
  { echo "first launch showed a full-screen ad before the first stage"; exit 1; }

db="$work/player/analytics.db"
events() { sqlite3 "$db" "select name from events where service = '$1' order by id;"; }
# Its greps read the whole list (no -q): quitting early would break the pipe under pipefail.
for name in Launch_first_time Privacy_popup_shown Privacy_popup_closed; do
  events firebase | grep -x "$name" > /dev/null || { echo "no firebase event $name"; events firebase; exit 1; }
done
[ "$(events firebase | grep -cx Launch_first_time)" = 1 ] || { echo "Launch_first_time sent twice"; exit 1; }
sqlite3 "$db" "select parameters from events where service = 'appmetrica';" \
  | grep -F '{"Privacy":{"popup":"closed"}}' > /dev/null || { echo "no nested AppMetrica privacy event"; exit 1; }

first_event="$(python3 - "$here/../../assets/stages/L0_S01_Gate.json" <<'PY'
import json, sys
# Stage files may carry whole-line // comments, which the game's loader skips.
text = "".join(l for l in open(sys.argv[1]) if not l.lstrip().startswith("//"))
stage = json.loads(text)
for obj in stage.get("objects", []):
    for comp in obj.get("components", []):
        name = comp.get("fields", {}).get("startedEventString")
        if name:
            print(name)
            sys.exit(0)
PY
)"
if [ -n "$first_event" ]; then
  events firebase | grep -x "$first_event" > /dev/null || { echo "no start event $first_event"; events firebase; exit 1; }
else
  echo "note: the first stage names no task start event"
fi

# The second launch: no popup, no second first-launch event, and still on to the next stage.
"$game" --headless --autoplay --stop-after-stages 1 --log --data-dir "$work/player" \
  > "$work/second.txt" 2>&1 || { echo "the second run failed"; cat "$work/second.txt"; exit 1; }
grep -q "Autoplay: finished stage L0_S02_Fence (1)" "$work/second.txt" || { cat "$work/second.txt"; exit 1; }
[ "$(events firebase | grep -cx Launch_first_time)" = 1 ] || { echo "Launch_first_time sent again"; exit 1; }
[ "$(events firebase | grep -cx Privacy_popup_shown)" = 1 ] || { echo "the popup showed again"; exit 1; }
ad_at="$(seconds_of "$work/second.txt" "app_open test ad")"
menu_at="$(seconds_of "$work/second.txt" "scene 1")"
between "$ad_at" 4.9 6.5 || { echo "second launch: app-open ad at '$ad_at' s, expected about 5"; exit 1; }
between "$menu_at" 4.9 9.1 || { echo "second launch: menu at '$menu_at' s, expected by 9"; exit 1; }
events firebase | grep -x Ads_AppOpen_shown > /dev/null || { echo "no Ads_AppOpen_shown"; exit 1; }

# No ad to be had: the splash gives the app-open ad its chance and shows the menu at 9 s.
# The remote configuration answers this time, and its delay replaces the built-in one.
echo '{ "admob": { "fill": "never" }, "max": { "fill": "never" } }' > "$work/player/ads_sandbox.json"
echo '{ "fetch": "success", "values": { "AdDelay": "45" } }' > "$work/player/remote_config.json"
"$game" --headless --autoplay --stop-after-stages 1 --log --data-dir "$work/player" \
  > "$work/third.txt" 2>&1 || { echo "the third run failed"; cat "$work/third.txt"; exit 1; }
menu_at="$(seconds_of "$work/third.txt" "scene 1")"
between "$menu_at" 8.9 9.3 || { echo "no fill: menu at '$menu_at' s, expected 9"; exit 1; }
! grep -q "test ad at" "$work/third.txt" || { echo "an ad showed with no fill"; exit 1; }
grep -q "Fetch failed for unknown reason" "$work/out.txt" || { echo "offline fetch not reported"; exit 1; }
for line in "Fetch completed successfully!" "ADconfigurationID : 45" "New Ad Delay is45"; do
  grep -qF "$line" "$work/third.txt" || { echo "remote delay: no '$line'"; cat "$work/third.txt"; exit 1; }
done

# The menu as a player who does not tap sees it, once the camera has zoomed in. On the way the
# player switches away from the game and back, which ends the session and starts a new one.
printf '6.0 pause\n6.5 resume\n' > "$work/away.txt"
"$game" --headless --seconds 12 --screenshot-at 11.5 --screenshot-dir "$work/shots" \
  --input "$work/away.txt" --data-dir "$work/player" > "$work/fourth.txt" 2>&1 \
  || { cat "$work/fourth.txt"; exit 1; }
[ "$(events firebase | grep -E '^Session_(end|start)$' | tr '\n' ' ')" = "Session_end Session_start " ] \
  || { echo "no session end and start around the pause"; events firebase | tail; exit 1; }
shot="$work/shots/at_11.50s.png"
python3 "$here/png_check.py" "$shot" 1080 1920 40
python3 "$here/png_probe.py" "$shot" "play button@0.42,0.76=67,196,99" \
  "front door@0.70,0.45=47,59,99" "window glass@0.2,0.42=143,211,244"
echo "ok"
