#!/usr/bin/env bash
# The installer as a process, without a display: `install --unattended`
# from (copies of) Snipvault's distribution folder over a drive map and XDG
# folders of its own. Every exit status (0 complete, 1 script not loaded,
# 2 not completed, 64 usage), the files expanded byte for byte, the INI
# entry, valid menu entries, and the installed Snipvault started from its
# entry's command line.
# Usage: install_unattended_e2e.sh DISK1_DIR SNIPVAULT DIST_FILES_DIR ICON
set -euo pipefail

disk=$1
snipvault=$2
dist_files=$3
icon=$4

source "$(dirname "$0")/e2e_lib.sh"
e2e_work
source "$(dirname "$0")/unattended_lib.sh"

unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
# A fresh drive map and XDG tree; c: is left for the installer to make.
fresh() {
  unattended_user "$work/root" "$work/root/dosdevices" "$work/root/run"
}
# Runs INSTALL_PROGRAM ARGS...; its status in $code, output in $work/out, $work/err.
nothing_installed() {
  [ -z "$(ls -A "$c/SNIPVAUL" 2>/dev/null)" ] || fail "$1: files were installed"
  [ ! -e "$apps" ] || [ -z "$(ls "$apps" | grep '^progman-' || true)" ] || fail "$1: menu entries made"
}

# A copy of the distribution folder, to be damaged.
copy_disk() {
  rm -rf "$work/disk"
  cp -a "$disk" "$work/disk"
}

# --- 64: usage -------------------------------------------------------------
fresh
run "$disk/install" --help
expect 0 "--help"
head -n1 "$work/out" | grep -q '^Usage: install \[SCRIPT\]$' || fail "--help printed $(head -n1 "$work/out")"
grep -q '^Exit status: 0 installation complete, 1 script not loaded, 2 installation$' "$work/out" ||
  fail "--help does not give the exit statuses"
[ ! -s "$work/err" ] || fail "--help wrote to standard error"

# --- the two programs --------------------------------------------------------
# What needs no display loads no Qt: the dynamic loader names each library.
run env LD_DEBUG=libs "$disk/install" --help
expect 0 "--help with the loader's list"
grep -q 'libc.so' "$work/err" || fail "the loader named no library"
! grep -q 'libQt6' "$work/err" || fail "install --help loaded Qt"
# Anything else is the window program beside it, which finds no display.
run "$disk/install"
expect 1 "a window without a display"
err_has "there is no display" "a window without a display"
# Alone, without its window program: a message, and --unattended still works.
mkdir -p "$work/alone"
cp "$disk/install" "$work/alone/install"
run "$work/alone/install"
expect 1 "the installer without its window program"
err_has "install-window" "the installer without its window program"
run "$work/alone/install" --help
expect 0 "--help without the window program"

usage_cases=(
  "unknown option --bogus|--unattended --bogus"
  "--target needs a directory|--unattended --target="
  "--optional takes a list|--unattended --optional=4"
  "--optional takes a list|--unattended --optional=1,"
  "--finish takes yes or no|--unattended --finish=maybe"
  "--group and --no-group exclude each other|--unattended --group=X --no-group"
  "only one script may be given|--unattended A.INF B.INF"
  # Without --unattended and without a display: still a usage error.
  "this option needs --unattended|--target=C:\\APP\\"
)
for case in "${usage_cases[@]}"; do
  message=${case%%|*}
  read -r -a args <<<"${case#*|}"
  run "$disk/install" "${args[@]}"
  expect 64 "${args[*]}"
  err_has "install: $message" "${args[*]}"
  err_has "Usage: install" "${args[*]}"
  nothing_installed "${args[*]}"
done

# --- 1: script not loaded --------------------------------------------------
copy_disk
head -c 300 "$disk/INSTALL.INF" >"$work/disk/CUT.INF"
printf 'not a script' >"$work/disk/JUNK.INF"
not_loaded_cases=(
  "a missing script beside the program|NOSUCH.INF"
  "a missing script by Linux path|$work/none/INSTALL.INF"
  "a script cut short|CUT.INF"
  "a script that is no object stream|JUNK.INF"
)
for case in "${not_loaded_cases[@]}"; do
  what=${case%%|*}
  fresh
  run "$work/disk/install" --unattended "${case#*|}"
  expect 1 "$what"
  err_has "The files on your installation disk appear to be damaged or missing." "$what"
  nothing_installed "$what"
done
# The folder without its INSTALL.INF.
rm "$work/disk/INSTALL.INF"
fresh
run "$work/disk/install" --unattended
expect 1 "no INSTALL.INF"

# --- 2: not completed ------------------------------------------------------
# The installer's folder lies on no mapped drive, so it is A:\ for the run.
refused_cases=(
  "Specified directory is invalid.|--target=C:\\APPLICATIONS"
  "Specified directory is invalid.|--target=C:"
  "Specified directory is invalid.|--target=C:\\APP\\..\\X"
  "Cannot install in source location.|--target=A:\\"
  "Not enough space at that location.|--target=Q:\\SNIPVAUL\\"
)
for case in "${refused_cases[@]}"; do
  message=${case%%|*}
  fresh
  run "$disk/install" --unattended "${case#*|}"
  expect 2 "${case#*|}"
  err_has "Snipvault Setup: $message" "${case#*|}"
  err_has "Installation NOT Completed" "${case#*|}"
  nothing_installed "${case#*|}"
  [ ! -e "$c/WINDOWS/SNIPVAUL.INI" ] || fail "${case#*|}: the INI entry was written"
done

# A compressed file damaged inside (its header whole): a read error, the
# installation stops there; a file missing from the disk: the disk is
# asked for, which an unattended run gives up.
copy_disk
head -c 200 "$disk/SNIPVAUL.HT_" >"$work/disk/SNIPVAUL.HT_"
fresh
run "$work/disk/install" --unattended
expect 2 "a damaged SNIPVAUL.HT_"
err_has "Snipvault Setup: Disk Error Code= 65533" "a damaged SNIPVAUL.HT_"
err_has "Installation NOT Completed" "a damaged SNIPVAUL.HT_"
cmp -s "$snipvault" "$c/SNIPVAUL/SNIPVAUL.EXE" || fail "the file before the damaged one was not copied"
[ ! -e "$c/SNIPVAUL/SNIPVAUL.XPM" ] || fail "a file after the damaged one was copied"
[ ! -e "$c/WINDOWS/SNIPVAUL.INI" ] || fail "INI written after a disk error"
ls "$apps" 2>/dev/null | grep -q '^progman-' && fail "menu entries made after a disk error"

copy_disk
rm "$work/disk/SAMPLE.ND_"
fresh
run "$work/disk/install" --unattended
expect 2 "SAMPLE.ND_ missing"
err_has "Installation NOT Completed" "SAMPLE.ND_ missing"
[ -e "$c/SNIPVAUL/SAMPLE.CDF" ] || fail "the files before the missing one were not copied"
[ ! -e "$c/SNIPVAUL/SAMPLE.NDX" ] || fail "SAMPLE.NDX made although missing"

# --- 0: complete -----------------------------------------------------------
# Declined groups and no menu, into another directory.
fresh
run "$disk/install" --unattended --optional=none --no-group --target='C:\OTHER'
expect 0 "--optional=none --no-group"
cmp "$snipvault" "$c/OTHER/SNIPVAUL.EXE" || fail "C:\\OTHER\\SNIPVAUL.EXE differs"
[ ! -e "$c/OTHER/SAMPLE.CDF" ] || fail "a declined group was installed"
[ ! -e "$c/WINDOWS/SNIPVAUL.INI" ] || ! grep -q SAMPLE "$c/WINDOWS/SNIPVAUL.INI" ||
  fail "SNIPVAUL.INI names the sample that was not installed"
[ ! -e "$apps" ] || [ -z "$(ls "$apps" | grep '^progman-' || true)" ] || fail "--no-group made menu entries"

# The defaults: every file, expanded byte for byte, the INI entry, the menu
# entry in the group "Snipvault".
fresh
run "$disk/install" --unattended
expect 0 "the defaults"
[ -L "$DOSDEVICES/c:" ] || fail "c: was not made in the drive map"
err_has "100 %" "the defaults"
for pair in "$snipvault:SNIPVAUL.EXE" "$dist_files/SNIPVAUL.HTM:SNIPVAUL.HTM" "$icon:SNIPVAUL.XPM" \
            "$dist_files/SAMPLE.CDF:SAMPLE.CDF" "$dist_files/SAMPLE.NDX:SAMPLE.NDX"; do
  cmp "${pair%%:*}" "$c/SNIPVAUL/${pair#*:}" || fail "${pair#*:} differs from its source"
done
[ "$(ls "$c/SNIPVAUL" | tr '\n' ' ')" = "SAMPLE.CDF SAMPLE.NDX SNIPVAUL.EXE SNIPVAUL.HTM SNIPVAUL.XPM " ] ||
  fail "installed: $(ls "$c/SNIPVAUL")"
[ -x "$c/SNIPVAUL/SNIPVAUL.EXE" ] || fail "SNIPVAUL.EXE is not executable"
[ ! -e "$c/WINDOWS/SNIPVAUL.INI" ] || fail "SNIPVAUL.INI was written: $(cat -v "$c/WINDOWS/SNIPVAUL.INI")"
entry=$apps/progman-snipvault_snipvault.desktop
sample_entry=$(ls "$apps"/progman-snipvault_snipvault-sample*.desktop 2>/dev/null || true)
[ -f "$sample_entry" ] || fail "no entry for the sample: $(ls "$apps")"
desktop-file-validate "$sample_entry" || fail "the sample's entry is not valid"
directory=$XDG_DATA_HOME/desktop-directories/progman-snipvault.directory
menu=$XDG_CONFIG_HOME/menus/applications-merged/progman-snipvault.menu
[ -f "$entry" ] && [ -f "$directory" ] && [ -f "$menu" ] || fail "menu files: $(find "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" -type f)"
desktop-file-validate "$entry" "$directory" || fail "the menu entries are not valid"
grep -qx 'Name=Snipvault' "$directory" || fail "group name in $directory"
grep -qx "Icon=$c/SNIPVAUL/SNIPVAUL.XPM" "$entry" || fail "Icon in $(cat "$entry")"

# Snipvault from the entry's command line: the program runs...
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ "$exec_line" = "$c/SNIPVAUL/SNIPVAUL.EXE" ] || fail "Exec=$exec_line"
read -r -a command <<<"$exec_line"
listed=$(cd "$(sed -n 's/^Path=//p' "$entry")" && timeout 30 "${command[@]}" --list SAMPLE.CDF) ||
  fail "--list on the installed sample: $?"
[ "$(sort <<<"$listed")" = $'Find big files\nLetter closing\nWelcome' ] || fail "--list gave '$listed'"
# ... and, from the sample's entry, opens its window on the sample; closed
# by SIGTERM, it saves its place and that file in SNIPVAUL.INI.
sample_exec=$(sed -n 's/^Exec=//p' "$sample_entry")
[ "$sample_exec" = "$c/SNIPVAUL/SNIPVAUL.EXE $c/SNIPVAUL/SAMPLE.CDF" ] || fail "sample Exec=$sample_exec"
read -r -a command <<<"$sample_exec"
QT_QPA_PLATFORM=offscreen "${command[@]}" >"$work/snipvault.log" 2>&1 &
app=$!
pids+=($app)
for _ in $(seq 300); do
  [ -n "$(find "$XDG_RUNTIME_DIR" -type s 2>/dev/null)" ] && break
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app" 2>/dev/null || fail "Snipvault ended at once: $(cat "$work/snipvault.log")"
[ -n "$(find "$XDG_RUNTIME_DIR" -type s)" ] || fail "Snipvault did not come up"
kill -TERM "$app"
wait "$app" || fail "Snipvault exited with $? after SIGTERM"
grep -q '^\[LastPosition\]'$'\r''$' "$c/WINDOWS/SNIPVAUL.INI" || fail "no window place saved"
grep -q "^LastFile=$c/SNIPVAUL/SAMPLE.CDF"$'\r''$' "$c/WINDOWS/SNIPVAUL.INI" ||
  fail "Snipvault did not attach the sample: $(cat -v "$c/WINDOWS/SNIPVAUL.INI")"

echo "PASS: install --unattended, every exit status"
