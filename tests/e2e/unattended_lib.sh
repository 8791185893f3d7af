# Sourced, after e2e_lib.sh and e2e_work, by the end-to-end scripts that run
# the installer as a process.
#
#   fail MESSAGE...   says MESSAGE and the last lines of $work/err, exits 1
#   unattended_user ROOT DEVICES RUNTIME
#                     a fresh user under ROOT (removed first): HOME and the
#                     XDG folders, DOSDEVICES=DEVICES, XDG_RUNTIME_DIR=RUNTIME;
#                     sets $c (drive C's entry) and $apps (the menu entries)
#   run ARGS...       runs ARGS in $work with no input, at most $run_seconds
#                     (120) seconds: status in $code, output in $work/out and
#                     $work/err
#   expect CODE WHAT  fails unless $code is CODE
#   err_has TEXT WHAT fails unless TEXT is on the last run's standard error

fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/err" ] && { echo "--- last stderr:" >&2; grep -v '^[0-9]* %$' "$work/err" | tail -n 20 >&2; }
  exit 1
}

unattended_user() {
  rm -rf "$1"
  export HOME=$1/home XDG_DATA_HOME=$1/data XDG_CONFIG_HOME=$1/config \
         XDG_CACHE_HOME=$1/cache XDG_RUNTIME_DIR=$3 DOSDEVICES=$2
  mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" "$DOSDEVICES"
  chmod 700 "$XDG_RUNTIME_DIR"
  c=$DOSDEVICES/c:
  apps=$XDG_DATA_HOME/applications
}

run() {
  code=0
  (cd "$work" && timeout "${run_seconds:-120}" "$@") >"$work/out" 2>"$work/err" </dev/null || code=$?
}

expect() {
  [ "$code" = "$1" ] || fail "$2: exit status $code, not $1"
}

err_has() {
  grep -qF -- "$1" "$work/err" || fail "$2: no '$1' on standard error"
}
