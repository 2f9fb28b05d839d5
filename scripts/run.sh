#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavukki developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up, then starts the primer on the sample lesson.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Said first: the set-up takes minutes, and the primer needs a desktop in the end.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No desktop to show the primer on (DISPLAY is not set). Start it from a desktop session;" >&2
  echo "to set up and run the tests without one, use scripts/test.sh." >&2
  exit 1
fi
bash "$repo/scripts/setup.sh"
cd "$repo/lesson"
exec "${TAVUKKI_BUILD_DIR:-$repo/build}/src/tavukki"
