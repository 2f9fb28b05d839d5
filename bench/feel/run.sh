#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavukki developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The feel benchmark: what a child feels of the primer, against bare Qt windows measured in
# the same run. Makes a lesson of its own, starts Xvfb with openbox and a PulseAudio daemon
# with one null sink (for this run only), runs the latency probe on the primer and on the
# floors, and prints a table of medians, 99th percentiles and ratios.
#
#   bash bench/feel/run.sh [TRIALS [MEMORY_KEYS]]      (defaults 30 and 1000)
#
# TAVUKKI_PRIMER names another primer binary to measure (an older build, say).
# TAVUKKI_BENCH_TINY makes the defaults 3 and 10, a run of half a minute that only shows
# that every part still works; its results are not kept.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${TAVUKKI_BUILD_DIR:-$repo/build}
if [ -n "${TAVUKKI_BENCH_TINY:-}" ] && [ "$TAVUKKI_BENCH_TINY" != 0 ]; then
  tiny=1
  trials=${1:-3}
  memoryKeys=${2:-10}
else
  tiny=
  trials=${1:-30}
  memoryKeys=${2:-1000}
fi

targets=(tavukki-words bench_probe bench_floor)
[ -n "${TAVUKKI_PRIMER:-}" ] || targets+=(tavukki)
# The benchmarks are built only when asked for.
cmake -S "$repo" -B "$build" -DTAVUKKI_BENCH=ON >/dev/null
cmake --build "$build" -j6 --target "${targets[@]}" >/dev/null
primer=${TAVUKKI_PRIMER:-$build/src/tavukki}
probe=$build/bench/bench_probe
floor=$build/bench/bench_floor

. "$repo/bench/session.sh"
makeBenchWork feel

# --- the lesson: one word per letter, each picture and video of one colour of its own ---
lesson=$work/lesson
mkdir -p "$lesson/bmp" "$lesson/wav"
pictureKeys="a e i o u y s t"
declare -A colour=([k]=8040FF [a]=FF2020 [e]=20A0FF [i]=FFB000 [o]=A020FF [u]=20FF60 [y]=FF60C0
                   [s]=60FFFF [t]=C0C020 [v]=00C8C8 [w]=C800C8)
declare -A word=([k]=kissa [a]=auto [e]=ete [i]=ilta [o]=omena [u]=uni [y]=yo [s]=sana [t]=talo
                 [v]=vene [w]=wc)
tone() { ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=$2:duration=$3:sample_rate=22050" \
           -ac 1 -c:a pcm_s16le "$1"; }
{
  echo "Kirjain,Nro,Sana,Kuva,Ääni"
  for key in k $pictureKeys v w; do
    letter=${key^^}
    picture=${word[$key]}
    if [ "$key" = v ] || [ "$key" = w ]; then
      picture=${word[$key]}.avi
      ffmpeg -hide_banner -loglevel error -y -f lavfi -i "color=c=0x${colour[$key]}:size=320x240:rate=25:duration=5" \
        -c:v mjpeg -q:v 3 -pix_fmt yuvj420p -an "$lesson/bmp/$picture"
    else
      convert -size 400x300 "xc:#${colour[$key]}" "BMP3:$lesson/bmp/$picture.bmp"
    fi
    tone "$lesson/wav/${word[$key]}.wav" 660 0.25
    echo "$letter,1,${word[$key]},$picture,${word[$key]}"
  done
} > "$work/words.csv"
"$build/tools/tavukki-words" import "$work/words.csv" "$lesson/tavuk.sqlite" >/dev/null
tone "$lesson/Kysymys.wav" 440 0.4
tone "$lesson/Hyva.wav" 880 0.3
convert -size 8x8 xc:white "BMP3:$lesson/tyhjabmp.bmp"

# The floors' table and the probe's plan of keys.
for key in k $pictureKeys v w; do
  picture=$lesson/bmp/${word[$key]}.bmp
  { [ "$key" = v ] || [ "$key" = w ]; } && picture=$lesson/bmp/${word[$key]}.avi
  echo "$key ${word[$key]} $picture $lesson/wav/${word[$key]}.wav"
done > "$work/floor.txt"
{
  for key in $pictureKeys; do printf '%s %s ' "$key" "${colour[$key]}"; done; echo
  for key in v w; do printf '%s %s ' "$key" "${colour[$key]}"; done; echo
} > "$work/plan.txt"

# --- the X display, its window manager, and the sound server ---
startBenchSession feel

# --- the runs ---
results=$work/results
: > "$results"
run() { sed "s/^/$1 /" >> "$results"; }
# The probe waits for the window manager before it starts anything. Start-ups take turns,
# so a busy spell of the machine falls on both programs alike.
echo "start-up: primer and bare window in turn ($((trials / 3)) starts each) ..." >&2
for _ in $(seq $((trials / 3))); do
  "$probe" start "$primer" "$lesson" "${colour[k]}" 1 | run primer
  "$probe" start "$floor" "$lesson" "${colour[k]}" 1 start "$work/floor.txt" | run floor
done
echo "keys: primer ($trials rounds, then $memoryKeys keys for memory) ..." >&2
"$probe" keys "$primer" "$lesson" "$work/plan.txt" "$trials" "$memoryKeys" | run primer
echo "keys: floor ..." >&2
"$probe" keys "$floor" "$lesson" "$work/plan.txt" "$trials" 0 keys "$work/floor.txt" | run floor

[ -n "$tiny" ] || cp "$results" "$build/bench/feel-results.txt"
awk -f "$repo/bench/feel/table.awk" "$results"
