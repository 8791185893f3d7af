#!/usr/bin/env bash
# Makes the README's pictures in docs/ (the AppStream metadata names the
# same files) from the screenshots the end-to-end tests take under Xvfb:
# Snipvault's toolbar with its read list open, and the installer's backdrop
# with the options dialog. Run it again whenever either changes.
#
# usage: scripts/make-screenshots.sh [BUILD_DIR]   (default: build/ci)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/ci}

bash scripts/setup.sh
[ -f "$build/CMakeCache.txt" ] || cmake --preset ci >/dev/null
cmake --build "$build" -j "${SNIP_BUILD_JOBS:-6}"
ctest --test-dir "$build" -R '^(snipvault_e2e|install_e2e)$' --output-on-failure

shots=$build/tests/e2e/artifacts
# Small PNGs: no metadata chunks (no dates), a palette.
convert "$shots/read_list.png" -trim +repage -bordercolor black -border 8 -strip \
  PNG8:docs/snipvault-read-list.png
convert "$shots/install_run/03-options.png" -strip -colors 128 PNG8:docs/install-options.png
ls -l docs/snipvault-read-list.png docs/install-options.png
