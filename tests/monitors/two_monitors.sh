#!/usr/bin/env bash
# Runs the two-monitor end-to-end cases on a virtual display of two RandR
# monitors: the second right of the primary, then left of it (negative
# coordinates). Fails unless every case ran and passed.
set -uo pipefail
e2e=$1 holder=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/wine-env.sh"
work=$(dirname "$e2e")/two-monitors
trap wine_env_stop EXIT
unset ZIMRO_USE_DISPLAY
wine_env_start "$work/prefix" 1824x768x24
wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /t REG_SZ /d N /f </dev/null >/dev/null 2>&1

status=0
run_layout() {
  local name=$1 primary=$2 second=$3
  xrandr --delmonitor M0 >/dev/null 2>&1; xrandr --delmonitor M1 >/dev/null 2>&1
  xrandr --setmonitor M0 "1024/271x768/203+$primary" screen >/dev/null
  xrandr --setmonitor M1 "800/211x600/159+$second" none >/dev/null
  wine_env_restart_server
  wine_env_hold_desktop "$holder"
  local log="$work/$name.log"
  wine "$e2e" --gtest_filter='TwoMonitors.*' </dev/null >"$log" 2>&1
  local rc=$?
  local ran
  ran=$(grep -cE '^\[       OK \]' "$log")
  if [ "$rc" -ne 0 ] || [ "$ran" -lt 4 ] || grep -q 'SKIPPED \]' "$log"; then
    echo "$name: FAILED ($ran passed)"; cat "$log"; status=1
  else
    echo "$name: $ran passed"
  fi
}
run_layout SecondRightOfPrimary 0+0 1024+0
run_layout SecondLeftOfPrimary 800+0 0+0
exit $status
