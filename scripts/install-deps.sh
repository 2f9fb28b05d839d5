#!/usr/bin/env bash
# Installs every Debian 12 package the primer needs to build, run, make its sample
# lesson and run its tests. Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # build
  build-essential cmake pkg-config
  qt6-base-dev qt6-multimedia-dev qt6-svg-dev libqt6svg6
  libsqlite3-dev libcdio-dev libcdio-paranoia-dev
  # translations of the tools' messages (lupdate, lrelease, Qt6LinguistTools for CMake)
  qt6-l10n-tools qt6-tools-dev
  # the installed desktop entry and metadata are checked, and the .deb is built
  desktop-file-utils appstream dpkg-dev file
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  libsndfile1-dev
  # sound and video at run time
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  # Qt's own dialogs and buttons in Finnish
  qt6-translations-l10n
  # fonts
  fonts-liberation2 fonts-noto-color-emoji fonts-dejavu-core fonts-dejavu-extra
  # sample lesson
  espeak-ng ffmpeg sqlite3
  # the sample pictures (an npm package); see below for npm itself
  ca-certificates
  # real-window tests: the X server, its window manager, keys and clicks, and xprop (the
  # tests read the screen and the damage reports through Xlib, libxdamage-dev below)
  xvfb openbox xdotool x11-utils
  # the soak reads an error box's text through the clipboard; the screenshots and the feel
  # benchmark's pictures are made with ImageMagick
  xclip imagemagick
  # the benchmark of the real window: its X probe, and sound caught on a null sink
  libx11-dev libxtst-dev libxdamage-dev pulseaudio pulseaudio-utils
  # fuzz targets
  clang libclang-rt-14-dev
  # the dynamic loader's symbols, so that the leak suppressions can name its frames
  libc6-dbg
)

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
else
  SUDO=(sudo)
fi

# npm fetches the sample lesson's artwork. A Node.js from another source brings its own
# npm, and Debian's npm package would clash with it.
if ! command -v npm >/dev/null 2>&1; then
  packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get update
  # --no-remove: this only adds packages; apt-get stops rather than remove one to make room.
  "${SUDO[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends --no-remove "${missing[@]}"
fi
