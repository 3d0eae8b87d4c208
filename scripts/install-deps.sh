#!/usr/bin/env bash
# Installs every Debian package that building, testing and benchmarking Orlanvey needs,
# and only what is missing: a second run only asks dpkg and returns in seconds.  Then
# fetches Debian's source of libdeflate, which the engine links built from source.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config ninja-build
  qt6-base-dev qt6-base-dev-tools libgl-dev libglx-dev libopengl-dev libvulkan-dev
  # the translations: lrelease compiles the catalogues at build time
  qt6-tools-dev qt6-l10n-tools
  libdeflate-dev zlib1g-dev libssl-dev
  # libdeflate is built from its Debian source package (unpacked by dpkg-dev, below), patched
  patch
  # tests; clang and its runtime libraries for the libFuzzer fuzz target
  libgtest-dev python3 7zip libarchive-tools util-linux dbus-daemon clang libclang-rt-14-dev
  # the window: a font with the metrics of Arial, and a display, a window
  # manager and a pointer to drive it for screenshots
  fonts-liberation xvfb xauth x11-apps x11-utils netpbm openbox xdotool
  # a dark desktop theme for the screenshot of the window under one
  qt6-gtk-platformtheme gnome-themes-extra
  # the Debian package and the desktop files, and their checkers
  dpkg-dev file binutils desktop-file-utils appstream lintian
  # benchmarks: the reference compressor, timing, the chart, and corpus sources
  libdeflate-tools time python3-matplotlib oxygen-icon-theme
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

here=$(dirname "$0")
if ! ls -d "$here"/../build-deps/libdeflate-*/lib/deflate_compress.c >/dev/null 2>&1; then
  bash "$here/add-debian-sources.sh"
  bash "$here/fetch-libdeflate.sh"
fi
