#!/usr/bin/env bash
# szdd_compare.sh [BUILD_DIR] [RUNS]: whole processes on the same 25 MB of
# mixed binaries (the Qt shared libraries, cut to size), in pairs run in turn
# (RUNS pairs, default 7; ours first in odd pairs, the peer first in even
# ones):
#  - mkinstall compress against mscompress, with the sizes each wrote;
#  - mkinstall expand against msexpand and against libmspack's decompressor
#    (bench/mspack_expand), each expanding our compressed file, checked byte
#    for byte.
# Each line gives the median wall time of each side with its min and max,
# and the median of the pair-by-pair ratio ours/peer.
# BUILD_DIR (default build/release) holds tools/mkinstall and bench/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
runs="${2:-7}"
mkinstall="$build/tools/mkinstall/mkinstall"
mspack="$build/bench/mspack_expand"
for p in "$mkinstall" "$mspack"; do
  [ -x "$p" ] || { echo "no $p; build the release preset first" >&2; exit 2; }
done
for p in mscompress msexpand; do
  command -v "$p" >/dev/null || { echo "no $p; run scripts/setup.sh" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# head stops reading early; that is not a failure of the pipeline.
(set +o pipefail
 cat /usr/lib/x86_64-linux-gnu/libQt6*.so.6.* /usr/lib/x86_64-linux-gnu/libQt6*.so.6.* |
     head -c 25000000 >"$work/MIXED.BIN")
mkdir "$work/ms" "$work/ours" "$work/x"

seconds() {  # wall seconds of one command, its output thrown away
  /usr/bin/time -f %e "$@" 2>&1 >/dev/null | tail -n 1
}
stats() {  # min median max of the numbers on standard input
  sort -g | awk '{ v[NR] = $1 } END { printf "%s %s %s\n", v[1], v[int((NR + 1) / 2)], v[NR] }'
}
# pair LABEL PEER_NAME OURS PEER [PREPARE_OURS PREPARE_PEER]: RUNS pairs of
# the two commands (strings for sh -c), each PREPARE run untimed before its
# command.
pair() {
  local label=$1 peer=$2 ours=$3 theirs=$4 prep_a=${5:-:} prep_b=${6:-:} a b i
  : >"$work/a" >"$work/b" >"$work/q"
  for i in $(seq "$runs"); do
    if [ $((i % 2)) = 1 ]; then
      sh -c "$prep_a"; a=$(seconds sh -c "$ours")
      sh -c "$prep_b"; b=$(seconds sh -c "$theirs")
    else
      sh -c "$prep_b"; b=$(seconds sh -c "$theirs")
      sh -c "$prep_a"; a=$(seconds sh -c "$ours")
    fi
    echo "$a" >>"$work/a"
    echo "$b" >>"$work/b"
    awk -v a="$a" -v b="$b" 'BEGIN { if (b > 0) printf "%.3f\n", a / b; else print "inf" }' >>"$work/q"
  done
  read -r amin amed amax < <(stats <"$work/a")
  read -r bmin bmed bmax < <(stats <"$work/b")
  read -r qmin qmed qmax < <(stats <"$work/q")
  printf '%-26s ours %ss (%s-%s)  %s %ss (%s-%s)  ours/peer %s (%s-%s)\n' "$label" \
    "$amed" "$amin" "$amax" "$peer" "$bmed" "$bmin" "$bmax" "$qmed" "$qmin" "$qmax"
}

echo "machine: $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg); $runs pairs"
# Each compressor writes beside its input; mscompress will not replace its
# output.
pair "compress 25 MB" mscompress \
  "'$mkinstall' compress '$work/ours/MIXED.BIN'" "mscompress '$work/ms/MIXED.BIN'" \
  "rm -f '$work/ours/MIXED.BI_'; cp '$work/MIXED.BIN' '$work/ours/'" \
  "rm -f '$work/ms/MIXED.BIN_'; cp '$work/MIXED.BIN' '$work/ms/'"
echo "  sizes: mkinstall $(stat -c %s "$work/ours/MIXED.BI_") bytes, mscompress $(stat -c %s "$work/ms/MIXED.BIN_") bytes"

packed="$work/ours/MIXED.BI_"
cat "$packed" >/dev/null  # in the page cache for every reader
pair "expand 25 MB" msexpand \
  "'$mkinstall' expand '$packed' -o '$work/x'" "msexpand < '$packed' > '$work/ms/expanded.bin'"
cmp "$work/x/MIXED.BIN" "$work/MIXED.BIN"
cmp "$work/ms/expanded.bin" "$work/MIXED.BIN"
pair "expand 25 MB" libmspack \
  "'$mkinstall' expand '$packed' -o '$work/x'" "'$mspack' '$packed' '$work/ms/expanded.bin'"
cmp "$work/x/MIXED.BIN" "$work/MIXED.BIN"
cmp "$work/ms/expanded.bin" "$work/MIXED.BIN"
echo "  every expansion byte for byte the input"
