#!/usr/bin/env bash
# backdrop_start.sh [BUILD_DIR] [RUNS]: the time from starting the windowed
# installer (Snipvault's own disk, dist/disk/DISK1) to its backdrop's first
# paint, against a plain full-screen Qt gradient (bench/gradient_start), in
# turn on one Xvfb display of 1024x768; each run with a fresh home and drive
# map. Medians with min and max, and the ratio pair by pair.
# BUILD_DIR (default build/release) holds dist/disk and bench/gradient_start.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
runs="${2:-15}"
install="$build/dist/disk/DISK1/install"
gradient="$build/bench/gradient_start"
for p in "$install" "$gradient"; do
  [ -x "$p" ] || { echo "no $p; build the release preset first" >&2; exit 2; }
done
work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display") QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

# Microseconds from the start of "$@" to the first paint it prints.
paint_us() {
  local d=$work/run start painted
  rm -rf "$d"
  mkdir -p "$d/home" "$d/data" "$d/config" "$d/run"
  chmod 700 "$d/run"
  start=$(date +%s%N)
  painted=$(HOME=$d/home XDG_DATA_HOME=$d/data XDG_CONFIG_HOME=$d/config XDG_RUNTIME_DIR=$d/run \
    INSTALL_BENCH=first-paint "$@" 2>/dev/null | sed -n 's/^first-paint-ns //p')
  echo $(((painted - start) / 1000))
}
stats() {  # min median max, in ms, of the microseconds on standard input
  sort -n | awk '{ v[NR] = $1 } END { printf "median %.1f ms (min %.1f, max %.1f)", v[int((NR + 1) / 2)] / 1000, v[1] / 1000, v[NR] / 1000 }'
}
: >"$work/a" >"$work/b" >"$work/ratio"
paint_us "$gradient" >/dev/null  # warm-up: the libraries in the page cache
paint_us "$install" >/dev/null
for _ in $(seq "$runs"); do
  a=$(paint_us "$install")
  b=$(paint_us "$gradient")
  echo "$a" >>"$work/a"
  echo "$b" >>"$work/b"
  awk -v a="$a" -v b="$b" 'BEGIN { printf "%d\n", a / b * 1000 }' >>"$work/ratio"
done
echo "machine: $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg); $runs pairs"
echo "install, start to backdrop painted: $(stats <"$work/a")"
echo "plain Qt gradient, start to painted: $(stats <"$work/b")"
sort -n "$work/ratio" | awk '{ v[NR] = $1 } END { printf "ratio (pair by pair): median %.2f (min %.2f, max %.2f)\n", v[int((NR + 1) / 2)] / 1000, v[1] / 1000, v[NR] / 1000 }'
