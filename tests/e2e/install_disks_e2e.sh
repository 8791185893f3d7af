#!/usr/bin/env bash
# The installer with more than one disk and more than one run, as processes:
# a two-disk distribution made by mkinstall, installed unattended with its
# second disk beside the first (in another case too), then found only
# through --disk, and the failure that names the disk, the file and the
# folders tried; two unattended runs started together (100 rounds), each
# writing its own key into one INI file: both complete, one after the other,
# and no key is lost; a run that waits says so once; a windowed start while
# an unattended run installs shows a box and raises nothing; an unattended
# run waits for a windowed one.
# Usage: install_disks_e2e.sh MKINSTALL INSTALL_PROGRAM ARTIFACT_DIR
set -euo pipefail

mkinstall=$1
program=$2
artifacts=$3/install_disks
rm -rf "$artifacts"
mkdir -p "$artifacts"

source "$(dirname "$0")/e2e_lib.sh"
e2e_work
fail() {
  echo "FAIL: $*" >&2
  for f in "$work"/err*; do [ -f "$f" ] && { echo "--- $f:" >&2; grep -v '^[0-9]* %$' "$f" | tail -n 10 >&2; }; done
  exit 1
}

unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
e2e_user_env
export DOSDEVICES=$work/dosdevices
mkdir -p "$DOSDEVICES"
c=$DOSDEVICES/c:
fresh_c() { rm -rf "$work/drive_c" "$c"; mkdir -p "$work/drive_c"; ln -s "$work/drive_c" "$c"; }

# $1: manifest name; the rest of the manifest comes on standard input.
build() {
  mkdir -p "$work/src"
  cat >"$work/src/$1.mf"
  "$mkinstall" build "$work/src/$1.mf" -o "$work/$1" --installer "$program" >"$work/mk.log" 2>&1 ||
    { cat "$work/mk.log" >&2; fail "mkinstall build $1"; }
}
# Runs ARGS...; status in $code, standard error in $work/err.
run() {
  code=0
  timeout 120 "$@" >"$work/out" 2>"$work/err" </dev/null || code=$?
}
err_has() { grep -qF -- "$1" "$work/err" || fail "$2: no '$1' on standard error"; }

# --- Two disks ---------------------------------------------------------------
mkdir -p "$work/src"
head -c 70000 /dev/urandom >"$work/src/one.bin"
head -c 50000 /dev/urandom >"$work/src/two.bin"
build two <<'MF'
[setup]
message caption = Two Setup
product name = Two
target dir = C:\TWO\
source dir = A:\

[disk]
id = DISK1
prompt = Two Disk 1

[disk]
id = DISK2
prompt = Two Disk 2

[file]
name = ONE.BI_
disk = DISK1
from = one.bin

[file]
name = TWO.BI_
disk = DISK2
from = two.bin
MF
[ -d "$work/two/DISK1" ] && [ -f "$work/two/DISK2/TWO.BI_" ] || fail "mkinstall did not lay out DISK1 and DISK2"

# Beside the first disk, as mkinstall laid them out, and in another case.
for name in DISK2 disk2; do
  [ "$name" = DISK2 ] || mv "$work/two/DISK2" "$work/two/$name"
  fresh_c
  run "$work/two/DISK1/install" --unattended
  [ "$code" = 0 ] || fail "two disks side by side ($name): exit status $code"
  cmp "$work/src/one.bin" "$work/drive_c/TWO/ONE.BIN" || fail "ONE.BIN differs ($name)"
  cmp "$work/src/two.bin" "$work/drive_c/TWO/TWO.BIN" || fail "TWO.BIN differs ($name)"
  err_has "install: disk DISK2 from $work/two/$name" "side by side ($name)"
done

# The second disk elsewhere: without --disk the run ends naming the disk's
# label, the file and the folders tried.
mkdir -p "$work/media"
mv "$work/two/disk2" "$work/media/second"
fresh_c
run "$work/two/DISK1/install" --unattended --disk="$work/media"
[ "$code" = 2 ] || fail "second disk missing: exit status $code, not 2"
err_has 'the disk "Two Disk 2" (DISK2) is needed for TWO.BI_' "second disk missing"
err_has "folders holds: $work/two/DISK2 $work/media; give the disk's folder with --disk=DIR" \
  "second disk missing"
err_has "Installation NOT Completed" "second disk missing"
cmp "$work/src/one.bin" "$work/drive_c/TWO/ONE.BIN" || fail "the first disk's file was not copied"
[ ! -e "$work/drive_c/TWO/TWO.BIN" ] || fail "TWO.BIN made without its disk"
cp "$work/err" "$artifacts/second-disk-missing.txt"

# With --disk (a relative one, after one that does not hold it).
fresh_c
code=0
(cd "$work" && timeout 120 "$work/two/DISK1/install" --unattended --disk=media --disk=media/second) \
  >"$work/out" 2>"$work/err" </dev/null || code=$?
[ "$code" = 0 ] || fail "--disk: exit status $code"
cmp "$work/src/two.bin" "$work/drive_c/TWO/TWO.BIN" || fail "TWO.BIN differs (--disk)"
err_has "install: disk DISK2 from $work/media/second" "--disk"

# --- Runs at the same time -------------------------------------------------------
# Two one-disk products, each writing its own key into SHARED.INI.
for who in A B; do
  printf '%s' "$who" >"$work/src/$who.txt"
  build "prod$who" <<MF
[setup]
message caption = $who Setup
product name = $who
target dir = C:\\PROD$who\\
source dir = A:\\

[disk]
id = DISK1

[file]
name = $who.TX_
disk = DISK1
from = $who.txt

[ini]
file = SHARED.INI
section = Products
key = Key$who
value = $who.TXT
MF
done
fresh_c
mkdir -p "$work/drive_c/WINDOWS"
ini=$work/drive_c/WINDOWS/SHARED.INI
rounds=${E2E_ROUNDS:-100}
waited=0
for round in $(seq "$rounds"); do
  rm -f "$ini"
  "$work/prodA/DISK1/install" --unattended >/dev/null 2>"$work/errA" </dev/null & a=$!
  "$work/prodB/DISK1/install" --unattended >/dev/null 2>"$work/errB" </dev/null & b=$!
  codeA=0; wait "$a" || codeA=$?
  codeB=0; wait "$b" || codeB=$?
  [ "$codeA" = 0 ] && [ "$codeB" = 0 ] || fail "round $round: exit statuses $codeA and $codeB"
  grep -q '^KeyA=C:\\PRODA\\A.TXT'$'\r''$' "$ini" && grep -q '^KeyB=C:\\PRODB\\B.TXT'$'\r''$' "$ini" ||
    fail "round $round: a key was lost: $(cat -v "$ini")"
  for e in "$work/errA" "$work/errB"; do
    n=$(grep -c 'another installation is running; waiting for it to end' "$e" || true)
    [ "$n" -le 1 ] || fail "round $round: the wait was told $n times"
    waited=$((waited + n))
  done
done
echo "note: $rounds rounds, every key kept; a run waited for the other in $waited of them"

# A run that finds another installing waits, says so once, then installs.
rm -f "$ini"
flock -o "$XDG_RUNTIME_DIR/install.lock" sleep 2 & holder=$!
pids+=($holder)
sleep 0.3
"$work/prodA/DISK1/install" --unattended >/dev/null 2>"$work/err" </dev/null & a=$!
sleep 1
kill -0 "$a" 2>/dev/null || fail "the run did not wait for the one installing"
[ ! -e "$ini" ] || fail "the waiting run wrote its INI entry"
wait "$holder"
codeA=0; wait "$a" || codeA=$?
[ "$codeA" = 0 ] || fail "the run that waited: exit status $codeA"
[ "$(grep -c 'install: another installation is running; waiting for it to end' "$work/err")" = 1 ] ||
  fail "the wait was not told once"
grep -q '^KeyA=' "$ini" || fail "the run that waited wrote no entry"

# A windowed start while an unattended run installs: a box, no window
# raised, nothing installed, exit status 2.
e2e_xvfb
flock -o "$XDG_RUNTIME_DIR/install.lock" sleep 60 & holder=$!
pids+=($holder)
sleep 0.3
fresh_c
"$work/prodB/DISK1/install" >/dev/null 2>"$work/err" </dev/null & win=$!
pids+=($win)
box=""
for _ in $(seq 200); do
  box=$(xdotool search --onlyvisible --name '^Install$' 2>/dev/null | head -n1 || true)
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "no box for the windowed start"
sleep 0.5
import -window root "$artifacts/windowed-while-unattended.png"
[ -z "$(xdotool search --onlyvisible --name '^Installing' 2>/dev/null || true)" ] ||
  fail "the windowed start showed its installation"
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return
code=0
for _ in $(seq 100); do kill -0 "$win" 2>/dev/null || break; sleep 0.1; done
wait "$win" || code=$?
[ "$code" = 2 ] || fail "the windowed start: exit status $code, not 2"
err_has "install: another installation is running" "the windowed start"
[ ! -e "$work/drive_c/PRODB" ] || fail "the windowed start installed"
kill "$holder" 2>/dev/null || true
wait "$holder" 2>/dev/null || true

# An unattended run while a windowed one is installing waits for it.
fresh_c
mkdir -p "$work/drive_c/WINDOWS"
"$work/prodA/DISK1/install" >"$work/window.log" 2>&1 </dev/null & win=$!
pids+=($win)
target=""
for _ in $(seq 200); do
  target=$(xdotool search --onlyvisible --name '^Installing A$' 2>/dev/null | head -n1 || true)
  [ -n "$target" ] && break
  sleep 0.1
done
[ -n "$target" ] || fail "the windowed run showed no target dialog"
"$work/prodB/DISK1/install" --unattended >/dev/null 2>"$work/err" </dev/null & b=$!
sleep 1
kill -0 "$b" 2>/dev/null || fail "the unattended run did not wait for the windowed one"
err_has "install: another installation is running; waiting for it to end" "waiting for a window"
[ ! -e "$work/drive_c/PRODB" ] || fail "the unattended run installed while the window ran"
# Through the windowed run: the target, then the finish dialog.
xdotool windowfocus --sync "$target" 2>/dev/null || true
xdotool key Return
for _ in $(seq 100); do
  xdotool search --onlyvisible --name '^Installing A$' 2>/dev/null | grep -qvx "$target" && break
  sleep 0.1
done
finish=$(xdotool search --onlyvisible --name '^Installing A$' | grep -vx "$target" | head -n1 || true)
[ -n "$finish" ] || fail "the windowed run showed no finish dialog"
xdotool windowfocus --sync "$finish" 2>/dev/null || true
xdotool key Return
code=0; wait "$win" || code=$?
[ "$code" = 0 ] || fail "the windowed run: exit status $code"
codeB=0; wait "$b" || codeB=$?
[ "$codeB" = 0 ] || fail "the unattended run after the window: exit status $codeB"
grep -q '^KeyA=' "$ini" && grep -q '^KeyB=' "$ini" || fail "after the window: $(cat -v "$ini")"
echo "PASS: two disks with and without --disk, concurrent runs; pictures in $artifacts"
