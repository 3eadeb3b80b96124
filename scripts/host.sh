#!/usr/bin/env bash
# Runs Saver Host with the built saver, which it previews at once and to
# which it passes the display settings' command lines. On a user's display it
# runs until closed; with no display it runs on a virtual one, opens the
# change-password dialog from it, takes screenshots, closes both and reports
# how the host exited.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
# ZIMRO_BUILD: another build tree to take the programs from and write to.
build=${ZIMRO_BUILD:-$root/build}
host="$build/win32/SaverHost.exe"
scr="$build/win32/Zimro.scr"
shots="$build/screenshots"
for f in "$scr" "$host"; do
  [ -f "$f" ] || { echo "host: $f is missing; run 'make build' first"; exit 1; }
done
# Wine sees the file system through its Z: drive.
winscr="Z:${scr//\//\\}"
. scripts/wine-env.sh

if [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
  export WINEDEBUG=-all
  exec wine "$host" "$winscr" </dev/null
fi

trap wine_env_stop EXIT
echo "host: starting a virtual display and a fresh Wine prefix"
wine_env_start "$build/wine/host-prefix"
wine_env_hold_desktop "$build/win32/hold_desktop.exe"
mkdir -p "$shots"

find_window() {
  local id=""
  for _ in $(seq 1 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

wine "$host" "$winscr" </dev/null >/dev/null 2>&1 &
hostpid=$!
if ! window=$(find_window '^Saver Host$'); then
  echo "host: no Saver Host window appeared"
  exit 1
fi
sleep 1
import -window root "$shots/host.png"
echo "host: screenshot in $shots/host.png"

# "Change password" is the third button; Wine draws an unmanaged window's
# frame inside its X window, so these are the frame's pixels plus the
# button's place in the client area.
xdotool mousemove --window "$window" $((3 + 244)) $((22 + 123)) click 1
if ! find_window '^Zimro Screen Saver Password$' >/dev/null; then
  echo "host: the change-password dialog did not open"
  kill "$hostpid"
  exit 1
fi
sleep 0.5
import -window root "$shots/host-password.png"
echo "host: screenshot in $shots/host-password.png"
xdotool key Escape
sleep 1

# The close box, as a user would end it: the host first stops the preview.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH - 14)) 11 click 1
for _ in $(seq 1 50); do kill -0 "$hostpid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$hostpid" 2>/dev/null; then
  echo "host: Saver Host did not exit from its close box"
  kill "$hostpid"
  exit 1
fi
wait "$hostpid"; rc=$?
echo "host: Saver Host exited with code $rc"
exit "$rc"
