#!/usr/bin/env bash
# fuzz_rate.sh [FUZZ_DIR] [SECONDS] [TARGET...]: runs the fuzz targets side by
# side (all of FUZZ_DIR's, or the ones named) for SECONDS each (default 60),
# seeded from fuzz/corpus/NAME, and prints each one's runs and what that
# comes to in 15 minutes at the same rate; then the processor time it had
# and its runs in 15 minutes of one processor at that rate, which tells
# less of what else the machine was running. FUZZ_DIR defaults to
# build/fuzz/fuzz (the fuzz preset). FUZZ_CORPUS=DIR seeds each target from
# DIR/NAME instead: a corpus kept from a long run, so that a short run meets
# the inputs a long one spends its time on. A target's NAME.options beside
# it (see fuzz/CMakeLists.txt) adds its own settings, as scripts/run-fuzzers.sh
# does.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-$root/build/fuzz/fuzz}"
seconds="${2:-60}"
shift $(($# < 2 ? $# : 2))
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in "$dir"/*_fuzzer; do names+=("$(basename "$f" _fuzzer)"); done
fi
source "$root/scripts/fuzz-options.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "machine: $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg); ${#names[@]} targets at once, ${seconds}s${FUZZ_CORPUS:+, seeded from $FUZZ_CORPUS}"
for name in "${names[@]}"; do
  mkdir -p "$work/$name"
  seeds="$root/fuzz/corpus/${name}_fuzzer"
  [ -n "${FUZZ_CORPUS:-}" ] && seeds="$FUZZ_CORPUS/$name"
  [ -d "$seeds" ] && cp -r "$seeds/." "$work/$name/"
  mapfile -t settings < <(fuzz_options "$dir/${name}_fuzzer.options")
  (
    TIMEFORMAT='%U %S'
    { time "$dir/${name}_fuzzer" "${settings[@]}" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$work/$name." "$work/$name" >"$work/$name.log" 2>&1; } 2>"$work/$name.cpu"
  ) &
done
wait
for name in "${names[@]}"; do
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name.log" | grep -o '[0-9]*$' || echo 0)
  cpu=$(awk '{ print $1 + $2 }' "$work/$name.cpu")
  awk -v n="$name" -v r="$runs" -v s="$seconds" -v c="$cpu" \
    'BEGIN { printf "  %-20s %10d runs, %8.0f a second, %6.1f M in 15 min, %6.1f s of CPU, %6.1f M in 15 CPU min\n",
             n, r, r / s, r / s * 900 / 1e6, c, (c > 0 ? r / c * 900 / 1e6 : 0) }'
done
