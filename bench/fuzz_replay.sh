#!/usr/bin/env bash
# fuzz_replay.sh PEER_DIR OURS_DIR CORPUS_DIR [REPEAT] [ROUNDS] [TARGET...]:
# the cost of one run of each fuzz target on fixed inputs, without the
# mutations and coverage bookkeeping of fuzzing, which vary from run to run.
# Each target of both builds runs every file of CORPUS_DIR/NAME (a corpus
# kept from a long run, as bench/fuzz_rate.sh FUZZ_CORPUS takes) REPEAT times
# (default 20), peer then ours, ROUNDS times (default 3), one target at a
# time; prints the processor time a run took in microseconds, medians with
# min-max, and ours / peer. The targets are those both builds have, or the
# ones named.
set -euo pipefail
peer="$1"
ours="$2"
corpus="$3"
repeat="${4:-20}"
rounds="${5:-3}"
shift $(($# < 5 ? $# : 5))
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in "$ours"/*_fuzzer; do
    name="$(basename "$f" _fuzzer)"
    [ -x "$peer/${name}_fuzzer" ] && [ -d "$corpus/$name" ] && names+=("$name")
  done
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "machine: $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg); each input $repeat times, $rounds rounds"
printf '  %-20s %7s %-22s %-22s %s\n' target inputs "peer us/run" "ours us/run" ours/peer
for name in "${names[@]}"; do
  files=()
  for f in "$corpus/$name"/*; do
    [ -f "$f" ] && files+=("$f")
  done
  [ ${#files[@]} -gt 0 ] || continue
  : >"$work/peer" && : >"$work/ours"
  for round in $(seq "$rounds"); do
    for side in peer ours; do
      dir=$peer
      [ "$side" = ours ] && dir=$ours
      TIMEFORMAT='%U %S'
      { time "$dir/${name}_fuzzer" -runs="$repeat" -rss_limit_mb=2048 "${files[@]}" >/dev/null 2>&1; } 2>"$work/cpu"
      awk -v n=$((${#files[@]} * repeat)) '{ print ($1 + $2) / n * 1e6 }' "$work/cpu" >>"$work/$side"
    done
    echo "  (load average $(cut -d' ' -f1 /proc/loadavg) after round $round of $name)" >&2
  done
  stats() {
    sort -g "$1" | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
                                             printf "%s %s %s", m, v[1], v[NR] }'
  }
  read -r pm plo phi <<<"$(stats "$work/peer")"
  read -r om olo ohi <<<"$(stats "$work/ours")"
  awk -v n="$name" -v k="${#files[@]}" -v pm="$pm" -v plo="$plo" -v phi="$phi" -v om="$om" -v olo="$olo" -v ohi="$ohi" \
    'BEGIN { printf "  %-20s %7d %7.1f (%6.1f-%6.1f)   %7.1f (%6.1f-%6.1f)   %.2f\n",
             n, k, pm, plo, phi, om, olo, ohi, (pm > 0 ? om / pm : 0) }'
done
