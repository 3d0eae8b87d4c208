#!/usr/bin/env bash
# Starts the desktop program from the optimised build, or explains why not.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat <<MSG
There is no display here, so the window cannot open.
- Without a display, use the headless program, for example:
    build/bin/orlanvey-cli -o /tmp/zips --samples
- To see the window anyway: make screenshot (runs it under Xvfb and saves a picture).
MSG
  exit 0
fi
exec build/bin/orlanvey
