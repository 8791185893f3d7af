#!/usr/bin/env bash
# mkinstall_build.sh [RUNS] [MKINSTALL...]: whole-process times of
# `mkinstall build` of a 16 380-file manifest (install_inputs.py small: seven
# folders, four files in five compressed) onto one disk, into an empty output
# folder each run. With several programs (for example a build of an older
# commit and this one) they run in turn, RUNS times each (default 5), so the
# same disk state serves both. Figures are /usr/bin/time's wall, user and
# system seconds; the number of sync calls comes from strace -c when strace
# is installed. Inputs are made in a temporary folder and removed at the end.
# MKINSTALL defaults to build/release/tools/mkinstall/mkinstall.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-5}"
shift || true
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=("$root/build/release/tools/mkinstall/mkinstall")
for p in "${programs[@]}"; do
  [ -x "$p" ] || { echo "no $p; build the release preset first" >&2; exit 2; }
done
work=$(mktemp -d "${TMPDIR:-/var/tmp}/mkinstall-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "machine: $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "file system of the output: $(df -T "$work" | awk 'NR==2 {print $2}')"
python3 "$root/bench/install_inputs.py" small "$work/in"
for p in "${programs[@]}"; do
  if command -v strace >/dev/null; then
    rm -rf "$work/out"
    syncs=$(strace -f -c -e trace=fsync,fdatasync,syncfs,sync "$p" build "$work/in/app.mf" \
              -o "$work/out" 2>&1 >/dev/null | awk '$NF ~ /sync/ {n += $4} END {print n + 0}')
    echo "$p: $syncs sync calls"
  fi
done
for i in $(seq "$runs"); do
  for p in "${programs[@]}"; do
    rm -rf "$work/out"
    sync
    /usr/bin/time -f "%e %U %S" -o "$work/time" "$p" build "$work/in/app.mf" -o "$work/out" >/dev/null
    echo "run $i $p: wall user system $(cat "$work/time")"
  done
done
