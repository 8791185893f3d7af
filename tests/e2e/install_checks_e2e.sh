#!/usr/bin/env bash
# The installer and mkinstall as processes, on what they must refuse rather
# than report as done: targets too long for the files or holding characters
# no DOS name may hold, names that are not 8.3, sizes past the script's
# 32-bit fields, no home folder, a script path with a blank, a FIFO as the
# script, and a menu command the desktop refuses.
# Usage: install_checks_e2e.sh DISK1_DIR MKINSTALL
set -euo pipefail

disk=$1
mkinstall=$2

source "$(dirname "$0")/e2e_lib.sh"
e2e_work
source "$(dirname "$0")/unattended_lib.sh"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
run_seconds=60
fresh() {
  unattended_user "$work/root" "$work/root/dosdevices" "$work/root/run"
}
nothing_installed() {
  [ -z "$(find "$c/" -type f 2>/dev/null)" ] || fail "$1: files were installed: $(find "$c/" -type f)"
  [ ! -e "$apps" ] || [ -z "$(ls "$apps")" ] || fail "$1: menu entries made"
}

# --- Targets ---------------------------------------------------------------
# SNIPVAUL.EXE is the longest name: a target of 67 bytes with its backslash
# leaves exactly 79 for it; one more byte and it would be cut.
fits='C:\AAAAAAAA\BBBBBBBB\CCCCCCCC\DDDDDDDD\EEEEEEEE\FFFFFFFF\GGGG\HHHH\'
[ ${#fits} = 67 ] || fail "the fitting target is ${#fits} bytes"
target_cases=(
  "Specified directory is too long.|${fits%\\}H\\"
  "Specified directory is too long.|C:\\HHHHHHHH\\HHHHHHHH\\HHHHHHHH\\HHHHHHHH\\HHHHHHHH\\HHHHHHHH\\HHHHHHHH\\HHHHHHHH\\"
  "Specified directory is invalid.|C:\\MY APP"
  "Specified directory is invalid.|C:\\A,B"
  "Specified directory is invalid.|C:\\A=B\\"
  "Specified directory is invalid.|C:\\A*"
)
for case in "${target_cases[@]}"; do
  fresh
  run "$disk/install" --unattended "--target=${case#*|}"
  expect 2 "${case#*|}"
  err_has "Snipvault Setup: ${case%%|*}" "${case#*|}"
  nothing_installed "${case#*|}"
done
fresh
run "$disk/install" --unattended "--target=$fits"
expect 0 "a target that leaves 79 bytes"
[ -f "$c/AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGG/HHHH/SNIPVAUL.EXE" ] ||
  fail "SNIPVAUL.EXE not under the fitting target: $(find "$c/" -type f)"
# Without the sample the longest chosen name is shorter, and so is the limit.
fresh
run "$disk/install" --unattended --optional=none "--target=${fits%\\}H\\"
expect 2 "SNIPVAUL.EXE still the longest"

# --- Usage: --group and --optional -----------------------------------------
for args in "--group=" "--group=   " "--optional=2" "--optional=1,3"; do
  fresh
  run "$disk/install" --unattended "$args"
  expect 64 "$args"
  nothing_installed "$args"
done
err_has "install: --optional names group 3, but the script has 1 optional group" "--optional=1,3"

# --- A script path with a blank, and a FIFO as the script -------------------
fresh
mkdir -p "$c/My Disk"
cp -a "$disk/." "$c/My Disk/"
run "$c/My Disk/install" --unattended "$c/My Disk/INSTALL.INF"
expect 0 "a script in C:\\My Disk"
[ -f "$c/SNIPVAUL/SNIPVAUL.EXE" ] || fail "nothing installed from C:\\My Disk"
mkfifo "$work/PIPE.INF"
fresh
run "$disk/install" --unattended "$work/PIPE.INF"
expect 1 "a FIFO as the script"
err_has "The files on your installation disk appear to be damaged or missing." "a FIFO"

# --- Sizes past the 32-bit fields ------------------------------------------
cat >"$work/big.mf" <<'MF'
[file]
name = A.DAT
size = 1100000000
[file]
name = B.DAT
size = 1100000000
MF
code=0
"$mkinstall" build "$work/big.mf" -o "$work/big" >"$work/out" 2>"$work/err" || code=$?
expect 1 "mkinstall of 2.2 GB"
err_has "the required files add up to 2200000000 bytes" "mkinstall of 2.2 GB"
[ ! -e "$work/big" ] || fail "mkinstall left an output folder"
# A script whose stored sizes wrapped (made by another writer): the file's
# size and the required size, both 0x01020304, become negative.
printf '[setup]\nmessage caption = Wrapped\n[disk]\nid = DISK1\n[file]\nname = A.DAT\ndisk = DISK1\nsize = 16909060\n' \
  >"$work/wrap.mf"
"$mkinstall" build "$work/wrap.mf" -o "$work/wrap" >/dev/null
python3 - "$work/wrap/INSTALL.INF" <<'PY'
import sys
p = sys.argv[1]
b = open(p, 'rb').read()
assert b.count(b'\x04\x03\x02\x01') == 2
open(p, 'wb').write(b.replace(b'\x04\x03\x02\x01', b'\x00\x00\x00\xf0'))
PY
cp "$disk/install" "$work/wrap/install"
fresh
run "$work/wrap/install" --unattended
expect 1 "a script with a negative size"
err_has "The files on your installation disk appear to be damaged or missing." "a negative size"
nothing_installed "a negative size"

# --- Names that are not 8.3 --------------------------------------------------
mkdir -p "$work/names"
printf 'x' >"$work/names/a"
printf '[disk]\nid = DISK1\n[file]\nname = LONGNAMEFILE.EXTENSION\ndisk = DISK1\nfrom = a\ncompress = no\n' \
  >"$work/names/app.mf"
code=0
"$mkinstall" build "$work/names/app.mf" -o "$work/names/out" >"$work/out" 2>"$work/err" || code=$?
expect 1 "a name that is not 8.3"
err_has "app.mf:3: file name 'LONGNAMEFILE.EXTENSION' is not a DOS 8.3 name" "not 8.3"
[ ! -e "$work/names/out" ] || fail "mkinstall left an output folder"

# --- No home ---------------------------------------------------------------
# Nothing is made under / (as root, the XDG defaults would be /applications,
# /.local, ...).
outside=(/applications /desktop-directories /menus /.local /.config /dosdevices)
before=$(ls -d "${outside[@]}" 2>/dev/null || true)
fresh
run env -u HOME -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u DOSDEVICES "$disk/install" --unattended
expect 2 "no home and no drive map"
err_has "Snipvault Setup: Not enough space at that location." "no drive map"
err_has "install: there is no drive map" "no drive map"
[ "$(ls -d "${outside[@]}" 2>/dev/null || true)" = "$before" ] || fail "made under /: $(ls -d "${outside[@]}")"
# A drive map but no home: the files go in, the menu cannot: not complete,
# unless the groups were declined.
fresh
run env -u HOME -u XDG_DATA_HOME -u XDG_CONFIG_HOME "$disk/install" --unattended
expect 2 "no home for the menu"
err_has "no menu group or entry can be made" "no home for the menu"
err_has "DDE FAILURE: Command rejected by Program Manager:" "no home for the menu"
[ -f "$c/SNIPVAUL/SNIPVAUL.EXE" ] || fail "files not installed without a home"
[ "$(ls -d "${outside[@]}" 2>/dev/null || true)" = "$before" ] || fail "made under /: $(ls -d "${outside[@]}")"
fresh
run env -u HOME -u XDG_DATA_HOME -u XDG_CONFIG_HOME "$disk/install" --unattended --no-group
expect 0 "no home, --no-group"

# --- A menu command the desktop refuses ------------------------------------
# An item whose program path holds '=' cannot be a desktop entry's program.
cat >"$work/eq.mf" <<'MF'
[setup]
message caption = Eq Setup
target dir = C:\EQ
[group]
name = Eq
[item]
name = Eq
command = C:\A=B\EQ.EXE
command base = as is
MF
"$mkinstall" build "$work/eq.mf" -o "$work/eq" >/dev/null
cp "$disk/install" "$work/eq/install"
fresh
run "$work/eq/install" --unattended
expect 2 "a refused menu command"
err_has "DDE FAILURE: Command rejected by Program Manager:" "a refused menu command"
# A title with a comma and parentheses is quoted, and taken.
sed -i 's/^name = Eq$/name = Eq, Plus (Beta)/; s/^command = .*/command = C:\\EQ\\EQ.EXE/' "$work/eq.mf"
"$mkinstall" build "$work/eq.mf" -o "$work/eq" >/dev/null
fresh
run "$work/eq/install" --unattended
expect 0 "a title with a comma and parentheses"
grep -rqx 'Name=Eq, Plus (Beta)' "$apps" || fail "no entry named 'Eq, Plus (Beta)': $(cat "$apps"/* 2>/dev/null)"

echo "PASS: install and mkinstall refuse what they cannot do whole"
