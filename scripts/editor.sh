#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavukki developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up, then starts the lesson editor on the user's own lesson folder (the
# one the installed launcher uses), made from the sample lesson the first time.
#   bash scripts/editor.sh [LESSON_FOLDER]
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TAVUKKI_BUILD_DIR:-$repo/build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No desktop to show the lesson editor on (DISPLAY is not set). Start it from a desktop session." >&2
  exit 1
fi
bash "$repo/scripts/setup.sh"
lesson=${1:-${XDG_DATA_HOME:-$HOME/.local/share}/tavukki/lesson}
if [ ! -e "$lesson/tavuk.sqlite" ]; then
  mkdir -p "$lesson"
  # -n: a file the user already has there stays as it is.
  cp -R -n "$repo/lesson/." "$lesson/"
  chmod -R u+w "$lesson"
fi
# "Try it" starts the primer found beside the editor or on the PATH.
PATH=$build/src:$PATH exec "$build/editor/app/tavukki-editor" "$lesson"
