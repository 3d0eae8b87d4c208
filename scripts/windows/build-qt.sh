#!/usr/bin/env bash
# Builds the static Qt for 64-bit Windows that the desktop program and its
# tests link: Debian's own qt6-base source (the version of the installed host
# Qt, whose moc, rcc and uic the cross build uses), cross-compiled with
# MinGW-w64, with only Core, Gui, Widgets and Test, the Windows platform plugin
# and style, and the offscreen platform plugin the tests run on.
#
# The result goes to a cache folder outside the clone, named after everything
# that decides its content: the Qt source version, this script, its patches
# and the toolchain file, and the MinGW compiler and runtime versions.  An
# interrupted build resumes where it stopped.  A second run, from any clone,
# finds it and costs nothing.  The only line on standard output is the
# installed prefix; progress goes to standard error.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
jobs=${JOBS:-$(nproc)}
toolchain=$root/cmake/mingw-w64-x86_64.cmake

qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
mingw_version=$(x86_64-w64-mingw32-g++-posix -dumpfullversion)-$(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev)
shopt -s nullglob
patches=("$here"/qt-patches/*.patch)
recipe=$(cat "$here/build-qt.sh" "${patches[@]}" "$toolchain" | sha256sum | cut -c1-12)
key=$(printf '%s\n' "$qt_version" "$mingw_version" "$recipe" | sha256sum | cut -c1-16)

cache=${XDG_CACHE_HOME:-$HOME/.cache}/orlanvey
prefix=$cache/windows-qt-$key
if [ "${1:-}" = --prefix ]; then
  echo "$prefix"
  exit 0
fi
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

work=$cache/windows-qt-$key.build
mkdir -p "$work"
echo "Building Qt $qt_version for Windows (MinGW $mingw_version) into $prefix" >&2

# The build keeps the path of its toolchain file: a copy of its own, so that
# the clone it came from may go.
cmp -s "$toolchain" "$work/toolchain.cmake" || cp "$toolchain" "$work/toolchain.cmake"

# Debian's source, with Debian's patches applied, then ours.
if [ ! -f "$work/source/.patched" ]; then
  rm -rf "$work/source" "$work/download"
  mkdir -p "$work/download"
  (cd "$work/download" && apt-get source -q --download-only "qt6-base=$qt_version" >&2)
  dpkg-source -x "$work"/download/qt6-base_*.dsc "$work/source" >&2
  for p in "${patches[@]}"; do
    patch -d "$work/source" -p1 --forward <"$p" >&2
  done
  touch "$work/source/.patched"
fi

# The host Qt's CMake packages (moc, rcc, uic and the build's own helpers).
host_cmake=$(dirname "$(dirname "$(dpkg -L qt6-base-dev | grep -m1 '/cmake/Qt6/Qt6Config.cmake$')")")

generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
launcher=()
if command -v ccache >/dev/null 2>&1; then
  # The folder's name changes with the key; relative paths let a rebuild
  # after a change to this script reuse what did not change.
  export CCACHE_BASEDIR=$work CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# Off: every module the program does not link, OpenGL and Vulkan (the window
# paints with the raster engine), Direct2D, and the tablet support (Debian's
# source lacks the Wintab header it needs).  The third-party libraries are
# Qt's bundled copies, built into the static libraries, so nothing beyond the
# MinGW runtime has to be found when the program links.
cmake -S "$work/source" -B "$work/build" "${generator[@]}" "${launcher[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" \
  -DBUILD_SHARED_LIBS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF \
  -DFEATURE_concurrent=OFF -DFEATURE_printsupport=OFF \
  -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF -DFEATURE_direct2d=OFF \
  -DFEATURE_zstd=OFF -DFEATURE_tabletevent=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF \
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_png=OFF -DFEATURE_system_doubleconversion=OFF \
  -DFEATURE_system_md4c=OFF \
  >&2
cmake --build "$work/build" -j "$jobs" >&2
cmake --install "$work/build" >&2
touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
