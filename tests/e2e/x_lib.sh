# Sourced, after e2e_lib.sh, by the end-to-end scripts that drive windows on
# an X display with xdotool; `fail` is the script's own.
#
#   new_window NAME KNOWN   waits for a visible window whose name matches NAME
#                           and whose id is not in the list KNOWN; prints it
#   gone NAME ID            waits until window ID ('NAME') is no longer shown
#   shot NAME               the 800x600 screen once it has stopped changing,
#                           as $artifacts/NAME.png
#   keys ID KEY...          the keys to window ID
#   type_into ID TEXT       TEXT typed into window ID

# Waits for a visible window matching $1 whose id is none of $2 (a list);
# prints its id.
new_window() {
  local id
  for _ in $(seq 300); do
    for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null || true); do
      case " $2 " in *" $id "*) ;; *) echo "$id"; return 0 ;; esac
    done
    sleep 0.1
  done
  fail "no new window named '$1' (known: $2)"
}
gone() {
  for _ in $(seq 300); do
    xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -qx "$2" || return 0
    sleep 0.1
  done
  fail "window $2 ('$1') is still there"
}
# The screen once it has stopped changing, as $artifacts/$1.png.
shot() {
  local raw=$work/shot.rgb before=$work/before.rgb
  import -window root -depth 8 "rgb:$before"
  for _ in $(seq 30); do
    sleep 0.15
    import -window root -depth 8 "rgb:$raw"
    cmp -s "$raw" "$before" && break
    mv "$raw" "$before"
  done
  convert -size 800x600 -depth 8 "rgb:$raw" "$artifacts/$1.png"
}
# Keys to window $1 (xdotool key arguments follow).
keys() {
  local id=$1
  shift
  xdotool windowfocus --sync "$id" 2>/dev/null || true
  xdotool key --delay 30 "$@"
}
type_into() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool type --delay 30 "$2"
}
