# Sourced by the end-to-end scripts.
#
#   e2e_work          $work, a private folder removed on exit, and $pids,
#                     whose processes are stopped then (add with pids+=($!))
#   e2e_user_env      a fresh user under $work: HOME and the XDG folders
#   e2e_xvfb [WxHxD]  a display of our own (Xvfb picks a free number; kept up
#                     between clients with -noreset), Qt on X11; with
#                     E2E_DISPLAY=weston-xwayland, e2e_weston xwayland instead
#   e2e_weston [xwayland] [WxH]
#                     a Wayland desktop of our own: weston's headless backend,
#                     with an Xwayland on it when asked; DISPLAY and
#                     WAYLAND_DISPLAY as a desktop session sets them, and no
#                     QT_QPA_PLATFORM, so the programs choose as they would

e2e_work() {
  work=$(mktemp -d)
  pids=()
  trap e2e_cleanup EXIT
}

e2e_cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}

e2e_user_env() {
  export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config \
         XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/run
  mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}

e2e_xvfb() {
  if [ "${E2E_DISPLAY:-}" = weston-xwayland ]; then
    e2e_weston xwayland "$(echo "${1:-800x600}" | cut -dx -f1-2)"
    return
  fi
  unset WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=xcb
  Xvfb -displayfd 3 -screen 0 "${1:-800x600x24}" -nolisten tcp -noreset 3>"$work/display" \
    2>"$work/xvfb.log" &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=:$(head -n1 "$work/display")
}

# Weston starts its own Xwayland with --xwayland, but its X window manager
# then ends weston at the first clipboard change when the headless backend
# has no seat; an Xwayland started as a plain client of weston has no such
# manager, like Xvfb here.
e2e_weston() {
  local xwayland="" size=800x600
  [ "${1:-}" = xwayland ] && { xwayland=1; shift; }
  [ -n "${1:-}" ] && size=$1
  unset DISPLAY QT_QPA_PLATFORM
  export WAYLAND_DISPLAY=wayland-e2e
  weston --backend=headless-backend.so --no-config --idle-time=0 --socket="$WAYLAND_DISPLAY" \
    --width="${size%x*}" --height="${size#*x}" >"$work/weston.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break; sleep 0.1; done
  [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || { cat "$work/weston.log" >&2; echo "FAIL: no weston" >&2; exit 1; }
  if [ -n "$xwayland" ]; then
    Xwayland -displayfd 3 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xwayland.log" &
    pids+=($!)
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || { cat "$work/xwayland.log" >&2; echo "FAIL: no Xwayland" >&2; exit 1; }
    export DISPLAY=:$(head -n1 "$work/display")
  fi
}
