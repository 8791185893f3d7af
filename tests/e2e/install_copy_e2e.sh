#!/usr/bin/env bash
# The copy of each file through the real `install --unattended`: it never
# says "complete" for what it did not write. A destination path that would
# be cut, a damaged or short file on the disk, a file copied onto itself and
# a write that fails part-way each end the run with exit 2, leave the old
# file (or nothing) and no temporary, and name the file and the reason on
# standard error and in the log; the log of a whole run names each file by
# its DOS and its Linux path.
# Usage: install_copy_e2e.sh DISK1_DIR MKINSTALL
set -euo pipefail

disk=$1
mkinstall=$2

source "$(dirname "$0")/e2e_lib.sh"
e2e_work
source "$(dirname "$0")/unattended_lib.sh"

unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
fresh() {
  unattended_user "$work/root" "$work/root/dosdevices" "$work/root/run"
  mkdir -p "$work/root/drive_c"
  ln -s ../drive_c "$c"
}
# Runs INSTALL_PROGRAM ARGS...; its status in $code, output in $work/err.
log_has() {
  grep -qF -- "$1" "$work/log" || fail "$2: no '$1' in the log: $(cat "$work/log")"
}
# No temporary of the copy anywhere under the drive map's c:.
no_temporaries() {
  local left
  left=$(find "$work/root/drive_c" -name '.*.install-*')
  [ -z "$left" ] || fail "$1: temporaries left: $left"
}
copy_disk() {
  rm -rf "$work/disk"
  cp -a "$disk" "$work/disk"
}

# --- A destination path of more than 79 bytes is never written ----------
# A target of eight 8-byte folders, 74 bytes: cut at 79 bytes every file
# would land in one file ...\HHHHHHHH\SNIP. (The target may instead be
# refused up front; either way nothing is written.)
long='C:'$(printf '\\HHHHHHHH%.0s' $(seq 8))
fresh
run "$disk/install" --unattended --target="$long" --log="$work/log"
expect 2 "a 74-byte target"
err_has "Installation NOT Completed" "a 74-byte target"
if grep -qF "Disk Error Code= 206" "$work/err"; then
  err_has "install: the destination $long\\SAMPLE.CDF is longer than 79 bytes" "a 74-byte target"
  log_has "error the destination $long\\SAMPLE.CDF is longer than 79 bytes" "a 74-byte target"
fi
[ -z "$(find "$work/root/drive_c" -type f)" ] || fail "a 74-byte target: $(find "$work/root/drive_c" -type f)"
no_temporaries "a 74-byte target"

# --- Files on the disk that do not expand to the script's Size -----------
size=$(wc -c <"$disk/SNIPVAUL.EX_")
# How: the damage; then what is said: "damaged" (the file reads as a plain
# one of another length) or "read" (a compressed file whose data fails).
damaged_cases=(
  "a damaged signature|sig|damaged"
  "a file cut inside its signature|magic|damaged"
  "an empty file|empty|damaged"
  "a file cut inside its header|header|read"
  "a file cut in its data|data|read"
)
for case in "${damaged_cases[@]}"; do
  IFS='|' read -r what how said <<<"$case"
  copy_disk
  case $how in
    sig) printf 'XXXX' | dd of="$work/disk/SNIPVAUL.EX_" conv=notrunc status=none ;;
    magic) head -c 6 "$disk/SNIPVAUL.EX_" >"$work/disk/SNIPVAUL.EX_" ;;
    empty) : >"$work/disk/SNIPVAUL.EX_" ;;
    header) head -c 10 "$disk/SNIPVAUL.EX_" >"$work/disk/SNIPVAUL.EX_" ;;
    data) head -c $((size / 2)) "$disk/SNIPVAUL.EX_" >"$work/disk/SNIPVAUL.EX_" ;;
  esac
  fresh
  run "$work/disk/install" --unattended --log="$work/log"
  expect 2 "$what"
  err_has "Installation NOT Completed" "$what"
  if [ "$said" = read ]; then
    err_has "Snipvault Setup: Disk Error Code= 65533" "$what"
    err_has "install: cannot read A:\\SNIPVAUL.EX_ (" "$what"
    log_has "error cannot read A:\\SNIPVAUL.EX_ (" "$what"
  else
    err_has "Snipvault Setup: The file SNIPVAUL.EX_ on your installation disk is damaged." "$what"
    err_has "install: A:\\SNIPVAUL.EX_ (" "$what"
    err_has "SNIPVAUL.EX_): expands to" "$what"
    log_has "error A:\\SNIPVAUL.EX_ (" "$what"
  fi
  for name in SNIPVAUL.EX_ SNIPVAUL.EXE SNIPVAUL.HTM; do
    [ ! -e "$c/SNIPVAUL/$name" ] || fail "$what: $name was installed"
  done
  [ ! -e "$c/WINDOWS/SNIPVAUL.INI" ] || fail "$what: the INI entry was written"
  no_temporaries "$what"
done

# --- A write that fails part-way leaves the old file ---------------------
# A file-size limit of 64 KiB makes the write of SNIPVAUL.EXE short.
fresh
run "$disk/install" --unattended --no-group
expect 0 "the first install"
printf 'the old program' >"$c/SNIPVAUL/SNIPVAUL.EXE"
run bash -c 'ulimit -f 64 && exec "$@"' - "$disk/install" --unattended --no-group --log="$work/log"
expect 2 "a short write"
err_has "Snipvault Setup: Disk Error Code= " "a short write"
err_has "install: cannot write C:\\SNIPVAUL\\SNIPVAUL.EXE (" "a short write"
err_has "SNIPVAUL.EXE): File too large" "a short write"
[ "$(cat "$c/SNIPVAUL/SNIPVAUL.EXE")" = "the old program" ] || fail "a short write: the old file was not kept"
no_temporaries "a short write"

# --- A file copied onto itself --------------------------------------------
# The disk on D:, and C:\SAME a link to its folder: the target passes every
# check by its name, and the plain file's destination is its source.
mkdir -p "$work/d"
cat >"$work/self.mf" <<'EOF'
[setup]
message caption = Self Setup
product name = Self
target dir = C:\SAME\
source dir = A:\

[disk]
id = DISK1
prompt = Self Disk 1

[file]
name = PLAIN.TXT
disk = DISK1
from = plain.txt
compress = no
EOF
printf 'the only copy of this text\r\n' >"$work/plain.txt"
"$mkinstall" build "$work/self.mf" -o "$work/d" --installer "$disk/install" >/dev/null
fresh
ln -s "$work/d" "$DOSDEVICES/d:"
ln -s "$work/d/DISK1" "$work/root/drive_c/SAME"
run "$work/d/DISK1/install" --unattended --log="$work/log"
expect 2 "a file copied onto itself"
err_has "Self Setup: Disk Error Code= 5" "a file copied onto itself"
err_has "install: cannot write C:\\SAME\\PLAIN.TXT (" "a file copied onto itself"
err_has "PLAIN.TXT): it is the file being copied" "a file copied onto itself"
cmp -s "$work/plain.txt" "$work/d/DISK1/PLAIN.TXT" || fail "the file copied onto itself changed"
[ -z "$(find "$work/d" -name '.*.install-*')" ] || fail "a temporary was left on the disk"

# --- The log of a whole run -----------------------------------------------
# The script names SNIPVAUL.EXE; a file already there as snipvaul.exe is
# replaced under its own name and logged once, by its canonical DOS path.
fresh
mkdir -p "$c/SNIPVAUL"
printf 'old' >"$c/SNIPVAUL/snipvaul.exe"
run "$disk/install" --unattended --no-group --log="$work/log"
expect 0 "the defaults with a log"
[ "$(ls "$c/SNIPVAUL" | tr '\n' ' ')" = "SAMPLE.CDF SAMPLE.NDX SNIPVAUL.HTM SNIPVAUL.XPM snipvaul.exe " ] ||
  fail "installed: $(ls "$c/SNIPVAUL")"
log_has "file C:\\SNIPVAUL\\SNIPVAUL.EXE $c/SNIPVAUL/snipvaul.exe" "the log"
log_has "file C:\\SNIPVAUL\\SAMPLE.NDX $c/SNIPVAUL/SAMPLE.NDX" "the log"
[ "$(grep -c '^file ' "$work/log")" = 5 ] || fail "the log lists $(grep -c '^file ' "$work/log") files"
! grep -q '^error ' "$work/log" || fail "errors logged: $(grep '^error ' "$work/log")"
no_temporaries "the defaults with a log"

echo "PASS: install --unattended copies only what it reports"
