#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavukki developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the README's test command on a fresh Debian 12, in a chroot, as root:
#   bash scripts/check-fresh-root.sh ROOT [REVISION]
# ROOT is made once (debootstrap minbase, then git and FRESH_BASE_PACKAGES) and is never changed after that:
# each run works in an overlay on it, so every run starts from the same fresh system and
# installs its packages itself. The overlay's changes stay in ROOT.run/ until the next run
# (the build and its logs, to look at); downloaded .deb files are kept in ROOT.cache/.
# Nothing on this machine is installed or removed, apart from debootstrap when it is not
# there. Everything mounted is unmounted on the way out, even on failure.
#   FRESH_MIRROR   the Debian mirror for the new root (default: http://deb.debian.org/debian)
#   FRESH_COMMAND  what to run in the clone (default: bash scripts/test.sh)
#   FRESH_BASE_PACKAGES  more packages for a new ROOT, with git (say, pipewire-audio: a
#                  desktop's sound server, which the project's scripts must leave in place)
set -euo pipefail
[ "$(id -u)" -eq 0 ] || { echo "run as root (debootstrap, mount, chroot)" >&2; exit 1; }
[ $# -ge 1 ] || { echo "usage: $0 ROOT [REVISION]" >&2; exit 2; }
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
root=$(realpath -m "$1")
rev=$(git -C "$repo" rev-parse --verify "${2:-HEAD}^{commit}")
mirror=${FRESH_MIRROR:-http://deb.debian.org/debian}
command=${FRESH_COMMAND:-bash scripts/test.sh}
run=$root.run
merged=$run/merged

mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" || umount -l "${mounted[i]}" || echo "could not unmount ${mounted[i]}" >&2
  done
  mounted=()
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
mountAt() { # mount ARGS... TARGET; TARGET last
  mount "$@"
  mounted+=("${!#}")
}
inRoot() { # the base root, with /proc and /dev for apt's scripts
  env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
    chroot "$1" "${@:2}"
}

if [ ! -x "$root/usr/bin/git" ]; then
  if ! command -v debootstrap >/dev/null; then
    apt-get install -y --no-install-recommends --no-remove debootstrap
  fi
  [ -f "$root/etc/debian_version" ] || debootstrap --variant=minbase bookworm "$root" "$mirror"
  # This machine's way to the registries: its Debian sources, apt proxy settings, certificate
  # authorities and npm settings.
  for f in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list; do
    if grep -Eqs '^(URIs:|deb) +[a-z]+://[^ ]*debian' "$f"; then
      [ -f /etc/apt/sources.list ] || rm -f "$root/etc/apt/sources.list"
      cp "$f" "$root$f"
    fi
  done
  for f in /etc/apt/apt.conf.d/*; do
    grep -qs 'Acquire::' "$f" && cp "$f" "$root/etc/apt/apt.conf.d/"
  done
  mkdir -p "$root/etc/ssl" "$root/usr/local/share" "$root/usr/etc"
  cp -a /etc/ssl/certs "$root/etc/ssl/"
  [ -d /usr/local/share/ca-certificates ] && cp -a /usr/local/share/ca-certificates "$root/usr/local/share/"
  cp -a /etc/ca-certificates* "$root/etc/" 2>/dev/null || true
  for f in /root/.npmrc /etc/npmrc /usr/etc/npmrc; do
    [ -f "$f" ] && cp -a "$f" "$root$f"
  done
  mountAt -t proc proc "$root/proc"
  mountAt --bind /dev "$root/dev"
  inRoot "$root" apt-get update
  # shellcheck disable=SC2086 # a list of package names
  inRoot "$root" apt-get install -y --no-install-recommends --no-remove git ${FRESH_BASE_PACKAGES:-}
  inRoot "$root" apt-get clean
  cleanup
fi

# A fresh overlay on the root for this run; never removed while anything is mounted in it.
if grep -q " $run/" /proc/mounts; then
  echo "$run still has file systems mounted (an earlier run was killed): unmount them first" >&2
  exit 1
fi
rm -rf --one-file-system "$run"
mkdir -p "$run/upper" "$run/work" "$merged" "$root.cache/partial"
mountAt -t overlay overlay -o "lowerdir=$root,upperdir=$run/upper,workdir=$run/work" "$merged"
mountAt -t proc proc "$merged/proc"
mountAt -t sysfs sysfs "$merged/sys"
mountAt --bind /dev "$merged/dev"
mountAt --bind /dev/pts "$merged/dev/pts"
mountAt -t tmpfs tmpfs "$merged/dev/shm"
mountAt -t tmpfs tmpfs "$merged/tmp"
mountAt --bind "$root.cache" "$merged/var/cache/apt/archives"

git clone --quiet --no-checkout "$repo" "$merged/src/tavukki"
git -C "$merged/src/tavukki" checkout --quiet --detach "$rev"
echo "== $rev in a fresh Debian 12 ($root), $(nproc) cores: $command"
start=$(date +%s)
status=0
inRoot "$merged" /bin/bash -c "cd /src/tavukki && $command" || status=$?
took=$(($(date +%s) - start))
echo "== '$command' ended with $status after $((took / 60)) min $((took % 60)) s"
exit $status
