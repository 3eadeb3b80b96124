#!/usr/bin/env bash
# Runs the saver full screen. On a user's display it runs until closed; with
# no display it runs on a virtual one, takes a screenshot, ends the saver
# with a real mouse movement and reports how it exited.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scr="$root/build/win32/Zimro.scr"
. scripts/drive.sh

if [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
  export WINEDEBUG=-all
  exec wine "$scr" /s </dev/null
fi

trap wine_env_stop EXIT
echo "run: starting a virtual display and a fresh Wine prefix"
wine_env_start "$root/build/wine/run-prefix"
wine_env_hold_desktop "$root/build/win32/hold_desktop.exe"
mkdir -p build/screenshots
xdotool mousemove 500 400
wine "$scr" /s </dev/null >/dev/null 2>&1 &
saver=$!
x_wait_window '^Screen Saver Main Form$' >/dev/null
sleep 3
screenshot run build/screenshots/saver.png
# Two real movements: the first only records where the pointer is.
xdotool mousemove 520 420; sleep 0.2; xdotool mousemove 560 460
report_exit run "$saver" "the saver" "after a mouse movement"
