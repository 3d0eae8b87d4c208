#!/usr/bin/env bash
# `make test-windows`: cross-builds the engine (zip32.dll), the file-system
# and archiving libraries, orlanvey-cli.exe and their tests for 64-bit Windows
# with MinGW-w64, and runs the tests under Wine.  Everything goes to
# build-windows/: Debian's sources of libdeflate and minizip (sources/), their
# Windows builds with GoogleTest (deps/), a Wine prefix of its own
# (wine-prefix/) and the build tree (tree/).  A second run only rebuilds what
# changed.  The desktop program is not built: Debian has no Qt for MinGW.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-windows
jobs=${JOBS:-$(nproc)}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi

bash scripts/install-windows-deps.sh

# The libraries Debian builds for Linux only, from Debian's own sources.
source_dir() { find "$out/sources" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | sort | tail -n 1; }
if [ ! -f "$out/deps/lib/libdeflate.a" ] || [ ! -f "$out/deps/lib/libminizip.a" ] || [ ! -f "$out/deps/lib/libgtest.a" ]; then
  mkdir -p "$out/sources"
  if [ -z "$(source_dir libdeflate)" ] || [ -z "$(source_dir minizip)" ]; then
    echo "Fetching the Debian sources of libdeflate and minizip"
    (cd "$out/sources" && apt-get source -q libdeflate minizip)
  fi
  echo "Building libdeflate, minizip and GoogleTest for Windows"
  cmake -S scripts/windows/deps -B "$out/deps-build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$out/deps" \
    -DLIBDEFLATE_SOURCE="$(source_dir libdeflate)" -DMINIZIP_SOURCE="$(source_dir minizip)" >/dev/null
  cmake --build "$out/deps-build" -j "$jobs"
  cmake --install "$out/deps-build" >/dev/null
fi

# Wine's first start lays out its prefix; doing it here keeps that out of the
# first test's time.
export WINEPREFIX=$out/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Creating the Wine prefix $WINEPREFIX"
  "$wine" wineboot -i >/dev/null 2>&1 || true
fi

if [ ! -f "$out/tree/CMakeCache.txt" ]; then
  cmake -S . -B "$out/tree" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_PREFIX_PATH="$out/deps" -DORLANVEY_GUI=OFF -DORLANVEY_WINEPREFIX="$WINEPREFIX"
fi
cmake --build "$out/tree" -j "$jobs"

# The large Zip64 tests write and read more than 4 GiB; they run on Linux.
cd "$out/tree"
ctest --output-on-failure -j "$jobs" -LE large
