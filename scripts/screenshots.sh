#!/usr/bin/env bash
# Takes the README's screenshots of browse mode and quiz mode: the built primer on a copy
# of the build's sample lesson, in Xvfb with openbox, driven with xdotool and shot with
# ImageMagick. Usage: scripts/screenshots.sh [OUTDIR [WIDTHxHEIGHT [README_WIDTH]]]
# (default docs/, 1280x800, 800); each shot is saved at full size as *-full.png in the
# build folder's screenshots/ and scaled to README_WIDTH pixels wide into OUTDIR.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TAVUKKI_BUILD_DIR:-$repo/build}
out=${1:-$repo/docs}
size=${2:-1280x800}
width=${3:-800}
full=$build/screenshots
mkdir -p "$out" "$full"

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

exec 3<> "$work/display"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -1 "$work/display")
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

# Starts the primer on a fresh copy of the lesson with the settings given, then runs the
# keys and takes the shot NAME.
shoot() {
  local name=$1 settings=$2
  shift 2
  local lesson=$work/$name
  cp -R "$build/lesson" "$lesson"
  printf '%b' "$settings" > "$lesson/TAVUK.INI"
  (cd "$lesson" && exec "$build/src/tavukki" >/dev/null 2>&1) &
  local pid=$!
  local window=
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Win Tavukki$' 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.1
  done
  sleep 1.5
  xdotool windowactivate --sync "$window"
  for key in "$@"; do
    xdotool key "$key"
    sleep 5
  done
  import -window root "$full/$name-full.png"
  convert "$full/$name-full.png" -resize "${width}x" -strip -define png:compression-level=9 "$out/$name.png"
  xdotool key alt+F4
  wait "$pid" || true
}

# The mode key is "Välilyönti arpoo", with the ä and ö in Windows-1252.
shoot browse '[Options]\r\nV\xe4lily\xf6nti arpoo=0\r\n' h o
# Quiz mode as a teacher sets it up: the letters and the word list hidden until the answer.
shoot quiz '[Options]\r\nV\xe4lily\xf6nti arpoo=1\r\n[Options 2]\r\nIso kirjain=0\r\nPieni kirjain=0\r\nTietokanta=0\r\n' space
ls -la "$out"/browse.png "$out"/quiz.png
