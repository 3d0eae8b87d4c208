#!/usr/bin/env bash
# Runs the program under Xvfb with the openbox window manager (so message
# boxes are painted and placed over the window as on a desktop) and saves:
#   OUT_DIR/main-window.png      the window after start-up, four folders listed
#   OUT_DIR/run-in-progress.png  the same window during the run
#   OUT_DIR/closing-message.png  the window with the message that ends the run
#   OUT_DIR/closing-details.png  the same with its Details… open
#   OUT_DIR/stop-account.png     the account a second run gives when stopped
#   OUT_DIR/main-window-de.png   the window in German
#   OUT_DIR/main-window-dark.png the window under a dark desktop theme
#   scripts/screenshot.sh [OUT_DIR] [APP_FOLDER]
#
# The pictures should show what a user sees, so the program runs in a mount
# namespace of its own where /home/user holds Pictures, Documents, Projects
# and Music (bound read-only from folders Debian installs, chosen because
# every link in them still leads somewhere once they are bound elsewhere) and an Archives
# folder (bound from a temporary folder, removed afterwards).  Where mount
# namespaces are not allowed, the same folders live in a temporary folder.
set -euo pipefail
out=$(realpath -m "${1:-docs}")
app=$(realpath "${2:-build/bin}")
mkdir -p "$out"

if [ -z "${ORLANVEY_SHOT_INSIDE:-}" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  export ORLANVEY_SHOT_WORK=$work ORLANVEY_SHOT_INSIDE=1
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then as_root=(--map-root-user); fi
  if unshare --mount "${as_root[@]}" true 2>/dev/null; then
    unshare --mount "${as_root[@]}" bash "$0" "$out" "$app"
  else
    echo "screenshot: no mount namespace here; the pictures show temporary paths" >&2
    ORLANVEY_SHOT_HOME=$work/home/user bash "$0" "$out" "$app"
  fi
  exit
fi

# --- inside: lay out the home folder ------------------------------------------
work=$ORLANVEY_SHOT_WORK
home=${ORLANVEY_SHOT_HOME:-/home/user}
declare -A sources=(
  [Pictures]=/usr/share/icons
  [Documents]=/usr/share/man
  [Projects]=/usr/share/vim
  [Music]=/usr/share/locale
)
mkdir -p "$work/Archives" "$work/config/Kestrune" "$work/runtime"
chmod 700 "$work/runtime"
if [ -z "${ORLANVEY_SHOT_HOME:-}" ]; then
  mount -t tmpfs -o mode=755 tmpfs /home
  mkdir -p "$home/Archives"
  mount --bind "$work/Archives" "$home/Archives"
  for name in "${!sources[@]}"; do
    mkdir -p "$home/$name"
    mount --bind -o ro "${sources[$name]}" "$home/$name"
  done
else
  mkdir -p "$home"
  ln -s "$work/Archives" "$home/Archives"
  for name in "${!sources[@]}"; do ln -s "${sources[$name]}" "$home/$name"; done
fi
# A settings store as a returning user has it: the output folder chosen, the
# start-up notice turned off.
cat >"$work/config/Kestrune/Kestrune.conf" <<CONF
[Orlanvey]
Output%20Folder=$home/Archives/
ShowAgain=1
CONF

# --- a display and a window manager -------------------------------------------
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
program=
trap 'kill $program $openbox $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox --sm-disable >/dev/null 2>&1 &
openbox=$!
sleep 1

# start [VARIABLE=VALUE]...: the program on the four folders.
start() {
  env HOME="$home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" "$@" \
    "$app/orlanvey" "$home/Music" "$home/Pictures" "$home/Documents" "$home/Projects" &
  program=$!
}
start

source "$(dirname "${BASH_SOURCE[0]}")/x-windows.sh"
# Saves the screen's rectangle that holds every given window (bottom one
# first).  Under Xvfb a capture of the screen shows a dialog's area black
# although the dialog's own window holds its picture, so each window's own
# picture is laid over the screen's, where it sits.
save_windows() {
  local file=$1 left=100000 top=100000 right=0 bottom=0 x y w h
  shift
  xwd -root -silent | xwdtopnm 2>/dev/null >"$work/screen.ppm"
  for id in "$@"; do
    read -r x y w h < <(frame_of "$id")
    ((x < left)) && left=$x
    ((y < top)) && top=$y
    ((x + w > right)) && right=$((x + w))
    ((y + h > bottom)) && bottom=$((y + h))
    read -r x y < <(origin_of "$id")
    xwd -id "$id" -silent | xwdtopnm 2>/dev/null >"$work/window.ppm"
    pnmpaste "$work/window.ppm" "$x" "$y" "$work/screen.ppm" >"$work/pasted.ppm"
    mv "$work/pasted.ppm" "$work/screen.ppm"
  done
  pnmcut -left "$left" -top "$top" -width $((right - left)) -height $((bottom - top)) "$work/screen.ppm" |
    pnmtopng >"$file"
  echo "saved $file"
}
# wait_for_windows COUNT [SECONDS]: a whole run may take minutes on a slow
# machine or a sanitized build.
wait_for_windows() {
  for _ in $(seq 1 $((${2:-30} * 10))); do
    [ "$(windows | wc -l)" -ge "$1" ] && return 0
    sleep 0.1
  done
  echo "screenshot: expected $1 window(s) titled Orlanvey" >&2
  return 1
}

wait_for_windows 1
main=$(windows | head -n 1)
sleep 1
save_windows "$out/main-window.png" "$main"

# "Start Zipping" spans the window 8 to 528 pixels across, 267 to 294 down.
xdotool mousemove --window "$main" 268 280 click 1
# Music, the largest folder, takes some seconds: by now the bar has moved
# and says how long it still needs.
sleep 2.3
save_windows "$out/run-in-progress.png" "$main"

wait_for_windows 2 600
sleep 1
# The main window first, the message over it.
save_windows "$out/closing-message.png" "$main" $(windows | grep -vx "$main")

# Details… (Alt+D) opens over the message.
message=$(windows | grep -vx "$main" | head -n 1)
xdotool windowactivate --sync "$message" key alt+d
details=
for _ in $(seq 1 300); do
  details=$(xdotool search --onlyvisible --name 'Details$' 2>/dev/null | head -n 1 || true)
  [ -n "$details" ] && break
  sleep 0.1
done
sleep 1
save_windows "$out/closing-details.png" "$main" "$message" "$details"
xdotool windowactivate --sync "$details" key Escape
xdotool windowactivate --sync "$message" key Return
for _ in $(seq 1 300); do [ "$(windows | wc -l)" -eq 1 ] && break; sleep 0.1; done

# A second run, stopped while Music is zipped: the account of what was done.
xdotool mousemove --window "$main" 268 280 click 1
sleep 1.5
xdotool mousemove --window "$main" 268 280 click 1
wait_for_windows 2 120
sleep 1
save_windows "$out/stop-account.png" "$main" $(windows | grep -vx "$main")
kill "$program"
wait "$program" 2>/dev/null || true

# shot NAME [VARIABLE=VALUE]...: the window just after start-up.
shot() {
  local file=$1
  shift
  start "$@"
  wait_for_windows 1
  sleep 1.5
  save_windows "$out/$file" "$(windows | head -n 1)"
  kill "$program"
  wait "$program" 2>/dev/null || true
  for _ in $(seq 1 100); do [ "$(windows | wc -l)" -eq 0 ] && break; sleep 0.1; done
}
shot main-window-de.png LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 LANGUAGE=de
# GTK's dark Adwaita through Qt's GTK platform theme, as on a dark GNOME desktop.
shot main-window-dark.png QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark
