#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavukki developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the sample lesson (word table, pictures, videos, sounds and cues) from words.csv
# beside this script, into DIR (default: lesson/ at the top of the repository). Builds the
# generator first if needed, in $TAVUKKI_BUILD_DIR (default: build/ at the top).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
dir=${1:-$repo/lesson}
build=${TAVUKKI_BUILD_DIR:-$repo/build}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$repo" -B "$build" >/dev/null
fi
cmake --build "$build" --target tavukki-make-lesson -j"$(nproc)" >/dev/null

exec "$build/tools/tavukki-make-lesson" --cache "$build/artwork" "$here/words.csv" "$dir"
