#!/usr/bin/env bash
# record_cost.sh [BUILD_DIR] [RUNS] [SET]: what the installation record
# costs. The unattended install of bench/install_inputs.py's SET (small, the
# default: 16 380 small files; big: 200 MB in four files, three compressed)
# with its record, against the same install with INSTALL_NO_RECORD=1, in turn (RUNS pairs, default 7), each into a fresh
# drive map and XDG tree; then the uninstall of what was installed with the
# record. Times are /usr/bin/time's (wall, user, system seconds, peak RSS in
# KiB); medians, with the range of the wall times.
# BUILD_DIR (default build/release) holds apps/install and tools/mkinstall.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
runs="${2:-7}"
set="${3:-small}"
install="$build/apps/install/bin/install"
mkinstall="$build/tools/mkinstall/mkinstall"
for p in "$install" "$mkinstall"; do
  [ -x "$p" ] || { echo "no $p; build the release preset first" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "machine: $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg)"
python3 "$root/bench/install_inputs.py" "$set" "$work/$set"
"$mkinstall" build "$work/$set/app.mf" -o "$work/$set/dist" --installer "$install" >/dev/null
disk=$work/$set/dist/DISK1

fresh() {
  rm -rf "$1"
  mkdir -p "$1/devices" "$1/drive_c" "$1/data" "$1/home" "$1/config"
  ln -s ../drive_c "$1/devices/c:"
}
# ENV... -- PROGRAM ARGS... over the tree in $d; figures appended to $out.
timed() {
  DOSDEVICES="$d/devices" XDG_DATA_HOME="$d/data" HOME="$d/home" XDG_CONFIG_HOME="$d/config" \
    /usr/bin/time -f "%e %U %S %M" -o "$d/time" env "$@" >/dev/null 2>"$d/stderr" ||
    { echo "failed: $*" >&2; tail -n 5 "$d/stderr" >&2; exit 1; }
  cat "$d/time" >>"$out"
}
stats() {
  sort -g | awk '{ v[NR] = $1 } END { printf "%s %s %s\n", v[1], v[int((NR + 1) / 2)], v[NR] }'
}
show() {
  read -r wmin wmed wmax < <(cut -d' ' -f1 "$2" | stats)
  read -r _ umed _ < <(cut -d' ' -f2 "$2" | stats)
  read -r _ smed _ < <(cut -d' ' -f3 "$2" | stats)
  read -r _ rmed _ < <(cut -d' ' -f4 "$2" | stats)
  printf '  %-22s wall median %ss (min %s, max %s), user %ss, sys %ss, peak RSS %s KiB\n' \
    "$1" "$wmed" "$wmin" "$wmax" "$umed" "$smed" "$rmed"
}

d=$work/run
: >"$work/with" >"$work/without" >"$work/uninstall"
for i in $(seq "$runs"); do
  cat "$disk"/* >/dev/null
  fresh "$d"
  out=$work/without timed INSTALL_NO_RECORD=1 "$disk/install" --unattended
  fresh "$d"
  out=$work/with timed INSTALL_NO_RECORD=0 "$disk/install" --unattended
  if [ "$i" = 1 ]; then
    lines=$(wc -l <"$d"/data/install-records/*/record)
    bytes=$(wc -c <"$d"/data/install-records/*/record)
  fi
  out=$work/uninstall timed INSTALL_NO_RECORD=0 "$install" --uninstall Bench --unattended
  [ -z "$(ls -A "$d/drive_c")" ] || { echo "the uninstall left files" >&2; exit 1; }
  sync
done
files=$(grep -c '^\[file\]' "$work/$set/app.mf")
echo "unattended install of $files files, $runs runs each:"
show "without a record" "$work/without"
show "with the record" "$work/with"
show "uninstall" "$work/uninstall"
echo "  record: $lines lines, $bytes bytes"
awk -v a="$(cut -d' ' -f1 "$work/with" | stats | cut -d' ' -f2)" \
    -v b="$(cut -d' ' -f1 "$work/without" | stats | cut -d' ' -f2)" \
    'BEGIN { printf "  with / without (medians): %.2f\n", a / b }'
