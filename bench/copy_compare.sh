#!/usr/bin/env bash
# copy_compare.sh [BUILD_DIR]: whole-process times of the copy engine.
#  - 200 MB of plain data through RunCopy (copy_run) against cp;
#  - 25 MB of mixed binaries (the Qt shared libraries, cut to size) in SZDD
#    form through RunCopy, against libmspack's decompressor (mspack_expand)
#    and against mkinstall expand;
#  - the cost of the pump: RunCopy with a pump that only counts, with the
#    headless pump, and with Qt's (offscreen).
# Each destination already exists, as it would when a copy is repeated.
# BUILD_DIR (default build/release) holds bench/ and tools/mkinstall/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
for p in bench/copy_run bench/copy_run_qt bench/mspack_expand tools/mkinstall/mkinstall; do
  [ -x "$build/$p" ] || { echo "no $build/$p; build the release preset first" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src" "$work/ours" "$work/cp" "$work/ms" "$work/mk"

head -c 200000000 /dev/urandom >"$work/src/BIG.BIN"
(set +o pipefail
 cat /usr/lib/x86_64-linux-gnu/libQt6*.so.6.* /usr/lib/x86_64-linux-gnu/libQt6*.so.6.* |
     head -c 25000000 >"$work/MIXED.BIN")
"$build/tools/mkinstall/mkinstall" compress "$work/MIXED.BIN"
mv "$work/MIXED.BI_" "$work/src/"

seconds() { /usr/bin/time -f %e "$@" 2>&1 >/dev/null | tail -n 1; }
best() {  # the best of three runs
  local b="" t
  for _ in 1 2 3; do
    t=$(seconds "$@")
    if [ -z "$b" ] || awk -v t="$t" -v b="$b" 'BEGIN { exit !(t < b) }'; then b=$t; fi
  done
  echo "$b"
}

cat "$work/src/BIG.BIN" >/dev/null  # in the page cache for both
t_ours=$(best "$build/bench/copy_run" "$work/src/BIG.BIN" "$work/ours")
t_cp=$(best cp "$work/src/BIG.BIN" "$work/cp/BIG.BIN")
cmp "$work/ours/BIG.BIN" "$work/src/BIG.BIN"
echo "200 MB plain: RunCopy ${t_ours}s, cp ${t_cp}s"

t_ours=$(best "$build/bench/copy_run" "$work/src/MIXED.BI_" "$work/ours")
t_ms=$(best "$build/bench/mspack_expand" "$work/src/MIXED.BI_" "$work/ms/MIXED.BIN")
t_mk=$(best "$build/tools/mkinstall/mkinstall" expand "$work/src/MIXED.BI_" -o "$work/mk")
cmp "$work/ours/MIXED.BIN" "$work/MIXED.BIN"
cmp "$work/ms/MIXED.BIN" "$work/MIXED.BIN"
echo "25 MB SZDD: RunCopy ${t_ours}s, libmspack ${t_ms}s, mkinstall expand ${t_mk}s"

t_none=$(best "$build/bench/copy_run" --pump none "$work/src/BIG.BIN" "$work/ours")
t_head=$(best "$build/bench/copy_run" --pump headless "$work/src/BIG.BIN" "$work/ours")
t_qt=$(QT_QPA_PLATFORM=offscreen best "$build/bench/copy_run_qt" "$work/src/BIG.BIN" "$work/ours")
echo "pump, 195313 chunks: none ${t_none}s, headless ${t_head}s, Qt offscreen ${t_qt}s"
"$build/bench/copy_run" "$work/src/BIG.BIN" "$work/ours"  # its redraws and pumps
