#!/usr/bin/env bash
# The game in a real window on a virtual X display (xvfb-run): it runs two seconds of real
# time, closes by itself, and its screenshot is read back from the game-sized frame, not the
# half-size window. Without xvfb-run (scripts/install-deps installs it) there is nothing to
# test.
set -euo pipefail
game="$1"
here="$(cd "$(dirname "$0")" && pwd)"
if ! command -v xvfb-run > /dev/null; then
  echo "skipped: xvfb-run is not installed"
  exit 0
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Under AddressSanitizer the desktop stack (D-Bus, and the GL driver SDL unloads at exit)
# leaves allocations LeakSanitizer cannot even name; the window code's own leaks are checked
# by app_tests on SDL's dummy video driver.
env -u SDL_VIDEODRIVER ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$game" --seconds 2 --screenshot-at 1 --screenshot-dir "$work/shots" \
  --scene Gallery --data-dir "$work/player" --log > "$work/out.txt" 2>&1 || {
  echo "tidyvale in a window exited with $?"; cat "$work/out.txt"; exit 1; }
grep -q "Window renderer:" "$work/out.txt" || { echo "no window was opened"; cat "$work/out.txt"; exit 1; }
python3 "$here/png_check.py" "$work/shots/at_1.00s.png" 1080 1920 40
echo "ok"
