#!/usr/bin/env bash
# `install --unattended` killed (SIGKILL) at a random moment, round after
# round, each followed by a rerun. Two versions of one small distribution
# take turns, so every kill lands on a complete install of the other one.
# After each kill every file under an installed name is whole (the old
# version's or the new one's); after each rerun the target holds exactly
# the new version and no temporary is left anywhere on the drive.
# Usage: install_kill_e2e.sh INSTALL_PROGRAM MKINSTALL
# INSTALL_KILL_ROUNDS sets the number of rounds (default 200).
set -euo pipefail

install=$1
mkinstall=$2
rounds=${INSTALL_KILL_ROUNDS:-200}

source "$(dirname "$0")/e2e_lib.sh"
e2e_work
fail() {
  echo "FAIL: round $round: $*" >&2
  exit 1
}
round=-

unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config \
       XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/run DOSDEVICES=$work/dosdevices
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" \
         "$DOSDEVICES" "$work/drive_c"
chmod 700 "$XDG_RUNTIME_DIR"
ln -s ../drive_c "$DOSDEVICES/c:"
target=$work/drive_c/KILL

# Version V of the distribution: 160 small text files in four folders
# (compressed), and four large files (two compressed, two plain) in which
# most kills land; each version's bytes and sizes differ from the other's.
make_version() {
  local v=$1
  local src=$work/src$v
  mkdir -p "$src"
  {
    printf '[setup]\nmessage caption = Kill Setup\nproduct name = Kill\n'
    printf 'target dir = C:\\KILL\\\nsource dir = A:\\\n\n'
    printf '[disk]\nid = DISK1\nprompt = Kill Disk 1\n\n'
  } >"$work/v$v.mf"
  local i dir name
  for i in $(seq 160); do
    dir=D$(( i % 4 ))
    name=$(printf 'F%03d.TXT' "$i")
    mkdir -p "$src/$dir"
    head -c $(( (i * 37 + v * 501) % 6000 + 100 )) /dev/urandom | base64 >"$src/$dir/$name"
    printf '[file]\nname = %s\ndisk = DISK1\nfrom = src%s/%s/%s\ndest dir = %s\n\n' \
      "${name%?}_" "$v" "$dir" "$name" "$dir" >>"$work/v$v.mf"
  done
  for i in 1 2 3 4; do
    name=BIG$i.DAT
    if [ $(( i % 2 )) = 1 ]; then
      head -c $(( 250000 + i * 50000 + v * 7000 )) /dev/urandom | base64 >"$src/$name"
      printf '[file]\nname = BIG%s.DA_\ndisk = DISK1\nfrom = src%s/%s\n\n' "$i" "$v" "$name" >>"$work/v$v.mf"
    else
      head -c $(( 400000 + i * 50000 + v * 7000 )) /dev/urandom >"$src/$name"
      printf '[file]\nname = %s\ndisk = DISK1\nfrom = src%s/%s\ncompress = no\n\n' "$name" "$v" "$name" \
        >>"$work/v$v.mf"
    fi
  done
  "$mkinstall" build "$work/v$v.mf" -o "$work/dist$v" --installer "$install" >/dev/null
  # The installed tree's sums, "PATH SUM" sorted, as installed_sums gives them.
  sums_of "$src" >"$work/sums$v"
}
# "PATH SUM" of the files under installed names below $1, sorted.
sums_of() {
  (cd "$1" && find . -type f ! -name '.*' -print0 | xargs -0 -r md5sum) |
    awk '{ print substr($2, 3), $1 }' | sort
}
make_version 0
make_version 1

# The sums of what lies under installed names in the target, and the
# temporaries of the copy anywhere on the drive.
installed_sums() {
  [ -d "$target" ] || return 0
  sums_of "$target"
}
temporaries() {
  find "$work/drive_c" -name '.*.install-*'
}

# How long one whole run takes, so the kills spread over all of it.
start=$(date +%s%N)
"$work/dist0/DISK1/install" --unattended >/dev/null 2>&1 || fail "the first install failed"
span_us=$(( ($(date +%s%N) - start) / 1000 ))
installed_sums | cmp -s - "$work/sums0" || fail "the first install is not version 0"

killed=0
for round in $(seq "$rounds"); do
  v=$(( round % 2 ))
  old=$(( 1 - v ))
  "$work/dist$v/DISK1/install" --unattended >/dev/null 2>&1 &
  pid=$!
  delay_us=$(( (RANDOM * 32768 + RANDOM) % (span_us * 11 / 10 + 1) ))
  sleep "$(printf '%d.%06d' $(( delay_us / 1000000 )) $(( delay_us % 1000000 )))"
  kill -KILL "$pid" 2>/dev/null || true
  status=0
  { wait "$pid"; } 2>/dev/null || status=$?  # no word from the shell about the kill
  [ "$status" = 137 ] && killed=$(( killed + 1 ))
  # Every installed name holds one version's file whole.
  installed_sums | awk -v a="$work/sums$old" -v b="$work/sums$v" '
    BEGIN { while ((getline l < a) > 0) { split(l, f, " "); ok[f[1] " " f[2]] = 1 }
            while ((getline l < b) > 0) { split(l, f, " "); ok[f[1] " " f[2]] = 1 } }
    !($0 in ok) { print "not whole: " $1; bad = 1 }
    END { exit bad }' || fail "after the kill at ${delay_us} us (status $status)"

  "$work/dist$v/DISK1/install" --unattended >"$work/out" 2>"$work/err" ||
    fail "the rerun exited $?: $(grep -v '%$' "$work/err" | tail -n 5)"
  installed_sums | cmp -s - "$work/sums$v" ||
    fail "after the rerun the target is not version $v: $(installed_sums | diff - "$work/sums$v" | head -n 5)"
  left=$(temporaries)
  [ -z "$left" ] || fail "temporaries after the rerun: $left"
done
echo "PASS: $rounds rounds, $killed killed part-way (a whole run takes ${span_us} us)"
