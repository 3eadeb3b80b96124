#!/usr/bin/env bash
# Runs Saver Host with the built saver, which it previews at once and to
# which it passes the display settings' command lines. On a user's display it
# runs until closed; with no display it runs on a virtual one, opens the
# change-password dialog from it, takes screenshots, closes both and reports
# how the host exited.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
. scripts/drive.sh
# ZIMRO_BUILD: another build tree to take the programs from and write to.
use_build host || exit 1
# Wine sees the file system through its Z: drive.
winscr="Z:${scr//\//\\}"

if [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
  export WINEDEBUG=-all
  exec wine "$host" "$winscr" </dev/null
fi

trap wine_env_stop EXIT
echo "host: starting a virtual display and a fresh Wine prefix"
wine_env_start "$build/wine/host-prefix"
wine_env_hold_desktop "$build/win32/hold_desktop.exe"
mkdir -p "$shots"

# The bare virtual display is black, as is the preview area until the saver
# draws: a coloured one makes the reduced screen in the area stand out.
xsetroot -solid '#3a6ea5'
started=$(date +%s%N)
wine "$host" "$winscr" </dev/null >/dev/null 2>&1 &
hostpid=$!
if ! window=$(x_wait_window '^Saver Host$'); then
  echo "host: no Saver Host window appeared"
  exit 1
fi
# The preview area's place on the display: Wine draws an unmanaged window's
# frame inside its X window, then the area sits at 12,34 of the client area.
eval "$(xdotool getwindowgeometry --shell "$window")"
area="152x112+$((X + 3 + 12))+$((Y + 22 + 34))"
shown=""
for _ in $(seq 1 50); do
  if [ "$(import -window root -crop "$area" +repage png:- 2>/dev/null |
          convert png:- -format '%[fx:mean>0.05]' info: 2>/dev/null)" = 1 ]; then
    shown=$(( ($(date +%s%N) - started) / 1000000 ))
    break
  fi
  sleep 0.05
done
if [ -n "$shown" ]; then
  echo "host: the preview showed its picture ${shown} ms after Saver Host was started"
else
  echo "host: the preview area stayed dark"
fi
sleep 1
screenshot host "$shots/host.png"

# "Change password" is the third button; Wine draws an unmanaged window's
# frame inside its X window, so these are the frame's pixels plus the
# button's place in the client area.
xdotool mousemove --window "$window" $((3 + 244)) $((22 + 123)) click 1
if ! x_wait_window '^Zimro Screen Saver Password$' >/dev/null; then
  echo "host: the change-password dialog did not open"
  kill "$hostpid"
  exit 1
fi
sleep 0.5
screenshot host "$shots/host-password.png"
xdotool key Escape
sleep 1

# The close box, as a user would end it: the host first stops the preview.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH - 14)) 11 click 1
report_exit host "$hostpid" "Saver Host" "from its close box"
