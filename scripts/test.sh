#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavukki developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up, then runs every test: the end-to-end tests on the program as it is
# built for use; every test (unit, widget and end-to-end) on a build with
# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer; and each fuzz target for
# a bounded time on its seeds. The unit and widget tests run in the checked build only:
# they test the same code, and running them twice would add minutes and find nothing more.
# The benchmarks are built too and each runs once on a tiny input, so that none of them rots.
#   TAVUKKI_FUZZ_SECONDS       how long each fuzz target runs (default 30)
#   TAVUKKI_WERROR=ON          compiler warnings fail every build (CI sets it, see .ci/run:
#                              a newer compiler than CI's may warn where CI's does not, and
#                              that should not stop a test run elsewhere)
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TAVUKKI_BUILD_DIR:-$repo/build}
jobs=$(nproc)
# Most tests wait on sounds playing in real time, so more of them run at once than cores.
testJobs=$((jobs * 2))

bash "$repo/scripts/setup.sh" test
cmake -S "$repo" -B "$build" -DTAVUKKI_BENCH=ON >/dev/null
cmake --build "$build" -j"$jobs"

status=0
echo "== the end-to-end tests on the program as built"
# The soak among them runs alone, as the other tests would slow it (its pings must come
# back within a second); its figures are printed whether it passes or not.
ctest --no-tests=error --test-dir "$build" --output-on-failure -L e2e -E '^test_e2e_soak$' --timeout 900 || status=1
ctest --no-tests=error --test-dir "$build" --verbose -R '^test_e2e_soak$' --timeout 900 || status=1

echo "== each benchmark once, on a tiny input"
ctest --no-tests=error --test-dir "$build" --output-on-failure -L bench || status=1

echo "== every test under the address, undefined-behaviour and leak checks"
asan=$repo/build-asan
cmake -S "$repo" -B "$asan" -DCMAKE_BUILD_TYPE=Debug -DTAVUKKI_ASAN=ON \
  -DCMAKE_COMPILE_WARNING_AS_ERROR="${TAVUKKI_WERROR:-OFF}" >/dev/null
cmake --build "$asan" -j"$jobs"
# Deep stacks, so that the suppressions can name the library frames of a leak. The install
# test installs the build it belongs to; it ran on the program as built above.
# intercept_tls_get_addr=0: with it on, the leak check of GCC 12's runtime now and then
# crashes in its own tracer at exit ("Tracer caught signal 11") and fails a passing test.
export ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:detect_stack_use_after_return=0:intercept_tls_get_addr=0
export LSAN_OPTIONS=suppressions=$repo/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --no-tests=error --test-dir "$asan" --output-on-failure -j"$testJobs" --timeout 1200 -E '^(test_e2e_install|test_e2e_soak)$' || status=1
# The soak, shorter and alone; the checks make the window several times slower.
TAVUKKI_SOAK_SECONDS=30 TAVUKKI_SOAK_PROBE_MS=5000 \
  ctest --no-tests=error --test-dir "$asan" --verbose -R '^test_e2e_soak$' --timeout 900 || status=1
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

echo "== the fuzz targets"
bash "$repo/scripts/fuzz.sh" || status=1
exit $status
