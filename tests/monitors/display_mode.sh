#!/usr/bin/env bash
# Runs the display-mode cases on a Wine virtual desktop, whose mode (unlike
# that of the virtual X display) a program can change. Fails unless the
# case ran and passed.
. "$(dirname "$0")/desktop_cases.sh" "$1" "$2" display-mode
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d 1024x768 /f </dev/null >/dev/null 2>&1
wine_env_restart_server
wine_env_hold_desktop "$holder"
run_cases DisplayModes 'DisplayModes.*' 1
