#!/usr/bin/env bash
# Snipvault end to end, as a person would use it, on its own Xvfb display:
# store the clipboard's text, read it back, start a second copy, close, and
# check the settings and the index; then stop it with SIGTERM after a store.
# Usage: snipvault_e2e.sh SNIPVAULT ARTIFACT_DIR
set -euo pipefail

program=$1
artifacts=$2
mkdir -p "$artifacts"

source "$(dirname "$0")/e2e_lib.sh"
e2e_work

e2e_user_env
mkdir -p "$work/vault"
e2e_xvfb

fail() {
  echo "FAIL: $*" >&2
  import -window root "$artifacts/failure.png" 2>/dev/null || true
  [ -f "$work/snipvault.log" ] && { echo "--- snipvault log:" >&2; tail -n 40 "$work/snipvault.log" >&2; }
  [ -n "${app:-}" ] && ! kill -0 "$app" 2>/dev/null && echo "snipvault is no longer running" >&2
  exit 1
}
# Waits for a window whose name matches; prints its id.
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
# Clicks client x of the toolbar (the client area starts one pixel in).
button() {
  xdotool mousemove --window "$main" $(( $1 + 1 )) $(( height - 6 )) click 1
}
shot() { import -window root "$artifacts/$1.png"; }
clip_in() { printf '%s' "$1" | xclip -selection clipboard -i 2>/dev/null; }
clip_out() { xclip -selection clipboard -o 2>/dev/null; }
# Waits until the clipboard holds exactly $1.
clip_is() {
  for _ in $(seq 50); do
    [ "$(clip_out)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

ini=$XDG_DATA_HOME/dosdevices/c:/WINDOWS/SNIPVAUL.INI
vault=$work/vault/notes

"$program" "$vault.txt" >"$work/snipvault.log" 2>&1 &
app=$!
pids+=($app)
main=$(window '^notes$')
eval "$(xdotool getwindowgeometry --shell "$main")"
height=$HEIGHT
[ "$WIDTH" = 119 ] || fail "window width $WIDTH"
[ "$X" = 10 ] && [ "$Y" = 10 ] || fail "window at $X,$Y"
sleep 0.3
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$artifacts/window.png"

# Store the clipboard's text (button 3); the first line is the Subject.
clip_in $'Hello e2e\nsecond line\n'
button 58
dialog=$(window '^Store Clipboard Text into File$')
sleep 0.3
shot store_dialog
xdotool key Return
gone '^Store Clipboard Text into File$'

# Something else on the clipboard, then read the item back (button 2).
clip_in 'other text'
button 36
dialog=$(window '^Read ClipBoard Item from File$')
sleep 0.2
xdotool key space
xdotool key Return
gone '^Read ClipBoard Item from File$'
clip_is $'Hello e2e\nsecond line' || fail "clipboard holds '$(clip_out)'"

# A second item, which sorts first. In the read list nothing is selected at
# first: Down takes the first entry, Up the last.
clip_in $'Another one\n'
button 58
window '^Store Clipboard Text into File$' >/dev/null
sleep 0.2
xdotool key Return
gone '^Store Clipboard Text into File$'
# The read list open with an entry chosen, kept as a picture (the README's)
# with the dialog moved below the toolbar, which it covers without a window
# manager.
button 36
dialog=$(window '^Read ClipBoard Item from File$')
sleep 0.2
xdotool key Down
xdotool windowmove "$dialog" "$X" $(( Y + height + 12 ))
sleep 0.3
shot read_list
xdotool key Escape
gone '^Read ClipBoard Item from File$'
for keys in "Down:Another one" "Up:Hello e2e"$'\n'"second line" "Home:Another one" "End:Hello e2e"$'\n'"second line"; do
  key=${keys%%:*}
  want=${keys#*:}
  clip_in 'other text'
  button 36
  window '^Read ClipBoard Item from File$' >/dev/null
  sleep 0.2
  xdotool key "$key" Return
  gone '^Read ClipBoard Item from File$'
  clip_is "$want" || fail "$key then Return put '$(clip_out)' on the clipboard"
done

# Another program may read while the window has the file: nothing blocks.
listed=$(timeout 10 "$program" --list "$vault.txt") || fail "--list beside the window: $?"
[ "$listed" = $'Hello e2e\nAnother one' ] || fail "--list beside the window gave '$listed'"
[ "$(timeout 10 "$program" --read "$vault.txt" 'Another one')" = 'Another one' ] ||
  fail "--read beside the window"

# Open another data file (button 1): a new name makes it, and the index of
# the one before is saved.
button 12
window '^File Open$' >/dev/null
# The file dialog takes the longest to settle: keys typed before its name
# box has the focus would be lost.
sleep 1
xdotool type --delay 10 "$work/vault/diary.txt"
xdotool key Return
gone '^File Open$'
window '^diary$' >/dev/null
[ -f "$work/vault/diary.CDF" ] && [ -f "$work/vault/diary.NDX" ] || fail "diary not made"
grep -qa 'SNIP VAULT INDEX' "$vault.NDX" || fail "index header"
grep -qa 'Hello e2e' "$vault.NDX" || fail "the index was not saved on switching"
vault=$work/vault/diary

# A second start: the running one shows text 5, the new one ends with 0.
timeout 10 "$program" || fail "second start exited with $?"
box=$(window '^Snipvault Error$')
sleep 0.2
shot already_started
xdotool key Return
gone '^Snipvault Error$'

# The system menu opens from its box.
xdotool mousemove --window "$main" 5 5 click 1
sleep 0.3
shot system_menu
xdotool key Escape
sleep 0.2

# Drag the caption: the window moves, and closing remembers where.
xdotool mousemove --window "$main" 60 5 mousedown 1
xdotool mousemove 100 50
sleep 0.1
xdotool mousemove 170 115 mouseup 1
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$main")"
[ "$X" = 110 ] && [ "$Y" = 110 ] || fail "dragged to $X,$Y"

# Help (button 5) opens the contents in the help window; Escape and Ctrl+W
# close it.
for closing in Escape ctrl+w; do
  button 100
  help=$(window '^Snipvault Help$')
  sleep 0.3
  xdotool windowfocus --sync "$help" || true
  xdotool key "$closing"
  gone '^Snipvault Help$'
done
button 100
help=$(window '^Snipvault Help$')

# The system menu from the keyboard: Alt+Space, then About Snipvault (the
# last item).
xdotool windowfocus --sync "$main" || true
xdotool key alt+space
sleep 0.3
xdotool key Up Return
about=$(window '^About Snipvault$')
sleep 0.2
shot about
xdotool key Return
gone '^About Snipvault$'

# Close from the system menu by keyboard; help closes with the window.
xdotool windowfocus --sync "$main" || true
xdotool key alt+space
sleep 0.3
xdotool key c
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "still running after Close"
xdotool search --onlyvisible --name '^Snipvault Help$' >/dev/null 2>&1 && fail "help is still open"
wait "$app" || fail "exit status $?"

grep -q "^LastFile=$vault.CDF"$'\r'"\$" "$ini" || fail "LastFile in $(cat "$ini")"
grep -q '^LastX=110'$'\r' "$ini" || fail "LastX"
grep -q '^LastY=110'$'\r' "$ini" || fail "LastY"
grep -q '^OnTopStatus=TRUE'$'\r' "$ini" || fail "OnTopStatus"

# SIGTERM after a store runs the same close path: the new subject is indexed.
"$program" >>"$work/snipvault.log" 2>&1 &
app=$!
pids+=($app)
main=$(window '^diary$')
clip_in $'Stopped by a signal\n'
button 58
dialog=$(window '^Store Clipboard Text into File$')
sleep 0.2
xdotool key Return
gone '^Store Clipboard Text into File$'
rm -f "$ini"
kill -TERM "$app"
wait "$app" || fail "exit status $? after SIGTERM"
grep -qa 'Stopped by a signal' "$vault.NDX" || fail "SIGTERM lost the index entry"
grep -q '^OnTopStatus=TRUE'$'\r' "$ini" || fail "SIGTERM wrote no settings"

# A remembered place off every screen: the window comes back to the screen.
printf '[LastFile]\r\nLastFile=%s.CDF\r\n[LastPosition]\r\nLastX=-5000\r\nLastY=10\r\n' "$vault" >"$ini"
"$program" >>"$work/snipvault.log" 2>&1 &
app=$!
pids+=($app)
main=$(window '^diary$')
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$main")"
[ "$X" = 10 ] && [ "$Y" = 10 ] || fail "a place off the screen gave $X,$Y"
kill -TERM "$app"
wait "$app" || fail "exit status $? after SIGTERM"
grep -q '^LastX=10'$'\r' "$ini" || fail "the place on the screen was not kept"

# Words that begin with a dash never open the window or make a file.
cd "$work"
out=$("$program" -h) || fail "-h exited with $?"
case $out in Usage:*) ;; *) fail "-h printed '$out'" ;; esac
set +e
"$program" -bogus >/dev/null 2>&1
code=$?
set -e
[ "$code" = 2 ] || fail "-bogus exited with $code"
ls "$work" | grep -q -- '^-' && fail "a file named after an option was made"

# Without a display the window says so and exits 1; so does a display that
# is not there.
set +e
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1)
code=$?
err2=$(DISPLAY=:9999 "$program" 2>&1)
code2=$?
set -e
[ "$code" = 1 ] || fail "without a display: exit $code ($err)"
case $err in *"no display"*) ;; *) fail "without a display it said '$err'" ;; esac
[ "$code2" = 1 ] || fail "with a display that is not there: exit $code2 ($err2)"
case $err2 in *"no display could be reached"*) ;; *) fail "it said '$err2'" ;; esac

echo "snipvault end to end: ok"
