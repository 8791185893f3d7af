#!/usr/bin/env bash
# builds_compare.sh BUILD_A BUILD_B [RUNS]: the same whole-process work done
# by two release builds of this tree (say, before and after a change), in
# pairs run in turn (A first in odd pairs, B first in even ones), medians
# with min-max and the median of the pair-by-pair ratio A/B:
#  - install --unattended of bench/install_inputs.py's small set (16 380
#    files) and its big set (200 MB, 150 MB of it compressed), each disk
#    made by its own build's mkinstall;
#  - mkinstall build of the small set;
#  - mkinstall expand of 25 MB of program files (the Qt libraries, cut to
#    size) compressed by build A's mkinstall;
#  - snipvault --list of 32 767 items and --store into 32 000.
# Each build dir holds apps/install, apps/snipvault, tools/mkinstall and
# bench/vault_fill.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
[ $# -ge 2 ] || { echo "usage: builds_compare.sh BUILD_A BUILD_B [RUNS]" >&2; exit 64; }
a_dir=$(cd "$1" && pwd)
b_dir=$(cd "$2" && pwd)
runs="${3:-7}"
for d in "$a_dir" "$b_dir"; do
  for p in apps/install/bin/install tools/mkinstall/mkinstall apps/snipvault/snipvault bench/vault_fill; do
    [ -x "$d/$p" ] || { echo "no $d/$p; build the release preset there first" >&2; exit 2; }
  done
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for side in a b; do
  dir=$a_dir
  [ "$side" = b ] && dir=$b_dir
  mkdir -p "$work/$side"
  for set in small big; do
    [ -d "$work/$set" ] || python3 "$root/bench/install_inputs.py" "$set" "$work/$set"
    "$dir/tools/mkinstall/mkinstall" build "$work/$set/app.mf" -o "$work/$side/$set" \
      --installer "$dir/apps/install/bin/install" >/dev/null
  done
  mkdir -p "$work/$side/vault" "$work/$side/store"
  "$dir/bench/vault_fill" "$work/$side/vault" 32767 >/dev/null
  "$dir/bench/vault_fill" "$work/$side/store" 32000 >/dev/null
done
(set +o pipefail
 cat /usr/lib/x86_64-linux-gnu/libQt6*.so.6.* | head -c 25000000 >"$work/MIXED.BIN")
"$a_dir/tools/mkinstall/mkinstall" compress "$work/MIXED.BIN" >/dev/null
echo x >"$work/text"

seconds() {  # wall seconds of one command line (for sh -c), output thrown away
  local t0=$EPOCHREALTIME
  sh -c "$1" >/dev/null 2>&1 </dev/null || true
  local t1=$EPOCHREALTIME
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f\n", b - a }'
}
stats() {  # min median max of the numbers on standard input
  sort -g | awk '{ v[NR] = $1 } END { printf "%s %s %s\n", v[1], v[int((NR + 1) / 2)], v[NR] }'
}
# pair LABEL COMMAND PREPARE: COMMAND and PREPARE are sh -c texts in which
# @B@ stands for the build dir and @S@ for the side's own inputs; PREPARE runs
# untimed before each run.
pair() {
  local label=$1 cmd=$2 prep=$3 i side first second t
  : >"$work/ta" >"$work/tb" >"$work/q"
  for i in $(seq "$runs"); do
    first=a second=b
    [ $((i % 2)) = 0 ] && first=b second=a
    for side in $first $second; do
      dir=$a_dir
      [ "$side" = b ] && dir=$b_dir
      sh -c "$(echo "$prep" | sed "s#@B@#$dir#g; s#@S@#$work/$side#g")"
      t=$(seconds "$(echo "$cmd" | sed "s#@B@#$dir#g; s#@S@#$work/$side#g")")
      echo "$t" >>"$work/t$side"
    done
    awk -v a="$(tail -n 1 "$work/ta")" -v b="$(tail -n 1 "$work/tb")" \
      'BEGIN { if (b > 0) printf "%.3f\n", a / b; else print "inf" }' >>"$work/q"
  done
  read -r amin amed amax < <(stats <"$work/ta")
  read -r bmin bmed bmax < <(stats <"$work/tb")
  read -r qmin qmed qmax < <(stats <"$work/q")
  printf '%-28s A %ss (%s-%s)  B %ss (%s-%s)  A/B %s (%s-%s)\n' "$label" \
    "$amed" "$amin" "$amax" "$bmed" "$bmin" "$bmax" "$qmed" "$qmin" "$qmax"
}

env_of() {  # the environment of an install into the fresh tree $1
  echo "DOSDEVICES=$1/devices XDG_DATA_HOME=$1/data HOME=$1/home XDG_CONFIG_HOME=$1/config XDG_RUNTIME_DIR=$1/run"
}
echo "A: $a_dir"
echo "B: $b_dir"
echo "machine: $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg); $runs pairs"
for set in small big; do
  pair "install, $set set" \
    "$(env_of "$work/run") @S@/$set/DISK1/install --unattended" \
    "rm -rf '$work/run'; mkdir -p '$work/run/devices' '$work/run/drive_c' '$work/run/data' '$work/run/home' '$work/run/config' '$work/run/run'; chmod 700 '$work/run/run'; ln -s ../drive_c '$work/run/devices/c:'; cat @S@/$set/DISK1/* >/dev/null"
done
pair "mkinstall build, small set" \
  "@B@/tools/mkinstall/mkinstall build '$work/small/app.mf' -o @S@/built" "rm -rf @S@/built"
pair "mkinstall expand, 25 MB" \
  "@B@/tools/mkinstall/mkinstall expand '$work/MIXED.BI_' -o @S@/x" "rm -rf @S@/x"
pair "snipvault --list, 32 767" "@B@/apps/snipvault/snipvault --list @S@/vault/vault" ":"
pair "snipvault --store, 32 000" \
  "@B@/apps/snipvault/snipvault --store @S@/s/vault --subject 'one more' <'$work/text'" \
  "rm -rf @S@/s; mkdir @S@/s; cp @S@/store/vault.CDF @S@/store/vault.NDX @S@/s/"
echo "machine at the end: load average $(cut -d' ' -f1-3 /proc/loadavg)"
