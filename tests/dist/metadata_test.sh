#!/usr/bin/env bash
# The desktop entry and the AppStream metadata: valid by the ecosystem's own
# validators (desktop-file-validate without a hint, appstreamcli offline),
# and every screenshot the metadata names is a small picture in docs/ that
# the README shows too.
#
# usage: metadata_test.sh METAINFO DESKTOP_ENTRY SOURCE_DIR
set -uo pipefail
metainfo=$1 desktop=$2 src=$3
failed=0
fail() { echo "FAIL: $*"; failed=1; }

said=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate refuses $desktop"
[ -z "$said" ] && echo "ok: desktop-file-validate says nothing" || fail "desktop-file-validate: $said"

appstreamcli validate --no-net --explain "$metainfo" || fail "appstreamcli refuses $metainfo"

shots=$(grep -oE '<image>[^<]*</image>' "$metainfo" | sed -E 's|.*/([^/<]*)</image>|\1|')
[ -n "$shots" ] || fail "the metadata names no screenshot"
for shot in $shots; do
  png=$src/docs/$shot
  if [ ! -f "$png" ]; then
    fail "docs/$shot, named by the metadata, is missing"
    continue
  fi
  file -b "$png" | grep -q '^PNG image' || fail "docs/$shot is not a PNG"
  size=$(stat -c %s "$png")
  [ "$size" -le 150000 ] || fail "docs/$shot is $size bytes; keep pictures small"
  grep -q "(docs/$shot)" "$src/README.md" || fail "README.md does not show docs/$shot"
done
[ $failed -eq 0 ] && echo "ok: $(echo "$shots" | wc -w) screenshots"
exit $failed
