#!/usr/bin/env bash
# Both programs under a real window manager (openbox) on their own Xvfb
# display: the installer's dialogs framed with their title "Installing
# Snipvault" over the full-screen backdrop, the keyboard back on the dialog
# under a closed question (its Alt mnemonics work without a click), one
# whole installation; Snipvault kept above other windows and moved by
# dragging its own caption. Pictures in ARTIFACT_DIR/openbox/.
# Usage: openbox_e2e.sh DISK1_DIR SNIPVAULT ARTIFACT_DIR
set -euo pipefail

disk=$1
snipvault=$2
artifacts=$3/openbox
rm -rf "$artifacts"
mkdir -p "$artifacts"

source "$(dirname "$0")/e2e_lib.sh"
e2e_work
e2e_user_env
export DOSDEVICES=$work/dosdevices
mkdir -p "$DOSDEVICES" "$work/drive_c"
ln -s "$work/drive_c" "$DOSDEVICES/c:"
e2e_xvfb

fail() {
  echo "FAIL: $*" >&2
  import -window root "$artifacts/failure.png" 2>/dev/null || true
  for f in "$work"/*.log; do [ -f "$f" ] && { echo "--- $f:" >&2; tail -n 20 "$f" >&2; }; done
  exit 1
}

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"

source "$(dirname "$0")/x_lib.sh"
# Waits until window $1 has the keyboard focus.
has_focus() {
  for _ in $(seq 50); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "$2: the focus is on $(xdotool getwindowfocus 2>/dev/null), not on window $1"
}
shot() { sleep 0.4; import -window root "$artifacts/$1.png"; }
# The colour of pixel $2,$3 of picture $1 as "R G B" (0-255).
pixel() {
  convert "$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)] %[fx:int(255*p{'"$2,$3"'}.g)] %[fx:int(255*p{'"$2,$3"'}.b)]' info:
}
# True when the window manager put a frame (title bar) around window $1.
framed() {
  local ext
  ext=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p')
  [ -n "$ext" ] && [ "$(cut -d, -f3 <<<"$ext" | tr -d ' ')" -gt 0 ]
}

caption='^Installing Snipvault$'

# --- The installer ---------------------------------------------------------------
(cd "$work" && exec "$disk/install") >"$work/install.log" 2>&1 &
inst=$!
pids+=($inst)
readme=$(new_window "$caption" "")
shot 01-readme
framed "$readme" || fail "the read-me dialog has no frame from the window manager"
# The backdrop fills the screen under the dialog: bright blue at the top,
# dark at the bottom.
read -r r g b <<<"$(pixel "$artifacts/01-readme.png" 5 5)"
[ "$b" -gt 200 ] && [ "$r" -lt 40 ] && [ "$g" -lt 40 ] || fail "top left is $r $g $b, not the backdrop's blue"
read -r r g b <<<"$(pixel "$artifacts/01-readme.png" 5 595)"
[ "$b" -lt 60 ] || fail "bottom left is $r $g $b, not the backdrop's dark end"
has_focus "$readme" "the read-me dialog"

# Cancel, "No" at the question: the read-me has the keyboard again and its
# Alt mnemonic works with no click and no focus given by us.
xdotool key alt+c
question=$(new_window "$caption" "$readme")
framed "$question" || fail "the cancel question has no frame"
has_focus "$question" "the cancel question"
shot 02-cancel-question
xdotool key alt+n
gone "$caption" "$question"
has_focus "$readme" "the read-me after the question closed"
xdotool key alt+i
gone "$caption" "$readme"

opts=$(new_window "$caption" "$readme $question")
shot 03-options
has_focus "$opts" "the options dialog"
xdotool key Return
gone "$caption" "$opts"
target=$(new_window "$caption" "$readme $question $opts")
has_focus "$target" "the target dialog"
# A refused target: the message box over it, OK, and the target dialog
# takes the keyboard back.
xdotool key ctrl+a
xdotool type --delay 30 'C:\APPLICATIONS'
xdotool key Return
error=$(new_window '^Snipvault Setup$' "")
shot 04-target-refused
xdotool key Return
gone '^Snipvault Setup$' "$error"
has_focus "$target" "the target dialog after the message box"
xdotool key ctrl+a
xdotool type --delay 30 'C:\SNIPVAUL\'
xdotool key Return
gone "$caption" "$target"
group=$(new_window "$caption" "$readme $question $opts $target")
shot 05-group
xdotool windowfocus --sync "$group" 2>/dev/null || true
xdotool key Return
gone "$caption" "$group"
# The finish dialog is the one left once the copy is done (narrower than
# the progress dialog).
finish=""
for _ in $(seq 600); do
  for id in $(xdotool search --onlyvisible --name "$caption" 2>/dev/null || true); do
    case " $readme $question $opts $target $group " in *" $id "*) continue ;; esac
    # The progress dialog may go between the search and this question.
    geometry=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null) || continue
    eval "$geometry"
    [ $((WIDTH * 100)) -lt $((HEIGHT * 190)) ] && { finish=$id; break 2; }
  done
  sleep 0.05
done
[ -n "$finish" ] || fail "no finish dialog"
shot 06-finish
xdotool windowfocus --sync "$finish" 2>/dev/null || true
xdotool key alt+n
code=0
for _ in $(seq 300); do kill -0 "$inst" 2>/dev/null || break; sleep 0.1; done
wait "$inst" || code=$?
[ "$code" = 0 ] || fail "install exited with $code"
cmp "$snipvault" "$work/drive_c/SNIPVAUL/SNIPVAUL.EXE" || fail "SNIPVAUL.EXE differs"

# --- Snipvault -------------------------------------------------------------------
mkdir -p "$work/vault"
"$snipvault" "$work/vault/notes.txt" >"$work/snipvault.log" 2>&1 &
app=$!
pids+=($app)
main=$(new_window '^notes$' "")
sleep 0.5
xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "Snipvault is not kept above"
# Another window opened and activated later still stays under it.
xmessage -geometry 300x100+0+0 "another window" &
other=$!
pids+=($other)
other_id=$(new_window '^xmessage$' "")
xdotool windowactivate "$other_id" 2>/dev/null || true
sleep 0.5
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
top=$(awk '{print $NF}' <<<"$stacking")
[ "$((top))" = "$main" ] || fail "the top window is $top, not Snipvault ($main): $stacking"
shot 07-snipvault-above
# Drag its own caption: the window follows the pointer.
eval "$(xdotool getwindowgeometry --shell "$main")"
x0=$X y0=$Y
# The window manager takes the move over when it handles the request, so
# motion before that is its own: a first step of one pixel may be lost on a
# loaded machine, the rest of the drag may not.
xdotool mousemove --window "$main" 60 5 mousedown 1
sleep 0.3
xdotool mousemove_relative 1 1
sleep 0.3
xdotool mousemove_relative 59 64
sleep 0.3
xdotool mouseup 1
sleep 0.4
eval "$(xdotool getwindowgeometry --shell "$main")"
dx=$((X - x0)) dy=$((Y - y0))
{ [ "$dx" -ge 59 ] && [ "$dx" -le 60 ] && [ "$dy" -ge 64 ] && [ "$dy" -le 65 ]; } ||
  fail "dragged from $x0,$y0 to $X,$Y, not by 60,65"
shot 08-snipvault-dragged
kill "$other" 2>/dev/null || true
kill -TERM "$app"
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
echo "PASS: both programs under openbox; pictures in $artifacts"
