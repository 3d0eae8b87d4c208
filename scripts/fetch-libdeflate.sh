#!/usr/bin/env bash
# Fetches Debian's source package of libdeflate into build-deps/ (once), from
# the same mirror as the installed packages; cmake/libdeflate.cmake builds the
# engine's libdeflate from it with the project's patches.  Needs the mirror's
# source lines (scripts/add-debian-sources.sh adds them) and dpkg-dev.
set -euo pipefail
cd "$(dirname "$0")/.."
dest=build-deps
if ls -d "$dest"/libdeflate-*/lib/deflate_compress.c >/dev/null 2>&1; then exit 0; fi
mkdir -p "$dest"
echo "Fetching Debian's source of libdeflate into $dest/"
# The version of the installed library, so the static build is the same code.
version=$(dpkg-query -W -f='${Version}' libdeflate-dev 2>/dev/null || true)
cd "$dest"
if [ -n "$version" ] && apt-get source -q "libdeflate=$version" >/dev/null 2>&1; then exit 0; fi
apt-get source -q libdeflate >/dev/null
