#!/usr/bin/env bash
# Runs the display-mode cases on a Wine virtual desktop, whose mode (unlike
# that of the virtual X display) a program can change. Fails unless the
# case ran and passed.
set -uo pipefail
e2e=$1 holder=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/wine-env.sh"
work=$(dirname "$e2e")/display-mode
trap wine_env_stop EXIT
unset ZIMRO_USE_DISPLAY
wine_env_start "$work/prefix"
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d 1024x768 /f </dev/null >/dev/null 2>&1
wine_env_restart_server
wine_env_hold_desktop "$holder"
log="$work/display-mode.log"
wine "$e2e" --gtest_filter='DisplayModes.*' </dev/null >"$log" 2>&1
rc=$?
ran=$(grep -cE '^\[       OK \]' "$log")
if [ "$rc" -ne 0 ] || [ "$ran" -lt 1 ]; then
  echo "DisplayModes: FAILED ($ran passed)"; cat "$log"; exit 1
fi
echo "DisplayModes: $ran passed"
