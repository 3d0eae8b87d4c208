#!/usr/bin/env bash
# `make test-windows`: cross-builds Orlanvey for 64-bit Windows with MinGW-w64
# (the engine zip32.dll, the libraries, orlanvey-cli.exe, the window
# orlanvey.exe and their tests) and runs the tests under Wine.
#
# With ORLANVEY_WINDOWS_GUI=1 the window is built and tested too: it links a
# static Qt built from Debian's qt6-base source by scripts/windows/build-qt.sh,
# kept in a cache folder outside the clone (${XDG_CACHE_HOME:-~/.cache}/orlanvey/),
# so only the first run on a machine builds it (about 35 minutes of two
# cores).  A Qt build that fails leaves the window out, with a message saying
# so.
#
# Everything else goes to build-windows/: Debian's source of libdeflate
# (sources/), its Windows build with GoogleTest (deps/), a Wine prefix of its
# own (wine-prefix/) and the build tree (tree/).  A second run only rebuilds
# what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-windows
jobs=${JOBS:-$(nproc)}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi

bash scripts/install-windows-deps.sh

# libdeflate, which Debian builds for Linux only, from Debian's own source.
source_dir() { find "$out/sources" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | sort | tail -n 1; }
if [ ! -f "$out/deps/lib/libdeflate.a" ] || [ ! -f "$out/deps/lib/libgtest.a" ]; then
  mkdir -p "$out/sources"
  if [ -z "$(source_dir libdeflate)" ]; then
    echo "Fetching the Debian source of libdeflate"
    (cd "$out/sources" && apt-get source -q libdeflate)
  fi
  echo "Building libdeflate and GoogleTest for Windows"
  cmake -S scripts/windows/deps -B "$out/deps-build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$out/deps" \
    -DLIBDEFLATE_SOURCE="$(source_dir libdeflate)" >/dev/null
  cmake --build "$out/deps-build" -j "$jobs"
  cmake --install "$out/deps-build" >/dev/null
fi

# The static Qt for the window (built once per machine, then found at once).
gui=OFF
prefix_path=$out/deps
if [ "${ORLANVEY_WINDOWS_GUI:-0}" = 1 ]; then
  if qt=$(JOBS=$jobs bash scripts/windows/build-qt.sh); then
    gui=ON
    prefix_path="$out/deps;$qt"
  else
    echo "The Qt for Windows could not be built: the window and its tests are left out of this run" >&2
  fi
fi

# Wine's first start lays out its prefix; doing it here keeps that out of the
# first test's time.
export WINEPREFIX=$out/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Creating the Wine prefix $WINEPREFIX"
  "$wine" wineboot -i >/dev/null 2>&1 || true
fi

cmake -S . -B "$out/tree" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_PREFIX_PATH="$prefix_path" -DQT_HOST_PATH=/usr -DORLANVEY_GUI=$gui \
  -DORLANVEY_WINEPREFIX="$WINEPREFIX" >/dev/null
cmake --build "$out/tree" -j "$jobs"

if [ -n "${ORLANVEY_WINDOWS_BUILD_ONLY:-}" ]; then exit 0; fi

# The large Zip64 tests write and read more than 4 GiB; they run on Linux.
cd "$out/tree"
ctest --output-on-failure -j "$jobs" -LE large
