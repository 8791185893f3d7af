#!/usr/bin/env bash
# Whole-process figures of the toolbar window on its own Xvfb display: the
# time from starting the process to its first paint, and its resident memory
# when idle.
# Usage: bench/snipvault_startup.sh [SNIPVAULT] [RUNS]
# (default: the release build, which is made when missing; 20 runs)
set -euo pipefail
cd "$(dirname "$0")/.."

program=${1:-build/release/apps/snipvault/snipvault}
runs=${2:-20}
if [ ! -x "$program" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target snipvault
fi

work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config \
       XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/run QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY

Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display")

# A data file with a few items, attached at start as a user's would be.
vault=$work/vault
printf 'first bench item\n' | "$program" --store "$vault" --subject one >/dev/null
printf 'second bench item\n' | "$program" --store "$vault" --subject two >/dev/null

times=()
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  painted=$(SNIPVAULT_BENCH=first-paint "$program" "$vault.CDF" | sed -n 's/^first-paint-ns //p')
  times+=($(( (painted - start) / 1000 )))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
ms() { printf '%d.%03d' $(( $1 / 1000 )) $(( $1 % 1000 )); }
echo "start to first paint over $runs runs: min $(ms "${sorted[0]}") ms," \
     "median $(ms "${sorted[$(( runs / 2 ))]}") ms, max $(ms "${sorted[$(( runs - 1 ))]}") ms"

SNIPVAULT_BENCH=idle /usr/bin/time -v "$program" "$vault.CDF" >"$work/idle.out" 2>"$work/idle.time"
rss=$(sed -n 's/^VmRSS: //p' "$work/idle.out")
peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/idle.time")
echo "resident memory idle, 1 s after the first paint: $rss (peak $peak kB)"
