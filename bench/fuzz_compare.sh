#!/usr/bin/env bash
# fuzz_compare.sh PEER_DIR [OURS_DIR] [SECONDS] [ROUNDS] [TARGET...]: runs
# fuzz_rate.sh on the two builds' fuzz targets in turn, ROUNDS times each
# (peer first, then ours, and so on), every round all targets side by side
# for SECONDS (default 60), and prints each target's runs in 15 minutes at
# that rate for both, by the clock and by the processor time each target
# had (which tells less of what else the machine was running): medians with
# min-max, and ours / peer. OURS_DIR defaults to build/fuzz/fuzz; ROUNDS to
# 3. The targets are those both builds have, or the ones named. FUZZ_CORPUS
# is passed on to fuzz_rate.sh (both builds start from the same corpus).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
peer="$1"
ours="${2:-$here/../build/fuzz/fuzz}"
seconds="${3:-60}"
rounds="${4:-3}"
shift $(($# < 4 ? $# : 4))
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in "$ours"/*_fuzzer; do
    name="$(basename "$f" _fuzzer)"
    [ -x "$peer/${name}_fuzzer" ] && names+=("$name")
  done
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for round in $(seq "$rounds"); do
  for side in peer ours; do
    dir=$peer
    [ "$side" = ours ] && dir=$ours
    "$here/fuzz_rate.sh" "$dir" "$seconds" "${names[@]}" >"$work/$side.$round"
    head -n 1 "$work/$side.$round" | sed "s/^/round $round, $side: /"
    # "  NAME RUNS runs, R a second, M M in 15 min, C s of CPU, K M in 15 CPU min"
    awk 'NR > 1 { print $1, $7, $16 }' "$work/$side.$round" >>"$work/$side"
  done
done
# stats SIDE NAME COLUMN: median, min and max of the target's figures
stats() {
  awk -v n="$2" -v c="$3" '$1 == n { print $c }' "$work/$1" | sort -g |
    awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
           printf "%s %s %s", m, v[1], v[NR] }'
}
for column in 2 3; do
  if [ "$column" = 2 ]; then
    echo "M runs in 15 min at each round's rate: median (min-max), $rounds rounds of ${seconds}s"
  else
    echo "M runs in 15 min of one processor at each round's rate: median (min-max)"
  fi
  printf '  %-20s %-24s %-24s %s\n' target peer ours ours/peer
  for name in "${names[@]}"; do
    read -r pm plo phi <<<"$(stats peer "$name" "$column")"
    read -r om olo ohi <<<"$(stats ours "$name" "$column")"
    awk -v n="$name" -v pm="$pm" -v plo="$plo" -v phi="$phi" -v om="$om" -v olo="$olo" -v ohi="$ohi" \
      'BEGIN { printf "  %-20s %6.1f (%5.1f-%5.1f)     %6.1f (%5.1f-%5.1f)     %.2f\n",
               n, pm, plo, phi, om, olo, ohi, (pm > 0 ? om / pm : 0) }'
  done
done
