#!/usr/bin/env bash
# Sets everything up, then starts the primer on the sample lesson.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$repo/scripts/setup.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No desktop to show the primer on (DISPLAY is not set). Start it from a desktop session." >&2
  exit 1
fi
cd "$repo/lesson"
exec "${TAVUKKI_BUILD_DIR:-$repo/build}/src/tavukki"
