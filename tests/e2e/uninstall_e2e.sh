#!/usr/bin/env bash
# install --uninstall as a process, without a display, over a drive map and
# XDG folders of its own: Snipvault's distribution and a distribution of
# two menu groups and two optional groups made here, each installed and
# uninstalled, the whole tree compared before and after (names, kinds, link
# targets, bytes); a file edited and an INI value changed after the install
# are kept (status 2); a shared file stays until its last product goes; the
# usage, no-such-product and damaged-record statuses; and installs killed at
# random moments (KILLS runs, default 100) then uninstalled.
# Usage: uninstall_e2e.sh DISK1_DIR MKINSTALL [KILLS]
set -euo pipefail

disk=$1
mkinstall=$2
kills=${3:-100}

source "$(dirname "$0")/e2e_lib.sh"
e2e_work
source "$(dirname "$0")/unattended_lib.sh"

unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
root=$work/root
# A fresh user with a drive map (c: and its WINDOWS folder, and a WIN.INI
# of theirs) and empty XDG folders.
fresh() {
  unattended_user "$root" "$root/data/dosdevices" "$work/run"
  mkdir -p "$root/data/drive_c/WINDOWS"
  ln -s ../drive_c "$c"
  printf '[windows]\r\nload=\r\n\r\n[Tools]\r\nEditor=C:\\EDIT\\EDIT.EXE\r\n' >"$root/data/drive_c/WINDOWS/WIN.INI"
}
# The whole tree: every name with its kind and link target, every file's digest.
snapshot() {
  (cd "$root" && find . -printf '%p %y %l\n' | LC_ALL=C sort &&
     find . -type f -print0 | LC_ALL=C sort -z | xargs -0r sha256sum) >"$1"
}
same_as() {
  snapshot "$work/now"
  diff "$1" "$work/now" >"$work/diff" || { cat "$work/diff" >&2; fail "$2: the tree is not as before"; }
}

# --- A distribution of two menu groups and two optional groups ----------
mkdir -p "$work/multi/src"
head -c 300000 /dev/urandom >"$work/multi/src/TOOL.EXE"
printf 'notes\r\n' >"$work/multi/src/NOTES.TXT"
seq 1 20000 >"$work/multi/src/DATA.DAT"
printf 'extra\r\n' >"$work/multi/src/EXTRA.TXT"
cat >"$work/multi/multi.mf" <<'MF'
[setup]
banner title = Multi Tools
message caption = Multi Setup
product name = Multi Tools
target dir = C:\MULTI\
source dir = A:\
optional groups = 2
optional text 1 = The data
optional text 2 = The extras
[disk]
id = DISK1
prompt = Multi Disk 1
[file]
name = TOOL.EXE
disk = DISK1
from = src/TOOL.EXE
[file]
name = NOTES.TXT
disk = DISK1
from = src/NOTES.TXT
dest dir = DOC
[file]
name = DATA.DAT
disk = DISK1
from = src/DATA.DAT
dest dir = DATA\DEEP
condition = optional 1
[file]
name = EXTRA.TXT
disk = DISK1
from = src/EXTRA.TXT
dest dir = EXTRAS
condition = optional 2
[group]
name = Multi Tools
[item]
name = Tool
command = TOOL.EXE
[group]
name = Multi Extras
condition = optional 2
[item]
name = Notes
command = DOC\NOTES.TXT
[ini]
file = WIN.INI
section = Tools
key = Editor
value = TOOL.EXE
[ini]
file = WIN.INI
section = windows
key = run
value = TOOL.EXE
[ini]
file = MULTI.INI
section = Paths
key = Data
value = DATA
MF
"$mkinstall" build "$work/multi/multi.mf" -o "$work/multi/dist" --installer "$disk/install" >/dev/null ||
  fail "mkinstall build of the multi-group distribution"
multi=$work/multi/dist/DISK1

# --- Install then uninstall: the tree as before ----------------------------
for case in "Snipvault|$disk" "Multi Tools|$multi"; do
  product=${case%%|*}
  dist=${case#*|}
  fresh
  snapshot "$work/before"
  run "$dist/install" --unattended
  expect 0 "install of $product"
  run "$dist/install" --list-installed
  expect 0 "--list-installed after installing $product"
  [ "$(cat "$work/out")" = "$product" ] || fail "--list-installed says $(cat "$work/out")"
  # The copy of the installer beside the record does the uninstall.
  copy=$(ls "$XDG_DATA_HOME"/install-records/*/install)
  run "$copy" --uninstall "$product" --unattended --log="$work/uninstall.log"
  expect 0 "uninstall of $product"
  grep -q '^removed ' "$work/uninstall.log" || fail "the log of $product lists nothing removed"
  same_as "$work/before" "install and uninstall of $product"
done

# --- What the user changed is kept -----------------------------------------
fresh
snapshot "$work/before"
run "$multi/install" --unattended
expect 0 "install of Multi Tools"
printf 'my own notes\r\n' >"$c/MULTI/DOC/NOTES.TXT"
sed -i 's/^Editor=.*\r$/Editor=C:\\MINE.EXE\r/' "$c/WINDOWS/WIN.INI"
run "$multi/install" --uninstall "multi tools" --unattended --log="$work/uninstall.log"
expect 2 "uninstall with changes"
err_has 'install: kept C:\MULTI\DOC\NOTES.TXT: changed since it was installed' "an edited file"
err_has 'install: kept C:\WINDOWS\WIN.INI [Tools] Editor: changed since it was installed' "a changed value"
err_has 'install: kept C:\MULTI\DOC: not empty' "the edited file's folder"
grep -qF 'kept C:\MULTI\DOC\NOTES.TXT' "$work/uninstall.log" || fail "the log does not list what was kept"
[ "$(cat "$c/MULTI/DOC/NOTES.TXT")" = $'my own notes\r' ] || fail "the edited file changed"
[ "$(cat "$c/WINDOWS/WIN.INI")" = $'[windows]\r\nload=\r\n\r\n[Tools]\r\nEditor=C:\\MINE.EXE\r' ] ||
  fail "WIN.INI is $(cat -v "$c/WINDOWS/WIN.INI")"
[ ! -e "$c/MULTI/TOOL.EXE" ] && [ ! -e "$c/WINDOWS/MULTI.INI" ] || fail "unchanged things stayed"
[ -z "$(ls -A "$XDG_DATA_HOME/applications" 2>/dev/null)" ] || fail "menu entries stayed"
run "$multi/install" --uninstall "Multi Tools" --unattended
expect 1 "a second uninstall"
err_has "install: no installed product is named Multi Tools" "a second uninstall"

# --- A shared file stays until its last product goes -----------------------
fresh
snapshot "$work/before"
sed 's/^product name = .*/product name = Other Tools/; s/^target dir = .*/target dir = C:\\MULTI\\/;
     /^\[ini\]/,$d' "$work/multi/multi.mf" >"$work/multi/other.mf"
"$mkinstall" build "$work/multi/other.mf" -o "$work/multi/other" --installer "$disk/install" >/dev/null
run "$multi/install" --unattended
expect 0 "install of Multi Tools"
run "$work/multi/other/DISK1/install" --unattended
expect 0 "install of Other Tools over it"
run "$multi/install" --uninstall "Multi Tools" --unattended
expect 0 "uninstall of the first"
cmp -s "$work/multi/src/TOOL.EXE" "$c/MULTI/TOOL.EXE" || fail "the shared TOOL.EXE went with the first product"
run "$multi/install" --uninstall "Other Tools" --unattended
expect 0 "uninstall of the last"
same_as "$work/before" "two products sharing files, both uninstalled"

# --- Usage and records ------------------------------------------------------
fresh
usage_cases=(
  "--uninstall needs a product|--uninstall"
  "--uninstall needs a product|--uninstall= --unattended"
  "take no script and no installation options|--uninstall X --unattended --target=C:\\A"
  "take no script and no installation options|--uninstall X --unattended OTHER.INF"
  "exclude each other|--uninstall X --list-installed"
)
for case in "${usage_cases[@]}"; do
  message=${case%%|*}
  read -r -a args <<<"${case#*|}"
  run "$disk/install" "${args[@]}"
  expect 64 "${args[*]}"
  err_has "install: " "${args[*]}"
  err_has "$message" "${args[*]}"
done
run "$disk/install" --uninstall Nothing --unattended
expect 1 "no such product"
mkdir -p "$XDG_DATA_HOME/install-records/broken"
printf 'install-record 1\n' >"$XDG_DATA_HOME/install-records/broken/record"
run "$disk/install" --uninstall broken --unattended
expect 1 "a damaged record"
err_has "cannot be read" "a damaged record"
run "$disk/install" --list-installed
expect 0 "--list-installed with a damaged record"
err_has "an unreadable record" "--list-installed with a damaged record"

# --- Killed installs --------------------------------------------------------
# How long a whole install takes, to kill within it.
fresh
start=$(date +%s%N)
run "$disk/install" --unattended
span=$(( ($(date +%s%N) - start) / 1000 ))  # microseconds
rm -rf "$root"
for i in $(seq "$kills"); do
  fresh
  snapshot "$work/before"
  delay=$(( RANDOM * 32768 + RANDOM ))
  delay=$(( delay % (span + span / 5 + 1) ))
  (cd "$work" && exec "$disk/install" --unattended) >/dev/null 2>&1 </dev/null &
  pid=$!
  sleep "$(printf '%d.%06d' $((delay / 1000000)) $((delay % 1000000)))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  # Killed before the record had a line, there is no product to name (1),
  # and what the run had begun of its record folder is tidied away.
  run "$disk/install" --uninstall Snipvault --unattended
  if ls "$XDG_DATA_HOME"/install-records/*/record >/dev/null 2>&1 || [ "$code" != 1 ]; then
    [ "$code" = 0 ] || fail "run $i (killed after ${delay} us): uninstall exit status $code"
  fi
  same_as "$work/before" "run $i, killed after ${delay} us of about ${span} us"
done
echo "PASS ($kills killed installs, an install takes about $((span / 1000)) ms)"
