#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavukki developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages the primer needs, in one of two sets:
#   bash scripts/install-deps.sh run    to build and run the primer, its word tool and its
#                                       lesson maker, and to make the sample lesson
#   bash scripts/install-deps.sh test   all that, and what the tests, the fuzz targets and
#                                       the benchmarks add
# It only adds packages: when apt would remove one to make room for them, it stops and
# says which, before anything is changed. It says how many packages it installs (with
# their dependencies) and, on a terminal, asks first. Safe to run again: what is there
# already is skipped.
set -euo pipefail
mode=${1:-run}

run=(
  # build
  build-essential cmake pkg-config
  qt6-base-dev qt6-multimedia-dev qt6-svg-dev libqt6svg6
  libsqlite3-dev libcdio-dev libcdio-paranoia-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  libsndfile1-dev
  # the lesson editor's spoken words: espeak-ng's library and its Finnish voice
  libespeak-ng-dev espeak-ng-data
  # the lesson editor's one-file lessons (zip)
  libarchive-dev
  # translations of the tools' messages (lupdate, lrelease, Qt6LinguistTools for CMake)
  qt6-l10n-tools qt6-tools-dev
  # cpack makes the .deb of the build (dpkg-shlibdeps reads the programs' libraries)
  dpkg-dev file
  # sound and video at run time
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  # Qt's own dialogs and buttons in Finnish
  qt6-translations-l10n
  # fonts: the window's, and the colour emoji the sample lesson's videos are drawn from
  fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra fonts-noto-color-emoji
  # the sample lesson's sounds and videos
  espeak-ng ffmpeg
  # the sample pictures (an npm package); see below for npm itself
  ca-certificates
)

test=(
  # the tests of the desktop entry and the metadata
  desktop-file-utils appstream
  # another program holding the word table's lock
  sqlite3
  # real-window tests: the X server, its window manager, keys and clicks, and xprop (the
  # tests read the screen and the damage reports through Xlib)
  xvfb openbox xdotool x11-utils libx11-dev libxtst-dev libxdamage-dev
  # the soak reads an error box's text through the clipboard; the screenshots and the feel
  # benchmark's pictures are made with ImageMagick
  xclip imagemagick
  # what a test's own sound server plays is recorded, and the server is driven (parec,
  # pactl); the server itself is chosen below
  pulseaudio-utils
  # fuzz targets
  clang libclang-rt-14-dev
  # the dynamic loader's symbols, so that the leak suppressions can name its frames
  libc6-dbg
)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

case $mode in
  run)
    packages=("${run[@]}")
    purpose="To build and run the primer"
    ;;
  test)
    packages=("${run[@]}" "${test[@]}")
    purpose="For the primer and its tests"
    # The tests start a sound server of their own. Where the desktop's is PipeWire,
    # PulseAudio would replace it (Debian's pipewire-audio conflicts with pulseaudio): the
    # tests then run PipeWire's own PulseAudio server instead.
    if installed pulseaudio; then
      :
    elif installed pipewire-pulse || installed pipewire-audio || grep -qsx pipewire /proc/[0-9]*/comm; then
      packages+=(pipewire pipewire-pulse wireplumber)
    else
      packages+=(pulseaudio)
    fi
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac

# npm fetches the sample lesson's artwork. A Node.js from another source brings its own
# npm, and Debian's npm package would clash with it.
if ! command -v npm >/dev/null 2>&1; then
  packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -gt 0 ] || exit 0

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
else
  SUDO=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
apt=(apt-get -o DPkg::Lock::Timeout=600 --no-install-recommends)
"${SUDO[@]}" apt-get update

# What apt would do, without doing it: what it would remove, and how much it would add.
plan=$(LANG=C "${apt[@]}" -s install "${missing[@]}" 2>&1) || {
  echo "$plan" >&2
  echo "apt-get cannot install the packages the primer needs (above); nothing was changed." >&2
  exit 1
}
removed=$(sed -n 's/^\(Remv\|Purg\) \([^ ]*\).*/\2/p' <<<"$plan")
if [ -n "$removed" ]; then
  echo "apt-get would remove these packages to install the primer's:" >&2
  sed 's/^/  /' <<<"$removed" >&2
  echo "So nothing was installed, and nothing removed." >&2
  exit 1
fi
count=$(sed -n 's/^[0-9]* upgraded, \([0-9]*\) newly installed.*/\1/p' <<<"$plan")
upgraded=$(sed -n 's/^\([0-9]*\) upgraded, .*/\1/p' <<<"$plan")
echo "$purpose, apt installs ${count:-some} packages: ${missing[*]}, and what they depend on."
[ "${upgraded:-0}" -eq 0 ] || echo "It upgrades $upgraded that are installed, to the versions those need."
echo "Nothing is removed."
if [ -t 0 ]; then
  read -r -p "Install them? [Y/n] " answer
  case $answer in
    "" | [YyJj]*) ;;
    *)
      echo "Nothing was installed." >&2
      exit 1
      ;;
  esac
fi
# --no-remove as well: should apt's plan change since the look above, it stops rather than
# remove anything.
"${SUDO[@]}" "${apt[@]}" install -y --no-remove "${missing[@]}"
