# Finding and measuring the program's windows on an X display, for the
# screenshot scripts.  Needs xdotool and xwininfo.

# The windows titled "Orlanvey" that are on screen, one id a line.
windows() { xdotool search --onlyvisible --name '^Orlanvey$' 2>/dev/null || true; }
# x y width height of a window with the frame the window manager gave it:
# the window's ancestor just below the root.
frame_of() {
  local id=$1 parent root
  root=$(xwininfo -root | awk '/Window id:/ {print $4}')
  while parent=$(xwininfo -id "$id" -children | awk '/Parent window id:/ {print $4}') && [ "$parent" != "$root" ]; do
    id=$parent
  done
  xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
# x y of a window's own area on the screen.
origin_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'
}
