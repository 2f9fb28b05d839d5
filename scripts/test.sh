#!/usr/bin/env bash
# Sets everything up, then runs every test: unit and widget tests on the offscreen
# platform and end-to-end tests of the real program in a real X window; the whole suite
# again built with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer; and
# each fuzz target for a bounded time on its seeds.
#   TAVUKKI_SOAK_SECONDS  how long the soak test drives the window (default 120)
#   TAVUKKI_FUZZ_SECONDS  how long each fuzz target runs (default 30)
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TAVUKKI_BUILD_DIR:-$repo/build}
jobs=$(nproc)

bash "$repo/scripts/setup.sh"

status=0
ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 600 || status=1

# Deep stacks, so that the suppressions can name the library frames of a leak.
asan=$repo/build-asan
cmake -S "$repo" -B "$asan" -DCMAKE_BUILD_TYPE=Debug -DTAVUKKI_ASAN=ON >/dev/null
cmake --build "$asan" -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:detect_stack_use_after_return=0 \
LSAN_OPTIONS=suppressions=$repo/tests/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
TAVUKKI_SOAK_SECONDS=${TAVUKKI_ASAN_SOAK_SECONDS:-30} TAVUKKI_SOAK_PROBE_MS=5000 \
  ctest --test-dir "$asan" --output-on-failure -j"$jobs" --timeout 1200 || status=1

bash "$repo/scripts/fuzz.sh" || status=1
exit $status
