#!/usr/bin/env bash
# The installer's dialog templates on a real X display (Xvfb): each is shown
# with texts filled in and kept as ARTIFACT_DIR/install/<template>.png; one
# picture of the whole screen is taken with an outside tool while the last
# dialog is up.
# Usage: install_dialogs_e2e.sh INSTALL_DIALOG_SHOTS ARTIFACT_DIR
set -euo pipefail

program=$1
artifacts=$2/install
mkdir -p "$artifacts"

source "$(dirname "$0")/e2e_lib.sh"
e2e_work

export HOME=$work/home XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
e2e_xvfb

"$program" "$artifacts" 3000 >"$work/shots.log" 2>&1 &
app=$!
pids+=($app)

for _ in $(seq 200); do
  grep -q '^shown NEWDSK$' "$work/shots.log" 2>/dev/null && break
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
grep -q '^shown NEWDSK$' "$work/shots.log" || { cat "$work/shots.log" >&2; echo "FAIL: not every dialog was shown" >&2; exit 1; }
import -window root "$artifacts/screen-NEWDSK.png"
wait "$app"

for name in README OPTS TARGET GROUP CANCEL QUIT QUITR QUITB QUITE WAIT NEWDSK; do
  [ -s "$artifacts/$name.png" ] || { echo "FAIL: no picture of $name" >&2; exit 1; }
done
echo "pictures in $artifacts"
