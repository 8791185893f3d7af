#!/usr/bin/env bash
# Sets everything up and runs every test: the CI build with all tests, the
# logic tests under AddressSanitizer and UBSan, and every fuzz target for a
# short bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

# No test or run may write into the work tree: what git reports as changed or
# unknown (ignored build folders aside) must be the same after the run as
# before it. Outside a git checkout there is nothing to compare.
tree_state() { git status --porcelain --untracked-files=all 2>/dev/null | LC_ALL=C sort; }
in_git=false
if command -v git >/dev/null && git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  in_git=true
  tree_before=$(tree_state)
fi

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

if $in_git; then
  left=$(LC_ALL=C comm -13 <(printf '%s\n' "$tree_before") <(printf '%s\n' "$(tree_state)") |
    sed '/^$/d')
  if [ -n "$left" ]; then
    echo "== the run changed the work tree (a test must work in a temporary folder):"
    echo "$left"
    exit 1
  fi
  echo "== the work tree is as it was"
fi
