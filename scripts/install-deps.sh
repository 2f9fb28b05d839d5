#!/usr/bin/env bash
# Installs every Debian 12 package the primer needs to build, run, make its sample
# lesson and run its tests. Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # build
  build-essential cmake pkg-config
  qt6-base-dev qt6-multimedia-dev qt6-svg-dev libqt6svg6
  libsqlite3-dev libcdio-dev libcdio-paranoia-dev
  # sound and video at run time
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  # fonts
  fonts-liberation2 fonts-noto-color-emoji fonts-dejavu-core
  # sample lesson
  espeak-ng ffmpeg sqlite3
  # real-window tests and screenshots
  xvfb openbox xdotool xclip imagemagick x11-utils libx11-dev libxtst-dev
  # fuzz targets
  clang libclang-rt-14-dev
)

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
else
  SUDO=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get update
  "${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
