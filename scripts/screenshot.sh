#!/usr/bin/env bash
# Starts the program under Xvfb with a fresh settings store, lets the
# start-up notice pass, and saves a picture of the main window.
#   scripts/screenshot.sh OUT.png [APP_FOLDER]
set -euo pipefail
out=${1:-docs/main-window.png}
app=${2:-build/bin}
mkdir -p "$(dirname "$out")"
settings=$(mktemp -d)
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb $program 2>/dev/null || true; rm -rf "$settings"' EXIT
sleep 1
XDG_RUNTIME_DIR="$settings" HOME="$settings" XDG_CONFIG_HOME="$settings" DISPLAY="$display" "$app/orlanvey" &
program=$!
# The notice stays four seconds; the window appears after it.
for _ in $(seq 1 40); do
  sleep 0.5
  # The main window is the one 536 pixels wide; it is mapped once the notice is gone.
  info=$(xwininfo -display "$display" -name Orlanvey 2>/dev/null || true)
  if grep -q 'Width: 536' <<<"$info" && grep -q 'IsViewable' <<<"$info"; then
    break
  fi
done
sleep 0.5
xwd -display "$display" -name Orlanvey -silent | xwdtopnm 2>/dev/null | pnmtopng > "$out"
echo "saved $out"
