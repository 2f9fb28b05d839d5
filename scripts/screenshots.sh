#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavukki developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the README's screenshots of browse mode and quiz mode, and of the lesson editor: the
# built programs on a copy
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

# Starts the primer on a fresh copy of the lesson, its settings edited by the sed script
# given (none when empty), then runs the keys and takes the shot NAME.
shoot() {
  local name=$1 settings=$2
  shift 2
  local lesson=$work/$name
  cp -R "$build/lesson" "$lesson"
  [ -z "$settings" ] || LC_ALL=C sed -i "$settings" "$lesson/TAVUK.INI"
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

# The sample lesson's own settings: browse mode, and for the quiz shot the same file with
# quiz mode on, whose set keeps the letters, the word and the word list hidden until the
# answer. The mode key is "Välilyönti arpoo", with the ä and ö in Windows-1252.
shoot browse '' h o
shoot quiz 's/^V\xe4lily\xf6nti arpoo=0\r$/V\xe4lily\xf6nti arpoo=1\r/' space

# The lesson editor on another copy, in English as the README is, its own settings kept
# apart from the user's; the first word is the current one.
editor_shot() {
  local lesson=$work/editor-lesson
  cp -R "$build/lesson" "$lesson"
  chmod -R u+w "$lesson"
  (export LANG=C.UTF-8 LC_ALL=C.UTF-8 LANGUAGE= XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
   exec "$build/editor/app/tavukki-editor" "$lesson" >/dev/null 2>&1) &
  local pid=$!
  local window=
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name 'Tavukki lesson editor$' 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.1
  done
  xdotool windowactivate --sync "$window"
  # Down to a word with a picture and a sound, for the thumbnails to be decoded.
  xdotool key Down Down
  sleep 3
  import -window root "$full/editor-full.png"
  convert "$full/editor-full.png" -resize "${width}x" -strip -define png:compression-level=9 "$out/editor.png"
  xdotool key ctrl+q
  wait "$pid" || true
}
editor_shot
ls -la "$out"/browse.png "$out"/quiz.png "$out"/editor.png
