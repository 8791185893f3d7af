#!/usr/bin/env bash
# Builds Snipvault's distribution twice, from two copies of the sources in
# different folders, at different times, in different time zones, and
# compares the two dist/disk trees byte for byte (contents, modes and
# modification times). On a difference diffoscope shows the first one.
#
# usage: reproducible_build_test.sh SOURCE_DIR
set -euo pipefail
src=$(cd "$1" && pwd)
jobs=${SNIP_BUILD_JOBS:-6}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tree as it is now (tracked and new files, not what git ignores), as a
# one-commit repository dated with the sources' last commit, so each copy's
# build takes its SOURCE_DATE_EPOCH from git as a packager's would.
epoch=$(git -C "$src" log -1 --format=%ct 2>/dev/null || echo 1766361600)
copy_tree() {
  local to=$1
  mkdir -p "$to"
  (cd "$src" && git ls-files -z --cached --others --exclude-standard |
     while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
     tar --null -T - -cf - | tar -xf - -C "$to")
  (cd "$to" && git init -q && git add -A &&
     GIT_COMMITTER_DATE="@$epoch" GIT_AUTHOR_DATE="@$epoch" \
       git -c user.name=build -c user.email=build@localhost commit -q -m tree)
}

build() {
  local tree=$1 tz=$2
  (cd "$tree" && unset SOURCE_DATE_EPOCH &&
     TZ=$tz cmake --preset release -DSNIP_TESTS=OFF -DSNIP_BENCH=OFF >"$tree.configure.log" 2>&1 &&
     TZ=$tz cmake --build build/release -j "$jobs" --target snipvault_distribution \
       >"$tree.build.log" 2>&1) || {
    echo "FAIL: the build in $tree failed:"; tail -30 "$tree".*.log; exit 1; }
}

first=$work/first/snipvault
second=$work/elsewhere/deeper/snip
copy_tree "$first"
copy_tree "$second"
build "$first" UTC
first_done=$(date +%s)
# A DOS time has a resolution of two seconds: the second build is at least
# one step of it later, whatever the first one took.
sleep 3
build "$second" Pacific/Kiritimati

a=$first/build/release/dist/disk
b=$second/build/release/dist/disk
[ -f "$a/DISK1/INSTALL.INF" ] && [ -f "$b/DISK1/SNIPVAUL.EX_" ] || {
  echo "FAIL: no distribution was made"; exit 1; }

# Contents first (diffoscope shows how they differ), then names, modes,
# sizes and dates.
while IFS= read -r -d '' f; do
  [ -f "$b/$f" ] || continue
  if ! cmp -s "$a/$f" "$b/$f"; then
    echo "FAIL: $f differs between the two builds; the first difference:"
    diffoscope --no-progress "$a/$f" "$b/$f" 2>&1 | head -60 || true
    exit 1
  fi
done < <(cd "$a" && find . -type f -print0 | LC_ALL=C sort -z)
listing() { (cd "$1" && find . -printf '%p %y %m %s %T@\n' | LC_ALL=C sort); }
if ! diff <(listing "$a") <(listing "$b") >"$work/listing.diff"; then
  echo "FAIL: the two trees differ in names, modes, sizes or dates:"
  cat "$work/listing.diff"
  exit 1
fi

# The dates are the epoch's: the Stamp (in UTC) and every file's time.
stamp=$(od -An -tu4 -j4 -N4 "$a/DISK1/INSTALL.INF" | tr -d ' ')
want=$(TZ=UTC date -d "@$epoch" '+%Y %m %d %H %M %S' |
  awk '{ printf "%d", ((($1-1980)*512 + $2*32 + $3) * 65536) + $4*2048 + $5*32 + int($6/2) }')
[ "$stamp" = "$want" ] || { echo "FAIL: Stamp $stamp, not the epoch's $want"; exit 1; }
if [ -n "$(cd "$a" && find . -type f \( -newermt "@$epoch" -o ! -newermt "@$((epoch - 1))" \) -print)" ]; then
  echo "FAIL: a file of the distribution is not dated with the epoch $epoch:"
  (cd "$a" && find . -type f -printf '%p %T@\n')
  exit 1
fi
echo "ok: builds $first_done and $(date +%s) (UTC and UTC+14) made the same $(cd "$a" && find . -type f | wc -l) files"
