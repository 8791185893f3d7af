#!/usr/bin/env bash
# Both programs on a Wayland desktop with no X display (weston's headless
# backend, no Xwayland): each starts natively, says once on standard error
# what does not work there, and works otherwise.
# Usage: wayland_e2e.sh SNIPVAULT DISK1_DIR
set -euo pipefail

program=$1
disk=$2

source "$(dirname "$0")/e2e_lib.sh"
e2e_work
e2e_user_env
e2e_weston

fail() {
  echo "FAIL: $*" >&2
  for f in snipvault.err install.err weston.log; do
    [ -f "$work/$f" ] && { echo "--- $f:" >&2; grep -v '^ *\[' "$work/$f" | tail -n 20 >&2 || true; }
  done
  exit 1
}
# Waits until the command succeeds.
until_ok() {
  for _ in $(seq 100); do "$@" && return 0; sleep 0.1; done
  return 1
}
once() {
  local n
  n=$(grep -c "$1" "$2" || true)
  [ "$n" = 1 ] || fail "'$1' said $n times in $(basename "$2")"
}

# Snipvault, with a remembered place that Wayland will not let it take.
windows=$XDG_DATA_HOME/dosdevices/drive_c/WINDOWS
mkdir -p "$windows"
ln -s drive_c "$XDG_DATA_HOME/dosdevices/c:"
printf '[LastPosition]\r\nLastX=300\r\nLastY=200\r\n' >"$windows/SNIPVAUL.INI"
printf 'first' | "$program" --store "$work/notes" --subject First >/dev/null

"$program" "$work/notes" 2>"$work/snipvault.err" &
app=$!
pids+=($app)
# The window has the file: a store beside it is refused as in use (with a
# subject already used, so that nothing is stored before the window has it).
in_use() {
  local said
  said=$(printf 'x' | "$program" --store "$work/notes" --subject First 2>&1) || true
  [[ $said == *"in use"* ]]
}
until_ok in_use || fail "the window did not attach the data file"
kill -0 "$app" 2>/dev/null || fail "snipvault ended"
[ "$("$program" --list "$work/notes")" = First ] || fail "--list beside the window"
kill -TERM "$app"
wait "$app" || fail "snipvault ended with $? on SIGTERM"
once 'on Wayland without an X display the window cannot be put back in its place' "$work/snipvault.err"
grep -q 'LastX=300' "$windows/SNIPVAUL.INI" && grep -q 'LastY=200' "$windows/SNIPVAUL.INI" ||
  fail "the remembered place was lost: $(tr -d '\r' <"$windows/SNIPVAUL.INI" | paste -sd' ')"
grep -q "LastFile=$work/notes.CDF" "$windows/SNIPVAUL.INI" || fail "LastFile not written"

# The installer: its backdrop full screen and the first dialog as the
# backdrop's child, as the protocol shows them (the headless compositor has
# no seat to click with).
export DOSDEVICES=$work/dosdevices
mkdir -p "$DOSDEVICES" "$work/drive_c"
ln -s "$work/drive_c" "$DOSDEVICES/c:"
WAYLAND_DEBUG=client "$disk/install" 2>"$work/install.err" &
inst=$!
pids+=($inst)
shown() { grep -q 'set_title("Installing Snipvault")' "$work/install.err"; }
until_ok shown || fail "no dialog of the installer was shown"
kill -0 "$inst" 2>/dev/null || fail "the installer ended"
backdrop=$(grep -oE 'xdg_toplevel@[0-9]+\.set_fullscreen' "$work/install.err" | head -n1 | cut -d. -f1)
dialog=$(grep -oE 'xdg_toplevel@[0-9]+\.set_title\("Installing Snipvault"\)' "$work/install.err" | head -n1 | cut -d. -f1)
[ -n "$backdrop" ] || fail "the backdrop is not full screen"
grep -q "$dialog\.set_parent($backdrop)" "$work/install.err" || fail "the dialog is not the backdrop's child"
kill -TERM "$inst"
wait "$inst" || true
once 'on Wayland without an X display the dialogs cannot be placed' "$work/install.err"
! grep -q 'Setting cursor position' "$work/install.err" || fail "Qt warns of each pointer move"
echo "ok: both programs on Wayland alone"
