#!/usr/bin/env bash
# `make screenshot-windows`: runs orlanvey.exe under Wine on Xvfb with the
# openbox window manager and saves
#   OUT_DIR/windows-main-window.png      the window after start-up, four folders listed
#   OUT_DIR/windows-run-in-progress.png  the same window during the run
#   OUT_DIR/windows-closing-message.png  the window with the message that ends the run
#   scripts/screenshot-windows.sh [OUT_DIR]
#
# The program is the one `make test-windows` builds (built here when
# missing, without running the tests).  It runs in a Wine prefix of its own
# (build-windows/screenshot-prefix) where C:\Users\Public holds Pictures,
# Documents, Projects and Music (copies of folders Debian installs, and some
# large files so that the run takes a few seconds) and an empty Archives
# folder.  The window asks for Arial and Qt for the system's dialog faces
# (Tahoma, MS Shell Dlg, Segoe UI); Wine has none of them, so the prefix maps
# them to Liberation Sans, Arial's metric twin, instead of Wine's serif
# fallback that widens the captions beyond their buttons.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$(realpath -m "${1:-docs}")
mkdir -p "$out"
app=$root/build-windows/tree/bin
if [ ! -f "$app/orlanvey.exe" ]; then
  ORLANVEY_WINDOWS_GUI=1 ORLANVEY_WINDOWS_BUILD_ONLY=1 bash scripts/test-windows.sh
fi
[ -f "$app/orlanvey.exe" ] || { echo "screenshot-windows: orlanvey.exe was not built" >&2; exit 1; }

work=$(mktemp -d)
export WINEPREFIX=$root/build-windows/screenshot-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)

# --- a display and a window manager (Wine's first start needs the display) ---
display=:$((80 + RANDOM % 9))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
program=
openbox=
cleanup() {
  kill $program $openbox $xvfb 2>/dev/null || true
  "$wine"server -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox --sm-disable >/dev/null 2>&1 &
openbox=$!

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Creating the Wine prefix $WINEPREFIX"
  "$wine" wineboot -i >/dev/null 2>&1 || true
fi
reg() { "$wine" reg add "$@" /f >/dev/null 2>&1; }
for face in "Arial" "Tahoma" "MS Shell Dlg" "MS Shell Dlg 2" "Segoe UI" "Microsoft Sans Serif" "MS Sans Serif"; do
  reg 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' /v "$face" /t REG_SZ /d "Liberation Sans"
  reg 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ /d "Liberation Sans"
done

# --- the user's folders ---------------------------------------------------------
public=$WINEPREFIX/drive_c/users/Public
rm -rf "$public/Pictures" "$public/Documents" "$public/Projects" "$public/Music" "$public/Archives"
mkdir -p "$public/Archives" "$public/Music"
cp -r /usr/share/icons/hicolor "$public/Pictures"
cp -r /usr/share/man/man1 "$public/Documents"
cp -r /usr/share/vim/vim*/syntax "$public/Projects"
for track in "Morning" "Harbour" "Night Train" "Rain"; do
  head -c 40000000 /dev/urandom >"$public/Music/$track.flac"
done
# A settings store as a returning user has it: the output folder chosen, the
# start-up notice turned off.
reg 'HKCU\Software\Kestrune\Kestrune\Orlanvey' /v "Output Folder" /t REG_SZ /d 'C:\Users\Public\Archives\'
reg 'HKCU\Software\Kestrune\Kestrune\Orlanvey' /v "ShowAgain" /t REG_SZ /d "1"

"$wine" "$app/orlanvey.exe" 'C:\Users\Public\Music' 'C:\Users\Public\Pictures' 'C:\Users\Public\Documents' \
  'C:\Users\Public\Projects' >/dev/null 2>&1 &
program=$!

source "$root/scripts/x-windows.sh"
# Saves the screen's rectangle that holds every given window.
save_windows() {
  local file=$1 left=100000 top=100000 right=0 bottom=0 x y w h
  shift
  for id in "$@"; do
    read -r x y w h < <(frame_of "$id")
    ((x < left)) && left=$x
    ((y < top)) && top=$y
    ((x + w > right)) && right=$((x + w))
    ((y + h > bottom)) && bottom=$((y + h))
  done
  xwd -root -silent | xwdtopnm 2>/dev/null |
    pnmcut -left "$left" -top "$top" -width $((right - left)) -height $((bottom - top)) | pnmtopng >"$file"
  echo "saved $file"
}
wait_for_windows() {
  for _ in $(seq 1 600); do
    [ "$(windows | wc -l)" -ge "$1" ] && return 0
    sleep 0.1
  done
  echo "screenshot-windows: expected $1 window(s) titled Orlanvey" >&2
  return 1
}

wait_for_windows 1
main=$(windows | head -n 1)
sleep 2
save_windows "$out/windows-main-window.png" "$main"

# "Start Zipping" spans the window 8 to 528 pixels across, 267 to 294 down.
xdotool mousemove --window "$main" 268 280 click 1
# Music, the first and largest folder, takes some seconds.
sleep 2.5
save_windows "$out/windows-run-in-progress.png" "$main"

wait_for_windows 2
sleep 1
save_windows "$out/windows-closing-message.png" "$main" $(windows | grep -vx "$main")
