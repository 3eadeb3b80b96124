#!/usr/bin/env bash
# Runs the saver full screen. On a user's display it runs until closed; with
# no display it runs on a virtual one, takes a screenshot, ends the saver
# with a real mouse movement and reports how it exited.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scr="$root/build/win32/Zimro.scr"
. scripts/wine-env.sh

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
for _ in $(seq 1 100); do
  xdotool search --onlyvisible --name '^Screen Saver Main Form$' >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 3
import -window root build/screenshots/saver.png
echo "run: screenshot in build/screenshots/saver.png"
# Two real movements: the first only records where the pointer is.
xdotool mousemove 520 420; sleep 0.2; xdotool mousemove 560 460
for _ in $(seq 1 50); do kill -0 "$saver" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$saver" 2>/dev/null; then
  echo "run: the saver did not exit after a mouse movement"
  kill "$saver"
  exit 1
fi
wait "$saver"; rc=$?
echo "run: the saver exited with code $rc after a mouse movement"
exit "$rc"
