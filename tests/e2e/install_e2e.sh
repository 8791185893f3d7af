#!/usr/bin/env bash
# The installer end to end, as a person would use it, on its own Xvfb
# display, from the distribution folder over a drive map of its own.
# Run 1: read-me (Cancel asked and answered No, then Alt+I for "Install
# System" with the keyboard back on the read-me), the
# optional group declined, a refused target then a good one, a new group
# name, the copy, "No" at the finish. Run 2: every default, Escape at the
# group dialog, "Yes - execute": Snipvault starts on the sample.
# Every dialog is kept as ARTIFACT_DIR/install_run/<nn>-<name>.png.
# Usage: install_e2e.sh DISK1_DIR SNIPVAULT DIST_FILES_DIR ICON ARTIFACT_DIR
set -euo pipefail

disk=$1
snipvault=$2
dist_files=$3
icon=$4
artifacts=$5/install_run
rm -rf "$artifacts"
mkdir -p "$artifacts"

source "$(dirname "$0")/e2e_lib.sh"
e2e_work

e2e_user_env
export DOSDEVICES=$work/dosdevices
mkdir -p "$DOSDEVICES" "$work/drive_c"
ln -s "$work/drive_c" "$DOSDEVICES/c:"
e2e_xvfb

caption='^Installing Snipvault$'
setup_box='^Snipvault Setup$'

fail() {
  echo "FAIL: $*" >&2
  import -window root "$artifacts/failure.png" 2>/dev/null || true
  [ -f "$work/install.log" ] && { echo "--- install log:" >&2; tail -n 40 "$work/install.log" >&2; }
  exit 1
}
source "$(dirname "$0")/x_lib.sh"
# After the group dialog: the copy's progress dialog (200 x 100 dialog
# units) comes and goes, then the finish dialog (142 x 92) stays; prints the
# finish dialog's id. With $2, the progress dialog is held still (SIGSTOP)
# while it is pictured as $2.png.
copy_then_finish() {
  local known=$1 id
  for _ in $(seq 600); do
    for id in $(xdotool search --onlyvisible --name "$caption" 2>/dev/null || true); do
      case " $known " in *" $id "*) continue ;; esac
      eval "$(xdotool getwindowgeometry --shell "$id")"
      if [ $((WIDTH * 100)) -lt $((HEIGHT * 190)) ]; then
        echo "$id"
        return 0
      fi
      known="$known $id"
      if [ -n "$2" ]; then
        kill -STOP "$inst"
        import -window root "$artifacts/$2.png"
        kill -CONT "$inst"
      fi
    done
    sleep 0.05
  done
  fail "no finish dialog"
}
start_install() {
  (cd "$work" && exec "$disk/install") >>"$work/install.log" 2>&1 &
  inst=$!
  pids+=($inst)
}
# Waits for the installer to end; fails unless its status is $1.
ends_with() {
  local code=0
  for _ in $(seq 300); do kill -0 "$inst" 2>/dev/null || break; sleep 0.1; done
  wait "$inst" || code=$?
  [ "$code" = "$1" ] || fail "install exited with $code, not $1"
}

c=$work/drive_c
ini=$c/WINDOWS/SNIPVAUL.INI
apps=$XDG_DATA_HOME/applications

# --- Run 1 -----------------------------------------------------------------
start_install
readme=$(new_window "$caption" "")
shot 01-readme
# Cancel, then "No" at the question: the read-me stays.
keys "$readme" alt+c
question=$(new_window "$caption" "$readme")
shot 02-cancel-question
keys "$question" alt+n
gone "$caption" "$question"
# Without a window manager too, the read-me gets the keyboard back: its
# Alt mnemonic works with no click and no focus given by us.
for _ in $(seq 50); do
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$readme" ] && break
  sleep 0.1
done
[ "$(xdotool getwindowfocus 2>/dev/null)" = "$readme" ] ||
  fail "after the question the focus is on $(xdotool getwindowfocus 2>/dev/null), not the read-me"
xdotool key --delay 30 alt+i
gone "$caption" "$readme"

# Options: "No" for the one group. Its radio button is reached only by the
# mouse; its place comes from the template (dialog units 13, 90, 23 x 8) and
# the dialog's size (318 units wide, cut at unit 112 below the first group).
opts=$(new_window "$caption" "$readme $question")
shot 03-options
eval "$(xdotool getwindowgeometry --shell "$opts")"
xdotool mousemove $((X + WIDTH * 20 / 318)) $((Y + HEIGHT * 94 / 112)) click 1
shot 04-options-no
keys "$opts" Return
gone "$caption" "$opts"

# Target: a component longer than eight characters is refused.
target=$(new_window "$caption" "$readme $question $opts")
shot 05-target
keys "$target" ctrl+a
type_into "$target" 'C:\APPLICATIONS'
keys "$target" Return
error=$(new_window "$setup_box" "")
shot 06-target-invalid
keys "$error" Return
gone "$setup_box" "$error"
[ "$(xdotool getwindowfocus 2>/dev/null)" = "$target" ] ||
  fail "after the message box the focus is on $(xdotool getwindowfocus 2>/dev/null), not the target"
# The refused text is selected: typing replaces it.
type_into "$target" 'C:\SNIPVAUL\'
shot 07-target-good
keys "$target" Return
gone "$caption" "$target"

# Group: a name of our own.
group=$(new_window "$caption" "$readme $question $opts $target")
shot 08-group
keys "$group" ctrl+a
type_into "$group" 'Clip Tools'
keys "$group" Return
gone "$caption" "$group"

finish=$(copy_then_finish "$readme $question $opts $target $group" 09-progress)
shot 10-finish
keys "$finish" alt+n
ends_with 0

# What run 1 left: the files (byte for byte; no sample, its group was
# declined), no INI entry, the menu entry in the renamed group.
cmp "$snipvault" "$c/SNIPVAUL/SNIPVAUL.EXE" || fail "SNIPVAUL.EXE differs from the build's"
[ -x "$c/SNIPVAUL/SNIPVAUL.EXE" ] || fail "SNIPVAUL.EXE is not executable"
cmp "$dist_files/SNIPVAUL.HTM" "$c/SNIPVAUL/SNIPVAUL.HTM" || fail "SNIPVAUL.HTM differs"
cmp "$icon" "$c/SNIPVAUL/SNIPVAUL.XPM" || fail "SNIPVAUL.XPM differs"
[ ! -e "$c/SNIPVAUL/SAMPLE.CDF" ] && [ ! -e "$c/SNIPVAUL/SAMPLE.NDX" ] ||
  fail "the declined group's sample was installed"
# Nothing points at the sample that was not installed.
[ ! -e "$ini" ] || ! grep -q 'SAMPLE' "$ini" || fail "SNIPVAUL.INI names the sample: $(cat -v "$ini")"
ls "$apps" | grep -q 'sample' && fail "a menu entry for the sample that was not installed"
entries=("$apps"/progman-clip-tools-*_snipvault.desktop)
[ ${#entries[@]} = 1 ] && [ -f "${entries[0]}" ] || fail "no entry in the group 'Clip Tools': $(ls "$apps")"
entry=${entries[0]}
ls "$apps" | grep -q '^progman-snipvault' && fail "an entry in the group's old name"
directory=("$XDG_DATA_HOME"/desktop-directories/progman-clip-tools-*.directory)
grep -qx 'Name=Clip Tools' "${directory[0]}" || fail "group name in ${directory[0]}"
grep -qx "Exec=$DOSDEVICES/c:/SNIPVAUL/SNIPVAUL.EXE" "$entry" || fail "Exec in $(cat "$entry")"
desktop-file-validate "$entry" "${directory[0]}" || fail "the menu entries are not valid"

# --- Run 2: defaults, the groups skipped by Escape, the program run --------
start_install
readme=$(new_window "$caption" "")
keys "$readme" Return
gone "$caption" "$readme"
opts=$(new_window "$caption" "$readme")
keys "$opts" Return
gone "$caption" "$opts"
target=$(new_window "$caption" "$readme $opts")
keys "$target" Return
gone "$caption" "$target"
group=$(new_window "$caption" "$readme $opts $target")
keys "$group" Escape
gone "$caption" "$group"
finish=$(copy_then_finish "$readme $opts $target $group" "")
shot 11-finish-run2
keys "$finish" alt+y
ends_with 0

# Snipvault runs on the installed sample: its window is named after it.
app_window=$(new_window '^SAMPLE$' "")
app=$(xdotool getwindowpid "$app_window")
pids+=($app)
shot 12-snipvault-started
[ "$(tr '\0' ' ' </proc/"$app"/cmdline)" = \
  "$DOSDEVICES/c:/SNIPVAUL/SNIPVAUL.EXE $DOSDEVICES/c:/SNIPVAUL/SAMPLE.CDF " ] ||
  fail "started as: $(tr '\0' ' ' </proc/"$app"/cmdline)"
cmp "$dist_files/SAMPLE.CDF" "$c/SNIPVAUL/SAMPLE.CDF" || fail "SAMPLE.CDF differs"
cmp "$dist_files/SAMPLE.NDX" "$c/SNIPVAUL/SAMPLE.NDX" || fail "SAMPLE.NDX differs"
ls "$apps" | grep -q '^progman-snipvault' && fail "a menu entry although Escape skipped the groups"
kill -TERM "$app"
# Ended (or a zombie, when nobody reaps it).
for _ in $(seq 100); do
  [ "$(awk '{print $3}' /proc/"$app"/stat 2>/dev/null || echo Z)" = Z ] && break
  sleep 0.1
done
[ "$(awk '{print $3}' /proc/"$app"/stat 2>/dev/null || echo Z)" = Z ] || fail "Snipvault did not end"
gone '^SAMPLE$' "$app_window"

# --- Run 3: cancelled at the read-me, the window's run is not complete -----
start_install
readme=$(new_window "$caption" "")
keys "$readme" alt+c
question=$(new_window "$caption" "$readme")
keys "$question" alt+y
not_completed=$(new_window "$setup_box" "")
keys "$not_completed" Return
ends_with 2

for name in 01-readme 02-cancel-question 03-options 04-options-no 05-target 06-target-invalid \
            07-target-good 08-group 10-finish 11-finish-run2 12-snipvault-started; do
  [ -s "$artifacts/$name.png" ] || fail "no picture $name"
done
[ -s "$artifacts/09-progress.png" ] || echo "note: the copy ended before its dialog was pictured"
echo "PASS: three runs of the installer; pictures in $artifacts"
