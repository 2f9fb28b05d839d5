#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavukki developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the primer needs, builds it, and makes the sample lesson in lesson/.
# The lesson is made again only when its word list or its generator has changed.
#   bash scripts/setup.sh [run]   the packages to build and run it; a new build leaves
#                                 the tests out (the packages they need are not there)
#   bash scripts/setup.sh test    the tests' packages too, and the build has the tests
#   TAVUKKI_WERROR=ON  compiler warnings fail the build (CI sets it; see .ci/run)
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TAVUKKI_BUILD_DIR:-$repo/build}
mode=${1:-run}

bash "$repo/scripts/install-deps.sh" "$mode"
testing=()
if [ "$mode" = test ]; then
  testing=(-DBUILD_TESTING=ON)
elif [ ! -f "$build/CMakeCache.txt" ]; then
  testing=(-DBUILD_TESTING=OFF)
fi
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${testing[@]}" \
  -DCMAKE_COMPILE_WARNING_AS_ERROR="${TAVUKKI_WERROR:-OFF}" >/dev/null
cmake --build "$build" -j"$(nproc)"

lesson=$repo/lesson
table=$lesson/tavuk.sqlite
generator=$build/tools/tavukki-make-lesson
if [ ! -f "$table" ] || [ "$repo/data/sample/words.csv" -nt "$table" ] || [ "$generator" -nt "$table" ]; then
  echo "Making the sample lesson in $lesson ..."
  TAVUKKI_BUILD_DIR=$build bash "$repo/data/sample/make-lesson.sh" "$lesson"
fi
