#!/usr/bin/env bash
# The keyboard on a desktop as a Wine user has it, under one window manager:
# a prefix as Wine makes it (managed windows), the input through the X
# server, and before every case a terminal with the keyboard that records
# every key it gets. A case fails if it fails, if the terminal got a key
# while it ran, or if the terminal could not be given the keyboard first.
# Usage: desktop_matrix.sh <zimro_e2e.exe> <hold_desktop.exe> <window manager>
# (one of wine_env_window_managers; "none" is no manager at all).
#
# NOT YET IN THE SUITE: rows that still fail, as measured with the saver as
# it stood when this was written (Wine 8, 1024 x 768):
#   fluxbox, xfwm4-nocompositor, none: every key of setup, cover, password
#     and idle reached the terminal (none: the Escape of "/a" as well);
#   xfwm4: password and idle, the key after the wrong-password box;
#   fvwm3: "/c"'s Enter reached the terminal; cover (the saver is smaller
#     than the screen), and "/a" not centred;
#   icewm: "/c"'s Enter reached the terminal; no prompt in cover, password,
#     idle; "/a" not centred;
#   i3, awesome: "/a" not centred (the manager places it); mutter: cover.
export WINE_ENV_DESKTOP=1 ZIMRO_E2E_X_INPUT=1 WINE_ENV_WM=$3
wm=$3
. "$(dirname "$0")/desktop_cases.sh" "$1" "$2" "desktop-$wm"
# A prefix is 1.3 GB and the managers run side by side.
trap 'wine_env_stop; rm -rf "$WINEPREFIX"' EXIT

# The cases, each in a process of its own, by the keyboard alone: "/a"
# (the first Wine window of the prefix) closed by Escape, "/c" by Enter, the
# cover, a key, a wrong password, its box, Enter, a key and the right one,
# and the idle close followed by a key and the right password.
rows=(
  "change-password Handle/NoHost.CentresOnTheScreen/NoHandle"
  "setup           Ways/SetupClose.EndsTheProgramWithCodeZeroAndWritesNothing/EnterOnFocusedOk"
  "cover           SaverRun.CoversTheScreenTopmostBlackWithThePictureAndHidesTheCursor"
  "password        Passwords/Answer.RightOneClosesTheSaverWrongOneKeepsItRunning/ShorterByOne"
  "idle            PasswordRun.IdlePromptClosesThirtySecondsAfterTheLastChange"
)

keys=$work/terminal-keys
: >"$keys"
xterm -geometry 80x24+40+40 -title 'Key Recorder' \
  -e sh -c "stty -icanon -echo; exec cat > '$keys'" </dev/null >/dev/null 2>&1 &
WINE_ENV_PIDS+=($!)
terminal=""
for _ in $(seq 1 200); do
  terminal=$(xdotool search --onlyvisible --name '^Key Recorder$' 2>/dev/null | head -n 1)
  [ -n "$terminal" ] && break
  sleep 0.05
done
wine_env_hold_desktop "$holder"

# Gives the terminal the keyboard as a user's click would: through the
# window manager where there is one, then the X focus itself.
focus_terminal() {
  [ "$wm" != none ] && xdotool windowactivate --sync "$terminal" >/dev/null 2>&1
  xdotool windowfocus --sync "$terminal" >/dev/null 2>&1
  for _ in $(seq 1 100); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$terminal" ] && return 0
    sleep 0.05
  done
  return 1
}

status=0
if [ -z "$terminal" ]; then echo "$wm: FAILED, no terminal"; exit 1; fi
for row in "${rows[@]}"; do
  read -r name filter <<<"$row"
  if ! focus_terminal; then
    echo "$wm $name: FAILED, the terminal did not get the keyboard"; status=1; continue
  fi
  before=$(stat -c %s "$keys")
  run_cases "$wm-$name" "$filter" 1 >"$work/$name.summary"; rc=$?
  after=$(stat -c %s "$keys")
  if [ "$after" -ne "$before" ]; then
    echo "$wm $name: FAILED, $((after - before)) key(s) reached the terminal:" \
         "$(tail -c +$((before + 1)) "$keys" | od -An -c | tr -s ' ')"
    status=1
  elif [ "$rc" -ne 0 ]; then
    echo "$wm $name: FAILED"; grep -E 'Failure|error:|Expected|Which is|FAILED|of: ' "$work/$wm-$name.log" | head -n 12
    status=1
  else
    echo "$wm $name: passed"
  fi
done
exit $status
