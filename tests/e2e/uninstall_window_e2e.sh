#!/usr/bin/env bash
# The windowed uninstall on Xvfb, started as a desktop starts it: the
# "Uninstall Snipvault" entry that the installation put in its menu group,
# its Exec line split and run. The question is answered No (nothing
# removed, status 2), then Yes with a file edited (it is kept and named in
# the closing box, status 2), then Yes on a fresh install (everything
# removed, status 0, the tree as before). Pictures of the question, the
# progress dialog when it can be caught, and the closing boxes are kept.
# Usage: uninstall_window_e2e.sh DISK1_DIR ARTIFACTS_DIR
set -euo pipefail

disk=$1
artifacts=$2
mkdir -p "$artifacts"

source "$(dirname "$0")/e2e_lib.sh"
e2e_work
fail() {
  echo "FAIL: $*" >&2
  import -window root "$artifacts/uninstall-failure.png" 2>/dev/null || true
  [ -f "$work/uninstall.log" ] && tail -n 20 "$work/uninstall.log" >&2
  exit 1
}
e2e_xvfb 800x600x24
root=$work/root
fresh() {
  rm -rf "$root"
  export HOME=$root/home XDG_DATA_HOME=$root/data XDG_CONFIG_HOME=$root/config \
         XDG_CACHE_HOME=$root/cache XDG_RUNTIME_DIR=$work/run DOSDEVICES=$root/data/dosdevices
  mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" \
           "$DOSDEVICES" "$root/data/drive_c/WINDOWS"
  chmod 700 "$XDG_RUNTIME_DIR"
  ln -s ../drive_c "$DOSDEVICES/c:"
  c=$DOSDEVICES/c:
}
snapshot() {
  (cd "$root" && find . -printf '%p %y %l\n' | LC_ALL=C sort &&
     find . -type f -print0 | LC_ALL=C sort -z | xargs -0r sha256sum) >"$1"
}
source "$(dirname "$0")/x_lib.sh"
install_snipvault() {
  (cd "$work" && "$disk/install" --unattended) >/dev/null 2>"$work/install.err" ||
    fail "the unattended install: $(tail -n 3 "$work/install.err")"
}
# Starts what the menu entry "Uninstall Snipvault" runs, split into words
# the way a desktop splits an Exec value.
start_from_menu() {
  local entry
  entry=$(grep -lx 'Name=Uninstall Snipvault' "$XDG_DATA_HOME"/applications/*.desktop) ||
    fail "no Uninstall Snipvault entry in $(ls "$XDG_DATA_HOME/applications")"
  desktop-file-validate "$entry" || fail "the uninstall entry is not valid"
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  eval "command=($exec_line)"
  (cd / && exec "${command[@]}") >>"$work/uninstall.log" 2>&1 &
  proc=$!
  pids+=($proc)
}
ends_with() {
  local code=0
  for _ in $(seq 300); do kill -0 "$proc" 2>/dev/null || break; sleep 0.1; done
  wait "$proc" || code=$?
  [ "$code" = "$1" ] || fail "the uninstall exited with $code, not $1"
}
# Holds the uninstall still when its progress dialog shows, for a picture.
catch_progress() {
  for _ in $(seq 400); do
    if xdotool search --onlyvisible --name "Uninstalling Snipvault" >/dev/null 2>&1; then
      kill -STOP "$proc"
      import -window root "$artifacts/uninstall-02-progress.png"
      kill -CONT "$proc"
      return 0
    fi
    sleep 0.01
  done
}

# --- No: nothing is removed ------------------------------------------------
fresh
install_snipvault
start_from_menu
question=$(new_window "Snipvault Setup" "")
shot uninstall-01-question
keys "$question" Escape
ends_with 2
[ -f "$c/SNIPVAUL/SNIPVAUL.EXE" ] || fail "answered No, and files were removed"

# --- Yes with an edited file: it is kept and named ---------------------------
printf 'my notes' >>"$c/SNIPVAUL/SNIPVAUL.HTM"
start_from_menu
question=$(new_window "Snipvault Setup" "")
keys "$question" Return
closing=$(new_window "Snipvault Setup" "$question")
shot uninstall-03-kept
keys "$closing" Return
ends_with 2
[ -f "$c/SNIPVAUL/SNIPVAUL.HTM" ] || fail "the edited file was removed"
[ ! -e "$c/SNIPVAUL/SNIPVAUL.EXE" ] || fail "SNIPVAUL.EXE was kept"

# --- Yes: everything goes ----------------------------------------------------
fresh
snapshot "$work/before"
install_snipvault
start_from_menu
question=$(new_window "Snipvault Setup" "")
keys "$question" Return
catch_progress
closing=$(new_window "Snipvault Setup" "$question")
shot uninstall-04-removed
keys "$closing" Return
ends_with 0
snapshot "$work/after"
diff "$work/before" "$work/after" >&2 || fail "the tree is not as before"
echo PASS
