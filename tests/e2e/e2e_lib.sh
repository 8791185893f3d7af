# Sourced by the end-to-end scripts.
#
#   e2e_work          $work, a private folder removed on exit, and $pids,
#                     whose processes are stopped then (add with pids+=($!))
#   e2e_user_env      a fresh user under $work: HOME and the XDG folders
#   e2e_xvfb [WxHxD]  a display of our own (Xvfb picks a free number; kept up
#                     between clients with -noreset), Qt on X11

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
  unset WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=xcb
  Xvfb -displayfd 3 -screen 0 "${1:-800x600x24}" -nolisten tcp -noreset 3>"$work/display" \
    2>"$work/xvfb.log" &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=:$(head -n1 "$work/display")
}
