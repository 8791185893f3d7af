#!/usr/bin/env bash
# szdd_compare.sh [BUILD_DIR]: times whole processes on the same 25 MB of
# mixed binaries (the Qt shared libraries, cut to size): mscompress against
# mkinstall compress, and msexpand against mkinstall expand, with the sizes
# of what each wrote. BUILD_DIR (default build/release) holds mkinstall.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
mkinstall="$build/tools/mkinstall/mkinstall"
[ -x "$mkinstall" ] || { echo "no $mkinstall; build the release preset first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# head stops reading early; that is not a failure of the pipeline.
(set +o pipefail
 cat /usr/lib/x86_64-linux-gnu/libQt6*.so.6.* /usr/lib/x86_64-linux-gnu/libQt6*.so.6.* |
     head -c 25000000 >"$work/MIXED.BIN")
mkdir "$work/ms" "$work/ours"
cp "$work/MIXED.BIN" "$work/ms/"
cp "$work/MIXED.BIN" "$work/ours/"

seconds() { /usr/bin/time -f %e "$@" 2>&1 >/dev/null | tail -n 1; }

t_ms=$(seconds mscompress "$work/ms/MIXED.BIN")
t_ours=$(seconds "$mkinstall" compress "$work/ours/MIXED.BIN")
s_ms=$(stat -c %s "$work/ms/MIXED.BIN_")
s_ours=$(stat -c %s "$work/ours/MIXED.BI_")
echo "compress 25000000 bytes: mscompress ${t_ms}s -> ${s_ms} bytes; mkinstall ${t_ours}s -> ${s_ours} bytes"

t_msx=$(seconds sh -c "msexpand < '$work/ours/MIXED.BI_' > '$work/ms/expanded.bin'")
t_oursx=$(seconds "$mkinstall" expand "$work/ours/MIXED.BI_" -o "$work/ours/x")
cmp "$work/ms/expanded.bin" "$work/MIXED.BIN"
cmp "$work/ours/x/MIXED.BIN" "$work/MIXED.BIN"
echo "expand our file: msexpand ${t_msx}s; mkinstall ${t_oursx}s (both byte for byte)"
awk -v a="$t_ms" -v b="$t_ours" 'BEGIN { if (b > 0) printf "compress speed-up: %.1fx\n", a / b }'
