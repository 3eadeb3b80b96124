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

wine "$host" "$winscr" </dev/null >/dev/null 2>&1 &
hostpid=$!
if ! window=$(x_wait_window '^Saver Host$'); then
  echo "host: no Saver Host window appeared"
  exit 1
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
