#!/usr/bin/env bash
# run-fuzzers.sh DIR SECONDS: runs every *_fuzzer in DIR for SECONDS each,
# seeded from fuzz/corpus/NAME when that folder exists, with the settings of
# its NAME.options beside it. Fails on the first crash.
set -euo pipefail
dir=$1
seconds=$2
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/fuzz-options.sh"
shopt -s nullglob
count=0
for fuzzer in "$dir"/*_fuzzer; do
  name=$(basename "$fuzzer")
  work=$(mktemp -d)
  seeds=()
  if [ -d "$root/fuzz/corpus/$name" ]; then
    seeds=("$root/fuzz/corpus/$name")
  fi
  mapfile -t settings < <(fuzz_options "$fuzzer.options")
  echo "-- $name (${seconds}s${settings[*]:+, ${settings[*]}})"
  if ! "$fuzzer" "${settings[@]}" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 \
        -artifact_prefix="$work/" "$work" "${seeds[@]}" >"$work/log" 2>&1; then
    tail -n 60 "$work/log"
    echo "fuzz target $name failed; artifacts in $work"
    exit 1
  fi
  rm -rf "$work"
  count=$((count + 1))
done
echo "$count fuzz targets ran clean"
