#!/usr/bin/env bash
# Installs every Debian package that building, running and testing need.
# Idempotent: quiet and quick when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libfontconfig-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev libfuzzer-14-dev
  xvfb xdotool xclip x11-utils xauth imagemagick openbox dbus-daemon
  fonts-dejavu-core fonts-liberation2
  mscompress libmspack-dev
  desktop-file-utils libglib2.0-bin libxml2-utils python3-xdg
  dpkg-dev file lintian diffoscope-minimal appstream man-db scdoc bash-completion
  weston xwayland qt6-wayland
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
