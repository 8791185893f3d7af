#!/usr/bin/env bash
# snipvault_cli.sh [BUILD_DIR] [RUNS]: whole-process times of the store's
# command line, each pair in turn: `snipvault` (which loads no Qt) against
# `snipvault-window` (the Qt-linked window program, which takes the same
# command line): --version; --list of a vault of 32 767 items; --store into
# one of 32 000 (a fresh copy of the vault for every run, so each store is
# the 32 001st). Medians with min and max, in milliseconds, and /bin/true's
# start as the floor.
# BUILD_DIR (default build/release) holds apps/snipvault and bench/vault_fill.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
runs="${2:-15}"
ours="$build/apps/snipvault/snipvault"
peer="$build/apps/snipvault/snipvault-window"
fill="$build/bench/vault_fill"
for p in "$ours" "$peer" "$fill"; do
  [ -x "$p" ] || { echo "no $p; build the release preset first" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/full" "$work/store"
"$fill" "$work/full" 32767
"$fill" "$work/store" 32000
echo x >"$work/text"

us() {  # the microseconds one run of "$@" takes, its output thrown away; the
  # shell's own clock, since starting date(1) around it costs a millisecond
  local s e
  s=${EPOCHREALTIME/[.,]/}
  "$@" >/dev/null 2>&1 <"$work/text" || true
  e=${EPOCHREALTIME/[.,]/}
  echo $((e - s))
}
stats() {  # min median max of the numbers on standard input (microseconds)
  sort -n | awk '{ v[NR] = $1 } END { printf "median %.1f ms (min %.1f, max %.1f)", v[int((NR + 1) / 2)] / 1000, v[1] / 1000, v[NR] / 1000 }'
}
pair() {  # label, then the arguments after the program
  local label=$1
  shift
  : >"$work/a" >"$work/b"
  for i in $(seq "$runs"); do
    for side in a b; do
      prog=$ours
      [ "$side" = b ] && prog=$peer
      if [ "$label" = store ]; then
        cp "$work/store/vault.CDF" "$work/store/vault.NDX" "$work/"
      fi
      us "$prog" "$@" >>"$work/$side"
    done
  done
  echo "$label: snipvault $(stats <"$work/a"); snipvault-window $(stats <"$work/b")"
}
echo "machine: $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg); $runs pairs"
# The floor: starting a program that does nothing, timed the same way.
: >"$work/true"
for i in $(seq "$runs"); do us /bin/true >>"$work/true"; done
echo "/bin/true: $(stats <"$work/true")"
pair --version --version
pair list --list "$work/full/vault"
pair store --store "$work/vault" --subject "one more"
