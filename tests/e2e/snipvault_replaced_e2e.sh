#!/usr/bin/env bash
# Snipvault end to end while another program replaces its data file: a sync
# tool's rename over it, a removal, a folder in its place. Each time a store
# from the clipboard must go into the file the path names, or be refused
# with a message box; never into the old file, where it would be lost.
# Usage: snipvault_replaced_e2e.sh SNIPVAULT ARTIFACT_DIR
set -euo pipefail

program=$1
artifacts=$2/replaced
mkdir -p "$artifacts"

source "$(dirname "$0")/e2e_lib.sh"
e2e_work
e2e_user_env
mkdir -p "$work/vault"
e2e_xvfb

fail() {
  echo "FAIL: $*" >&2
  import -window root "$artifacts/failure.png" 2>/dev/null || true
  [ -f "$work/snipvault.log" ] && tail -n 40 "$work/snipvault.log" >&2
  exit 1
}
window() {
  local id=""
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  fail "no window named '$1'"
}
gone() {
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "window '$1' is still there"
}
button() { xdotool mousemove --window "$main" $(( $1 + 1 )) $(( height - 6 )) click 1; }
# Stores $1 from the clipboard with the suggested Subject (its first line).
store() {
  printf '%s' "$1" | xclip -selection clipboard -i 2>/dev/null
  sleep 0.2
  button 58
  window '^Store Clipboard Text into File$' >/dev/null
  sleep 0.3
  xdotool key Return
  gone '^Store Clipboard Text into File$'
}
# Closes the next message box, keeping a picture of it as $1.png.
box() {
  window '^Snipvault Error$' >/dev/null
  sleep 0.3
  import -window root "$artifacts/$1.png"
  xdotool key Return
  gone '^Snipvault Error$'
}
no_box() {
  sleep 0.5
  xdotool search --onlyvisible --name '^Snipvault Error$' >/dev/null 2>&1 && fail "a box after $1"
  return 0
}
list() { timeout 10 "$program" --list "$vault"; }

vault=$work/vault/notes
"$program" "$vault" >"$work/snipvault.log" 2>&1 &
app=$!
pids+=($app)
main=$(window '^notes$')
eval "$(xdotool getwindowgeometry --shell "$main")"
height=$HEIGHT

store $'first\nbody'
no_box "the first store"
[ "$(list)" = first ] || fail "first store: '$(list)'"

# A sync tool puts its copy in place by rename.
printf 'their text' | "$program" --store "$work/other" --subject theirs
mv "$work/other.CDF" "$vault.CDF"
store $'mine\nbody'
box replaced
[ "$(list)" = theirs ] || fail "after the rename the file holds '$(list)'"
store $'mine\nbody'
no_box "storing again"
[ "$(list)" = $'theirs\nmine' ] || fail "stored again: '$(list)'"

# Removed: the path names nothing, so the store makes a new vault there.
rm "$vault.CDF"
store $'lost?\nbody'
box removed
[ -f "$vault.CDF" ] && [ ! -s "$vault.CDF" ] || fail "no empty vault after the removal"
store $'kept\nbody'
no_box "storing after the removal"
[ "$(list)" = kept ] || fail "after the removal: '$(list)'"

# A folder in its place: refused, and nothing is attached any more.
rm "$vault.CDF"
mkdir "$vault.CDF"
store $'into a folder?\nbody'
# Two boxes: why not, and what happened.
window '^Snipvault Error$' >/dev/null
sleep 0.3
import -window root "$artifacts/folder.png"
xdotool key Return
sleep 0.3
box folder_second
printf 'x' | xclip -selection clipboard -i 2>/dev/null
button 58
box no_file
[ -z "$(ls -A "$vault.CDF")" ] || fail "something was written into the folder"

kill -TERM "$app"
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "still running after SIGTERM"
echo "snipvault replaced-file e2e: ok"
