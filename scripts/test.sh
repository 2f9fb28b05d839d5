#!/usr/bin/env bash
# Sets everything up, then runs every test: unit and widget tests on the offscreen
# platform, end-to-end tests of the real program in a real X window, and the picture
# readers again under AddressSanitizer.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TAVUKKI_BUILD_DIR:-$repo/build}
jobs=$(nproc)

bash "$repo/scripts/setup.sh"

status=0
asan=$repo/build-asan
cmake -S "$repo" -B "$asan" -DCMAKE_BUILD_TYPE=Debug -DTAVUKKI_ASAN=ON >/dev/null
cmake --build "$asan" -j"$jobs" --target test_image
ASAN_OPTIONS=detect_leaks=0 ctest --test-dir "$asan" --output-on-failure -R '^test_image$' || status=1

ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 600 || status=1
exit $status
