#!/usr/bin/env bash
# Makes the Debian package from the build folder (cpack -G DEB), checks it
# with lintian (no error or warning), unpacks it with dpkg -x, compares its
# file list, and runs the unpacked programs.
#
# usage: debian_package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack could not make the package"; }
deb=$(ls "$work"/out/snipvault_*.deb)

echo "== lintian $(basename "$deb")"
lintian --pedantic --display-info --fail-on error,warning "$deb" 2>&1 |
  grep -v 'running with root privileges' | tee "$work/lintian.log" || true
if grep -E '^[EW]: ' "$work/lintian.log"; then
  fail "lintian reports errors or warnings"
fi

depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6core6 libqt6gui6 libqt6widgets6 fonts-liberation2 libdbus-1-3; do
  [[ ", $depends," == *", $d "* || ", $depends," == *", $d,"* ]] || fail "Depends lacks $d: $depends"
done

dpkg -x "$deb" "$work/root"
actual=$(cd "$work/root" && find . ! -type d | LC_ALL=C sort)
expected=$(LC_ALL=C sort <<'LIST'
./usr/bin/mkinstall
./usr/bin/snipvault
./usr/libexec/snipvault/install
./usr/libexec/snipvault/install-window
./usr/libexec/snipvault/snipvault-window
./usr/share/applications/snipvault.desktop
./usr/share/bash-completion/completions/mkinstall
./usr/share/bash-completion/completions/snipvault
./usr/share/doc/snipvault/changelog.gz
./usr/share/doc/snipvault/copyright
./usr/share/icons/hicolor/32x32/apps/snipvault.png
./usr/share/icons/hicolor/64x64/apps/snipvault.png
./usr/share/man/man1/mkinstall-installer.1.gz
./usr/share/man/man1/mkinstall.1.gz
./usr/share/man/man1/snipvault.1.gz
./usr/share/metainfo/org.snipvault.Snipvault.metainfo.xml
LIST
)
diff <(echo "$expected") <(echo "$actual") || fail "the package's files are not the expected ones"
[ -x "$work/root/usr/bin/install" ] && fail "an install program in /usr/bin would shadow install(1)"

usr=$work/root/usr
[ "$("$usr/bin/snipvault" --version)" = "snipvault $(dpkg-deb -f "$deb" Version)" ] ||
  fail "snipvault --version says '$("$usr/bin/snipvault" --version)'"
"$usr/bin/mkinstall" --help | grep -q '^usage: mkinstall build' || fail "mkinstall --help"
"$usr/libexec/snipvault/install" --help | grep -q -- '--unattended' || fail "install --help"
file -b "$usr/bin/snipvault" | grep -q 'stripped' && ! file -b "$usr/bin/snipvault" | grep -q 'not stripped' ||
  fail "snipvault is not stripped"

# The installer in libexec is the one mkinstall puts on a disk.
mkdir -p "$work/app"
printf 'hello\r\n' >"$work/app/README.TXT"
printf '[disk]\nid = DISK1\n[file]\nname = README.TX_\ndisk = DISK1\nfrom = README.TXT\n' >"$work/app/app.mf"
"$usr/bin/mkinstall" build "$work/app/app.mf" -o "$work/app/dist" --installer "$usr/libexec/snipvault/install"
cmp "$usr/libexec/snipvault/install" "$work/app/dist/DISK1/install" || fail "the disk's installer"
cmp "$usr/libexec/snipvault/install-window" "$work/app/dist/DISK1/install-window" ||
  fail "the disk's installer window"

desktop-file-validate "$usr/share/applications/snipvault.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$usr/share/metainfo/org.snipvault.Snipvault.metainfo.xml" ||
  fail "AppStream metadata"
echo "ok: $(basename "$deb"): $(echo "$actual" | wc -l) files, Depends: $depends"
