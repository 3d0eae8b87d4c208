#!/usr/bin/env bash
# Builds the Debian package orlanvey_<version>_<arch>.deb: an optimised tree
# built with Debian's hardening flags (dpkg-buildflags), installed by CPack,
# dependencies from dpkg-shlibdeps.
#
#   scripts/package.sh [BUILD_DIR [OUTPUT_DIR]]
#
# BUILD_DIR defaults to build-package/, OUTPUT_DIR to the top folder of the
# checkout; the path of the package is printed on the last line.
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build-package}
out=${2:-$src}
jobs=${JOBS:-$(nproc)}

# Every hardening feature Debian offers, bindnow included.  CMake reads
# CFLAGS, CXXFLAGS and LDFLAGS when it first configures a tree; the
# preprocessor flags (_FORTIFY_SOURCE) go with the compiler flags.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS)
export CFLAGS="$(dpkg-buildflags --get CFLAGS) $CPPFLAGS"
export CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $CPPFLAGS"
export LDFLAGS=$(dpkg-buildflags --get LDFLAGS)

generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$src" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DORLANVEY_TESTS=OFF
fi
cmake --build "$build" -j "$jobs"
(cd "$build" && cpack -G DEB)

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=orlanvey_${version}_$(dpkg --print-architecture).deb
mkdir -p "$out"
if [ "$(cd "$out" && pwd)" != "$(cd "$build" && pwd)" ]; then cp "$build/$deb" "$out/$deb"; fi
echo "$out/$deb"
