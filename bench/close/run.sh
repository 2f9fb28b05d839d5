#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavukki developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The close benchmark: how long the primer takes from a close to its exit, after a picture
# word and after a video word, closed by SIGTERM and by the window manager, against a bare
# Qt window that closes after a picture or a video, measured in the same run. Runs under
# Xvfb with openbox and a PulseAudio daemon with one null sink, all for this run only.
#
#   bash bench/close/run.sh [TRIALS]      (default 7)
#
# TAVUKKI_PRIMER names another primer binary to measure (an older build, say).
# Target: the primer's close after a video within 150 ms of its close after a picture.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${TAVUKKI_BUILD_DIR:-$repo/build}
trials=${1:-7}

targets=(tavukki-words bench_close_floor)
[ -n "${TAVUKKI_PRIMER:-}" ] || targets+=(tavukki)
cmake -S "$repo" -B "$build" -DTAVUKKI_BENCH=ON >/dev/null
cmake --build "$build" -j4 --target "${targets[@]}" >/dev/null
primer=${TAVUKKI_PRIMER:-$build/src/tavukki}
floor=$build/bench/bench_close_floor
sample=$build/lesson
[ -f "$sample/tavuk.sqlite" ] || { echo "no sample lesson in $sample: run scripts/setup.sh" >&2; exit 1; }

. "$repo/bench/session.sh"
makeBenchWork close

# --- two lessons: the sample, whose first word (kissa) is a picture, and the same with the
# first word's picture replaced by the video of kala ---
cp -r "$sample" "$work/picture"
cp -r "$sample" "$work/video"
"$build/tools/tavukki-words" export "$sample/tavuk.sqlite" "$work/words.csv" >/dev/null
sed 's/kissa\.svg/kala.avi/' "$work/words.csv" > "$work/video.csv"
grep -q 'kala\.avi.*kissa\|kissa.*kala\.avi' "$work/video.csv" || { echo "the sample lesson has no word kissa" >&2; exit 1; }
rm "$work/video/tavuk.sqlite"
"$build/tools/tavukki-words" import "$work/video.csv" "$work/video/tavuk.sqlite" >/dev/null

# --- the X display, its window manager, and the sound server ---
startBenchSession close

now() { date +%s%N; }

# One close: starts the program in the folder, waits for its window and for the word's
# picture or video to have been on show, closes it and prints the milliseconds to its exit.
measure() { # name folder how program [argument]
  local name=$1 folder=$2 how=$3
  shift 3
  (cd "$folder" && exec "$@" >"$work/out.log" 2>&1) &
  local pid=$!
  local window=
  for _ in $(seq 300); do
    window=$(xdotool search --name "^$name\$" 2>/dev/null | tail -1) || true
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { kill "$pid"; echo "no $name window" >&2; return 1; }
  sleep 2.5
  local start
  if [ "$how" = wm ]; then
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    start=$(now)
    xdotool key alt+F4
  else
    start=$(now)
    kill -TERM "$pid"
  fi
  local code=0
  wait "$pid" || code=$?
  local end
  end=$(now)
  [ "$code" = 0 ] || { echo "$name exited with $code after $how" >&2; return 1; }
  echo $(( (end - start) / 1000000 ))
}

results=$work/results
: > "$results"
for round in $(seq "$trials"); do
  echo "round $round of $trials ..." >&2
  for word in picture video; do
    for how in term wm; do
      rm -f "$work/$word/TAVUK.INI"
      echo "primer $word $how $(measure Tavukki "$work/$word" "$how" "$primer")" >> "$results"
      media=$work/picture/bmp/kissa.svg
      [ "$word" = video ] && media=$work/video/bmp/kala.avi
      echo "floor $word $how $(measure Floor "$work/$word" "$how" "$floor" "$media")" >> "$results"
    done
  done
done
cp "$results" "$build/bench/close-results.txt"

awk '
  { key = $1 " " $2 " " $3; n[key]++; v[key, n[key]] = $4 }
  function median(key,   i, j, t, m) {
    m = n[key]
    for (i = 1; i <= m; i++) s[i] = v[key, i]
    for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (s[j] < s[i]) { t = s[i]; s[i] = s[j]; s[j] = t }
    return m % 2 ? s[(m + 1) / 2] : (s[m / 2] + s[m / 2 + 1]) / 2
  }
  END {
    printf "%-22s %10s %10s %8s\n", "close to exit (median)", "primer ms", "floor ms", "ratio"
    split("term wm", hows, " ")
    for (h = 1; h <= 2; h++) {
      for (w = 1; w <= 2; w++) {
        word = w == 1 ? "picture" : "video"
        p = median("primer " word " " hows[h]); f = median("floor " word " " hows[h])
        printf "%-22s %10.0f %10.0f %8.2f\n", word " word, " (hows[h] == "wm" ? "wm close" : "SIGTERM"), p, f, (f > 0 ? p / f : 0)
        mp[word, h] = p; mf[word, h] = f
      }
      d = mp["video", h] - mp["picture", h]; df = mf["video", h] - mf["picture", h]
      printf "%-22s %10.0f %10.0f   target: primer within 150 ms: %s\n", "  video - picture", d, df, (d <= 150 && d >= -150) ? "met" : "NOT met"
    }
  }' "$results"
