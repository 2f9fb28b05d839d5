#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavukki developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang in build-fuzz and runs each for a bounded time on a
# copy of its seed corpus, so that the run never writes into the repository. A finding
# stops with the input that shows it; keep that input as a seed once the fault is fixed.
#   TAVUKKI_FUZZ_SECONDS  seconds for each target (default 30)
#   TAVUKKI_FUZZ_TIMEOUT  seconds one input may take before it is a finding (default 5)
#   TAVUKKI_FUZZ_TARGETS  which targets (default every tests/fuzz/fuzz_*.cpp)
#   TAVUKKI_WERROR=ON     compiler warnings fail the build
# A target with tests/fuzz/<name>.dict runs with that libFuzzer dictionary.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TAVUKKI_FUZZ_BUILD_DIR:-$repo/build-fuzz}
seconds=${TAVUKKI_FUZZ_SECONDS:-30}
# An input that runs longer than this is a finding, as a file that slow would hold the
# window for seconds: 2 s would do in a plain build, but this build always has the fuzzer's
# coverage and the address and undefined-behaviour checks, which make the parsers some
# two to three times slower, so 5.
timeout=${TAVUKKI_FUZZ_TIMEOUT:-5}
# Every target there, so that a new one runs without being listed, and a renamed one
# without its corpus fails.
default=$(cd "$repo/tests/fuzz" && ls fuzz_*.cpp | sed 's/^fuzz_//; s/\.cpp$//' | tr '\n' ' ')
targets=${TAVUKKI_FUZZ_TARGETS:-$default}
if [ -z "${targets// /}" ]; then
  echo "no fuzz targets" >&2
  exit 1
fi

CXX=clang++ cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVUKKI_FUZZ=ON -DBUILD_TESTING=OFF \
  -DCMAKE_COMPILE_WARNING_AS_ERROR="${TAVUKKI_WERROR:-OFF}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzzers

work=$(mktemp -d "${TMPDIR:-/tmp}/tavukki-fuzz-run-XXXXXX")
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$repo/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# One target on one core: they run side by side, each for its own bounded time.
fuzzOne() {
  local name=$1 corpus=$work/$name dict=()
  mkdir -p "$corpus" "$work/findings"
  cp -r "$repo/tests/fuzz/corpus/$name/." "$corpus/"
  # A target's dictionary of the constructs its parser knows, when it has one.
  [ -f "$repo/tests/fuzz/$name.dict" ] && dict=(-dict="$repo/tests/fuzz/$name.dict")
  if "$build/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 "${dict[@]}" \
      -artifact_prefix="$work/findings/$name-" -print_final_stats=1 "$corpus" >"$work/$name.log" 2>&1; then
    echo ok >"$work/$name.status"
  else
    echo failed >"$work/$name.status"
  fi
}

running=0
for name in $targets; do
  fuzzOne "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$(nproc)" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

# libFuzzer's limit on resident memory is checked now and then for the whole process, and it
# blames the input that runs at that moment. Such a finding counts when its input, run
# alone, goes over the same limit (a limit on one allocation is checked at once, and always
# counts).
resident() {
  local name=$1 finding
  grep -q 'ERROR: libFuzzer: out-of-memory (used:' "$work/$name.log" || return 1
  for finding in "$work/findings/$name-oom-"*; do
    [ -e "$finding" ] || return 1
    "$build/tests/fuzz/fuzz_$name" -rss_limit_mb=2048 "$finding" >"$work/$name.again.log" 2>&1 || return 1
  done
  return 0
}

status=0
for name in $targets; do
  echo "== fuzz_$name for ${seconds}s on $(ls "$repo/tests/fuzz/corpus/$name" | wc -l) seeds"
  if [ "$(cat "$work/$name.status" 2>/dev/null)" != ok ] && resident "$name"; then
    echo "the process outgrew its memory while fuzzing, but no input does so alone:"
    grep -E 'out-of-memory|rss:' "$work/$name.log" | tail -n 3
  elif [ "$(cat "$work/$name.status" 2>/dev/null)" != ok ]; then
    status=1
    tail -n 60 "$work/$name.log"
    for finding in "$work/findings/$name-"*; do
      [ -e "$finding" ] || continue
      echo "finding of fuzz_$name (base64): $(base64 -w0 "$finding")"
    done
  else
    grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|Done )' "$work/$name.log" || true
  fi
done
exit $status
