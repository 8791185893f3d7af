#!/usr/bin/env bash
# install_compare.sh [BUILD_DIR] [RUNS]: whole-process times of an unattended
# install against cp -r of the files as they end up installed.
#  - 16 380 small files in seven folders (four in five compressed),
#  - 200 MB in four large files (compressible and incompressible, three of
#    them compressed), and
#  - 200 MB in four plain files (no decoder: the copy alone),
# each built onto one disk with mkinstall build --installer, then installed
# with install --unattended into a fresh drive map and XDG tree per run; cp -r
# copies the expanded tree into a fresh folder, and so does a tar pipe (tar
# -c | tar -x). Install, cp and tar run in turn (RUNS rounds, default 7) and
# the ratios are taken round by round. A third figure
# is the small script with its files left out (--optional=none): the script
# load and the dialogs without the copy.
# Times are /usr/bin/time's (user, system seconds, peak RSS in KiB), the wall
# time the shell's clock around it to the microsecond (time's own is in
# hundredths, too coarse for a copy of 70 ms).
# Inputs are made in a temporary folder and removed at the end.
# BUILD_DIR (default build/release) holds apps/install and tools/mkinstall.
# The environment reaches the installer: INSTALL_NO_RECORD=1 measures the copy
# without the installation record. With strace installed, `strace -c -f` of
# one install and one cp -r of the small set gives the system calls a file,
# the stat calls among them apart.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
runs="${2:-7}"
install="$build/apps/install/bin/install"
mkinstall="$build/tools/mkinstall/mkinstall"
for p in "$install" "$mkinstall"; do
  [ -x "$p" ] || { echo "no $p; build the release preset first" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "machine: $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg)"
for set in small big plain; do
  python3 "$root/bench/install_inputs.py" "$set" "$work/$set"
  "$mkinstall" build "$work/$set/app.mf" -o "$work/$set/dist" --installer "$install" >/dev/null
done
"$mkinstall" build "$work/small/load.mf" -o "$work/small/load" >/dev/null 2>&1

# clocked OUT CMD...: runs CMD under /usr/bin/time into OUT as
# "wall user sys rss", the wall time from the shell's clock.
clocked() {
  local out=$1 start end
  shift
  start=$EPOCHREALTIME
  /usr/bin/time -f "%U %S %M" -o "$out" "$@" || return
  end=$EPOCHREALTIME
  echo "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }') $(cat "$out")" >"$out"
}
# A drive map with c: and an XDG tree, all empty, in $1. The runtime folder
# is its own too: the run lock there is not another user's on this machine.
fresh() {
  mkdir -p "$1/devices" "$1/drive_c" "$1/data" "$1/home" "$1/config" "$1/run"
  chmod 700 "$1/run"
  ln -s ../drive_c "$1/devices/c:"
}
# install --unattended ARGS... over a fresh tree in $1; its figures in $1/time.
run_install() {
  local d=$1
  shift
  fresh "$d"
  DOSDEVICES="$d/devices" XDG_DATA_HOME="$d/data" HOME="$d/home" XDG_CONFIG_HOME="$d/config" \
    XDG_RUNTIME_DIR="$d/run" clocked "$d/time" "$@" >/dev/null 2>"$d/stderr" ||
    { echo "install failed:" >&2; tail -n 5 "$d/stderr" >&2; exit 1; }
}
# The calls in strace -c's table $1, a file of the $2 files: all, and the
# stat calls among them.
per_file() {
  awk -v n="$2" '$NF == "total" { all = $4 }
    $NF ~ /^(newfstatat|stat|lstat|fstat|statx)$/ { st += $4 }
    END { printf "%.1f (stat %.1f)", all / n, st / n }' "$1"
}
stats() {  # min median max of the numbers on standard input
  sort -g | awk '{ v[NR] = $1 } END { printf "%s %s %s\n", v[1], v[int((NR + 1) / 2)], v[NR] }'
}
show() {  # label, file of "wall user sys rss" rows
  read -r wmin wmed wmax < <(cut -d' ' -f1 "$2" | stats)
  read -r _ umed _ < <(cut -d' ' -f2 "$2" | stats)
  read -r _ smed _ < <(cut -d' ' -f3 "$2" | stats)
  read -r rmin rmed rmax < <(cut -d' ' -f4 "$2" | stats)
  printf '  %-22s wall median %ss (min %s, max %s), user %ss, sys %ss, peak RSS median %s KiB (%s..%s)\n' \
    "$1" "$wmed" "$wmin" "$wmax" "$umed" "$smed" "$rmed" "$rmin" "$rmax"
}

for set in small big plain; do
  tree="$work/$set/tree"
  : >"$work/$set.install" >"$work/$set.cp" >"$work/$set.ratio" >"$work/$set.tar" >"$work/$set.tratio"
  for i in $(seq "$runs"); do
    cat "$work/$set/dist/DISK1/"* >/dev/null  # in the page cache for both
    d="$work/run"
    run_install "$d" "$work/$set/dist/DISK1/install" --unattended
    if [ "$i" = 1 ]; then
      diff -r "$tree" "$d/drive_c/BENCH" >/dev/null || { echo "$set: installed files differ" >&2; exit 1; }
    fi
    cat "$d/time" >>"$work/$set.install"
    mkdir -p "$work/cp"
    clocked "$work/cp/time" cp -r "$tree" "$work/cp/BENCH"
    cat "$work/cp/time" >>"$work/$set.cp"
    awk -v a="$(cut -d' ' -f1 "$d/time")" -v b="$(cut -d' ' -f1 "$work/cp/time")" \
      'BEGIN { if (b > 0) printf "%.2f\n", a / b; else print "inf" }' >>"$work/$set.ratio"
    rm -rf "$work/cp"
    sync
    mkdir -p "$work/tar"
    clocked "$work/tar.time" sh -c 'tar -C "$1" -cf - . | tar -C "$2" -xf -' tar "$tree" "$work/tar"
    cat "$work/tar.time" >>"$work/$set.tar"
    awk -v a="$(cut -d' ' -f1 "$d/time")" -v b="$(cut -d' ' -f1 "$work/tar.time")" \
      'BEGIN { if (b > 0) printf "%.2f\n", a / b; else print "inf" }' >>"$work/$set.tratio"
    rm -rf "$d" "$work/tar"
    sync
  done
  files=$(find "$tree" -type f | wc -l)
  bytes=$(find "$tree" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
  read -r qmin qmed qmax < <(stats <"$work/$set.ratio")
  echo "$set: $files files, $bytes bytes, $runs pairs"
  show "install --unattended" "$work/$set.install"
  show "cp -r" "$work/$set.cp"
  echo "  ratio install/cp (pair by pair): median $qmed (min $qmin, max $qmax)"
  show "tar -c | tar -x" "$work/$set.tar"
  read -r qmin qmed qmax < <(stats <"$work/$set.tratio")
  echo "  ratio install/tar pipe (round by round): median $qmed (min $qmin, max $qmax)"
  if [ "$set" = small ] && command -v strace >/dev/null; then
    d="$work/run"
    run_install "$d" strace -c -f -o "$work/install.calls" "$work/$set/dist/DISK1/install" --unattended
    rm -rf "$d"
    mkdir -p "$work/cp"
    strace -c -f -o "$work/cp.calls" cp -r "$tree" "$work/cp/BENCH"
    rm -rf "$work/cp"
    echo "  system calls a file (strace -c -f): install $(per_file "$work/install.calls" "$files"), cp -r $(per_file "$work/cp.calls" "$files")"
  fi
done

: >"$work/load.install"
for i in $(seq "$runs"); do
  run_install "$work/run" "$work/small/dist/DISK1/install" --unattended --optional=none \
    "$work/small/load/INSTALL.INF"
  cat "$work/run/time" >>"$work/load.install"
  rm -rf "$work/run"
done
echo "small, files left out: the script load and the dialogs alone"
show "install --unattended" "$work/load.install"
full=$(cut -d' ' -f1 "$work/small.install" | stats | cut -d' ' -f2)
load=$(cut -d' ' -f1 "$work/load.install" | stats | cut -d' ' -f2)
awk -v f="$full" -v l="$load" 'BEGIN { printf "  copy per file (medians): %.0f us\n", (f - l) / 16380 * 1e6 }'
echo "machine at the end: load average $(cut -d' ' -f1-3 /proc/loadavg)"
