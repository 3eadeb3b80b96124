#!/usr/bin/env bash
# Runs every mode of the saver under Wine on a virtual display and takes a
# screenshot of each into build/screenshots/: the full-screen saver, the
# password prompt over it, the change-password dialog over a host, the
# preview in the host's window, and the setup dialog, and the three dialogs
# at 96, 120 and 144 DPI into dpi96/, dpi120/ and dpi144/; then all of it again
# under a window manager in a prefix as Wine makes it, with an xterm open,
# into build/screenshots/desktop/.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
. scripts/drive.sh
# ZIMRO_BUILD: another build tree to take the programs from and write to.
use_build demo || exit 1

# Always a display of our own, so that the shots show nothing else.
unset ZIMRO_USE_DISPLAY
trap wine_env_stop EXIT

# demo_pass <prefix> <screenshot folder>: every mode, one shot each.
demo_pass() {
  local shots=$2
  echo "demo: starting a virtual display and a fresh Wine prefix"
  wine_env_start "$1"
  wine_env_hold_desktop "$build/win32/hold_desktop.exe"
  [ "${WINE_ENV_DESKTOP:-0}" = 1 ] && wine_env_start_xterm
  mkdir -p "$shots"
  rm -f "$shots"/*.png
  settings='HKCU\Software\Vandrel\Zimro Screen Saver'
  desktop='HKCU\Control Panel\Desktop'
  wait_for() {
    x_wait_window "$1" >/dev/null && return 0
    echo "demo: no window titled '$1' appeared"
    return 1
}
shot() { screenshot demo "$shots/$1.png"; }
ended() { wait_exit "$1" || kill "$1" 2>/dev/null; }
# prompt_shot <name>: the prompt over the saver, opened by a key with a
# password set, then the saver ended and the password taken away again.
prompt_shot() {
  local saver
  wine_reg add "$settings" /v Password /t REG_SZ /d DEMO /f
  wine_reg add "$desktop" /v ScreenSaveUsePassword /t REG_SZ /d 1 /f
  wine "$scr" /s </dev/null >/dev/null 2>&1 &
  saver=$!
  wait_for '^Screen Saver Main Form$' && sleep 1
  xdotool key a
  sleep 1.5
  shot "$1"
  kill "$saver" 2>/dev/null; wait "$saver" 2>/dev/null
  wine_reg delete "$settings" /f
  wine_reg delete "$desktop" /v ScreenSaveUsePassword /f
}

# Where a control of a window lies on the screen. Wine draws the frame of an
# unmanaged window inside its X window, so the client area starts below the
# caption; a window manager draws it outside. A few pixels off still land
# inside a button.
click_client() {
  local id x y frame=22 border=3
  [ "${WINE_ENV_DESKTOP:-0}" = 1 ] && frame=0 border=0
  id=$(xdotool search --onlyvisible --name "$1" | head -n 1)
  # Where the X window itself is, inside whatever frame holds it.
  X=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left X: *//p')
  Y=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left Y: *//p')
  xdotool mousemove $((X + border + $2)) $((Y + frame + $3)) click 1
}

echo "demo: the full-screen saver"
xdotool mousemove 500 400
wine "$scr" /s </dev/null >/dev/null 2>&1 &
saver=$!
wait_for '^Screen Saver Main Form$' && sleep 2 && shot 1-saver
# The first movement is only recorded; the second one ends the saver.
xdotool mousemove 520 420; sleep 0.2; xdotool mousemove 560 460
ended "$saver"

echo "demo: the password prompt over the saver"
prompt_shot 2-password-prompt

echo "demo: the host with the preview, the change-password dialog over it"
# The bare display is black, as the preview area is before the saver draws:
# on a coloured one the reduced screen in the area stands out.
xsetroot -solid '#3a6ea5'
wine "$host" "$(wine winepath -w "$scr" </dev/null 2>/dev/null | tr -d '\r')" </dev/null >/dev/null 2>&1 &
hostpid=$!
wait_for '^Saver Host$' && sleep 2 && shot 4-preview-in-host
click_client '^Saver Host$' 244 123   # "Change password"
wait_for '^Zimro Screen Saver Password$' && sleep 1 && shot 3-change-password
xdotool key Escape
sleep 1

echo "demo: the setup dialog"
click_client '^Saver Host$' 244 85    # "Settings", which passes /c:<host window>
wait_for '^Zimro Screensaver Setup$' && sleep 1 && shot 5-setup-from-host
xdotool key Return
sleep 1
xdotool key alt+F4
ended "$hostpid"

wine "$scr" /c </dev/null >/dev/null 2>&1 &
setup=$!
wait_for '^Zimro Screensaver Setup$' && sleep 1 && shot 5-setup
xdotool key Return
ended "$setup"

# The three dialogs again at other densities; a program reads the density
# when it starts.
for dpi in 96 120 144; do
  echo "demo: the dialogs at $dpi DPI"
  mkdir -p "$shots/dpi$dpi"
  rm -f "$shots/dpi$dpi"/*.png
  wine_reg add "$desktop" /v LogPixels /t REG_DWORD /d "$dpi" /f
  prompt_shot "dpi$dpi/2-password-prompt"
  wine "$scr" /a </dev/null >/dev/null 2>&1 &
  change=$!
  wait_for '^Zimro Screen Saver Password$' && sleep 1 && shot "dpi$dpi/3-change-password"
  kill "$change" 2>/dev/null; wait "$change" 2>/dev/null
  wine "$scr" /c </dev/null >/dev/null 2>&1 &
  setup=$!
  wait_for '^Zimro Screensaver Setup$' && sleep 1 && shot "dpi$dpi/5-setup"
  kill "$setup" 2>/dev/null; wait "$setup" 2>/dev/null
done
wine_reg add "$desktop" /v LogPixels /t REG_DWORD /d 96 /f
wine_env_stop
}

demo_pass "$build/wine/demo-prefix" "$shots"
echo "demo: again on a desktop with a window manager"
WINE_ENV_DESKTOP=1 demo_pass "$build/wine/demo-desktop-prefix" "$shots/desktop"

# manager_shot <window manager>: the prompt over the saver under that
# manager, in a prefix as Wine makes it and with a terminal open, into
# build/screenshots/managers/<manager>.png. Each on a display and in a
# prefix of its own, side by side; the prefix goes when the shot is taken.
manager_shot() {
  local wm=$1 saver
  # Not local: the trap that removes it runs when the subshell ends.
  prefix="$build/wine/demo-$1/prefix"
  WINE_ENV_DESKTOP=1 WINE_ENV_WM=$wm
  export WINE_ENV_DESKTOP WINE_ENV_WM
  trap 'wine_env_stop; rm -rf "$prefix"' EXIT
  wine_env_start "$prefix"
  wine_env_hold_desktop "$build/win32/hold_desktop.exe"
  wine_env_start_xterm
  wine_reg add 'HKCU\Software\Vandrel\Zimro Screen Saver' /v Password /t REG_SZ /d DEMO /f
  wine_reg add 'HKCU\Control Panel\Desktop' /v ScreenSaveUsePassword /t REG_SZ /d 1 /f
  wine "$scr" /s </dev/null >/dev/null 2>&1 &
  saver=$!
  if x_wait_window '^Screen Saver Main Form$' 30 >/dev/null; then
    sleep 1
    xdotool key a
    sleep 1.5
    screenshot "demo $wm" "$shots/managers/$wm.png"
  else
    echo "demo $wm: no saver window"
  fi
  kill "$saver" 2>/dev/null; wait "$saver" 2>/dev/null
}
echo "demo: the prompt over the saver under each window manager"
mkdir -p "$shots/managers"
rm -f "$shots/managers"/*.png
trap - EXIT
managers=()
for wm in $(wine_env_window_managers); do
  ( manager_shot "$wm" ) &
  managers+=($!)
done
for pid in "${managers[@]}"; do wait "$pid"; done
echo "demo: done"
