#!/usr/bin/env bash
# Runs the two-monitor end-to-end cases on a virtual display of two RandR
# monitors: the second right of the primary, then left of it (negative
# coordinates). Fails unless every case ran and passed.
# The plain and the desktop run each have a folder of their own: the suite's
# shards may run them at the same time.
. "$(dirname "$0")/desktop_cases.sh" "$1" "$2" "two-monitors${WINE_ENV_DESKTOP:+-desktop}" 1824x768x24
wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /t REG_SZ /d N /f </dev/null >/dev/null 2>&1

status=0
run_layout() {
  local name=$1 primary=$2 second=$3
  xrandr --delmonitor M0 >/dev/null 2>&1; xrandr --delmonitor M1 >/dev/null 2>&1
  xrandr --setmonitor M0 "1024/271x768/203+$primary" screen >/dev/null
  xrandr --setmonitor M1 "800/211x600/159+$second" none >/dev/null
  wine_env_restart_server
  wine_env_hold_desktop "$holder"
  run_cases "$name" 'TwoMonitors.*' 4 || status=1
}
run_layout SecondRightOfPrimary 0+0 1024+0
run_layout SecondLeftOfPrimary 800+0 0+0
exit $status
