#!/usr/bin/env bash
# The copy's progress dialog on its own Xvfb display: RunCopy on the Qt
# backend stops at 40 %, the screen is kept as an artifact, and the bar's
# pixels are read back: light grey done, white to go, the black frame.
# Usage: copy_progress_e2e.sh COPY_PROGRESS_DEMO ARTIFACT_DIR
set -euo pipefail

program=$1
artifacts=$2
mkdir -p "$artifacts"
source "$(dirname "$0")/e2e_lib.sh"
e2e_work
fail() {
  echo "FAIL: $*" >&2
  import -window root "$artifacts/copy_failure.png" 2>/dev/null || true
  [ -f "$work/demo.log" ] && tail -n 20 "$work/demo.log" >&2
  exit 1
}

export HOME=$work/home XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run
export DOSDEVICES=$work/devices
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$DOSDEVICES" "$work/disk1" "$work/drive_c" "$work/markers"
chmod 700 "$XDG_RUNTIME_DIR"
ln -s "$work/disk1" "$DOSDEVICES/a:"
ln -s "$work/drive_c" "$DOSDEVICES/c:"
head -c 102400 /dev/urandom >"$work/disk1/DEMO.BIN"
e2e_xvfb

# Pump 41 comes before the 41st chunk: 40 of the 100 are copied.
"$program" 41 "$work/markers" >"$work/demo.log" 2>&1 &
demo=$!
pids+=($demo)
for _ in $(seq 300); do [ -f "$work/markers/paused" ] && break; sleep 0.1; done
[ -f "$work/markers/paused" ] || fail "the copy never paused"
import -window root "$artifacts/copy_progress.png"

read -r left top right bottom <"$work/markers/paused"
pixel() { convert "$artifacts/copy_progress.png" -format "%[pixel:p{$1,$2}]" info:; }
width=$((right - left))
y=$(( (top + bottom) / 2 ))
split=$(( (width - 1) * 40 / 100 ))
done_px=$(pixel $((left + split / 2)) $y)
todo_px=$(pixel $((left + (split + width - 1) / 2)) $y)
frame_px=$(pixel $left $y)
echo "bar at ($left,$top)-($right,$bottom), split $split: done $done_px, to go $todo_px, frame $frame_px"
case "$done_px" in srgb\(192,192,192\)|gray\(192\)|grey\(192\)) ;; *) fail "done part is $done_px" ;; esac
case "$todo_px" in srgb\(255,255,255\)|white|gray\(255\)|grey\(255\)) ;; *) fail "part to go is $todo_px" ;; esac
case "$frame_px" in srgb\(0,0,0\)|black|gray\(0\)|grey\(0\)) ;; *) fail "frame is $frame_px" ;; esac

touch "$work/markers/resume"
wait "$demo" || fail "the copy did not end well"
pids=("${pids[@]:0:1}")
grep -q '^copied$' "$work/demo.log" || fail "no 'copied' in the log"
cmp "$work/disk1/DEMO.BIN" "$work/drive_c/SNIPVAUL/DEMO.BIN" || fail "the copy differs"
echo "PASS: progress dialog at 40 %, copy complete"
