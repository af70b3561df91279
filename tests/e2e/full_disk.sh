#!/usr/bin/env bash
# A full disk loses nothing and replays nothing. On a small filesystem of its own (where root
# may mount one): with the disk full from the start, the stored stage still plays first and the
# progress moves on in memory with one line said; filled in the middle of a run, the stages go
# on, and once space comes back the run saves what it could not, so the next launch resumes
# where the last one got to. The stores stay intact throughout.
set -euo pipefail
game="$1"
work="$(mktemp -d)"
disk="$work/disk"
mkdir -p "$disk"
cleanup() { umount "$disk" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
if [ "$(id -u)" != 0 ] || ! mount -t tmpfs -o size=8m tmpfs "$disk" 2>/dev/null; then
  echo "note: no small filesystem can be mounted here (needs root); full-disk test skipped"
  exit 0
fi
data="$disk/player"
# While the disk is full even sqlite3 cannot open a journal, so it reads the files as they are.
query() {  # query FILE SQL
  if [ -e "$disk/filler" ]; then sqlite3 "file:$1?immutable=1" "$2"; else sqlite3 "$1" "$2"; fi
}
stage() { query "$data/prefs.db" "select value from prefs where key = 'LEVEL_STAGE';"; }
intact() {
  for db in prefs.db analytics.db; do
    [ ! -e "$data/$db" ] || [ "$(query "$data/$db" 'pragma integrity_check;' 2>&1)" = ok ] \
      || { echo "$db damaged: $1"; exit 1; }
  done
}
fill() { dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null || true; }
bot() {  # bot STAGES LOG
  "$game" --headless --autoplay --stop-after-stages "$1" --log --data-dir "$data" > "$2" 2>&1
}

bot 1 "$work/first.txt" || { echo "the first run failed"; tail "$work/first.txt"; exit 1; }
[ "$(stage)" = 1 ] || { echo "stored stage $(stage) after one stage"; exit 1; }

# Full from the start.
fill
bot 2 "$work/full.txt" || { echo "the run on a full disk failed"; tail -30 "$work/full.txt"; exit 1; }
grep -q "Autoplay: finished stage L0_S02_Fence (1)" "$work/full.txt" \
  || { echo "a full disk hid the stored progress"; grep Autoplay "$work/full.txt"; exit 1; }
grep -q "Autoplay: finished stage L0_S03_LawnVehicle (2)" "$work/full.txt" \
  || { echo "the progress did not move on in memory"; grep Autoplay "$work/full.txt"; exit 1; }
[ "$(grep -c 'prefs.db cannot be written' "$work/full.txt")" = 1 ] \
  || { echo "not one line for the full disk"; grep prefs.db "$work/full.txt"; exit 1; }
intact "after the full run"
[ "$(stage)" = 1 ] || { echo "the stored stage changed on a full disk: $(stage)"; exit 1; }

# Space comes back in the middle of a run: what was kept in memory reaches the disk.
"$game" --headless --autoplay --stop-after-stages 3 --log --data-dir "$data" > "$work/mid.txt" 2>&1 &
pid=$!
for _ in $(seq 600); do grep -q "finished stage .* (1)" "$work/mid.txt" && break; sleep 0.1; done
rm -f "$disk/filler"
wait "$pid" || { echo "the run where space came back failed"; tail -30 "$work/mid.txt"; exit 1; }
intact "after space came back"
[ "$(stage)" = 4 ] || { echo "stored stage $(stage) once space came back, expected 4"; grep -E 'Autoplay|prefs' "$work/mid.txt"; exit 1; }

# Filled in the middle of a run: no stage plays twice, and the disk keeps what it had.
"$game" --headless --autoplay --stop-after-stages 2 --log --data-dir "$data" > "$work/fill.txt" 2>&1 &
pid=$!
for _ in $(seq 600); do grep -q "finished stage .* (1)" "$work/fill.txt" && break; sleep 0.1; done
fill
wait "$pid" || { echo "the run that filled the disk failed"; tail -30 "$work/fill.txt"; exit 1; }
finished="$(grep -o 'finished stage [A-Za-z0-9_]*' "$work/fill.txt")"
[ "$(echo "$finished" | sort | uniq -d)" = "" ] || { echo "a stage played twice: $finished"; exit 1; }
intact "after the disk filled"
[ "$(stage)" -ge 5 ] || { echo "stored stage $(stage) went back"; exit 1; }
echo "full disk: progress kept, moved on and saved when space came back"
