#!/usr/bin/env bash
# Sets everything up and runs every test: the CI build with all tests, the
# logic tests under AddressSanitizer and UBSan, and every fuzz target for a
# short bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)

echo "== build and test (ci preset)"
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
ctest --preset ci

echo "== logic tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan

echo "== fuzz targets"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
bash scripts/run-fuzzers.sh build/fuzz/fuzz "${SNIP_FUZZ_SECONDS:-15}"
