#!/usr/bin/env bash
# Sets everything up (packages, the release build) and starts Snipvault.
# Arguments are passed on: a data file to attach, or the store's command
# line (--list, --read, --store, --help, -h).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target snipvault

program=build/release/apps/snipvault/snipvault
case "${1:-}" in
  -*) exec "$program" "$@" ;;
esac

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "snipvault: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "Run it under a virtual X server instead, for example:" >&2
  echo "    xvfb-run -a $program [DATAFILE]" >&2
  exit 1
fi
exec "$program" "$@"
