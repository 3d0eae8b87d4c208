#!/usr/bin/env bash
# Installs what cross-building Orlanvey for Windows and running its tests under
# Wine needs, and only what is missing: the MinGW-w64 compiler (posix threads,
# for std::thread), zlib built for MinGW, and Wine.  It also makes sure apt
# knows the source packages of the configured Debian mirror, because libdeflate
# (and Qt, for the window) are built for Windows from Debian's own sources.
# Plain `make test` never needs any of this.
set -euo pipefail

packages=(g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev wine64 dpkg-dev)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -q
  echo "Installing: ${missing[*]}"
  $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
fi

# libdeflate (and Qt, for the window) are built for Windows from Debian's own
# sources, so apt must know the mirror's source packages.
bash "$(dirname "$0")/add-debian-sources.sh"
