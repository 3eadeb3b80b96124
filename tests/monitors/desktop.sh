#!/usr/bin/env bash
# The end-to-end cases that depend on the desktop, again on one as a Wine
# user has it: a window manager (openbox, with its focus-stealing
# prevention), a prefix as Wine makes it (managed windows, no fonts linked)
# and another program's window, an xterm, in front with the keyboard. The
# input goes through the X server, as a user's does.
# Usage: desktop.sh <zimro_e2e.exe> <hold_desktop.exe> [label layout test]
export WINE_ENV_DESKTOP=1 ZIMRO_E2E_X_INPUT=1
. "$(dirname "$0")/desktop_cases.sh" "$1" "$2" desktop
layout=${3:-}
wine_env_start_xterm
wine_env_hold_desktop "$holder"

status=0
# "/s" over the xterm and the closing inputs.
run_cases Saver 'SaverRun.*' 5 || status=1
# The password path by keyboard only: a wrong password and its box, every
# way out of the prompt, and the idle timeout, each followed by a key and
# the right password.
run_cases Password 'Passwords/Answer.*/SameText:Passwords/Answer.*/ShorterByOne:Ways/LeavingThePrompt.*:PasswordRun.PromptOpens*:PasswordRun.IdlePrompt*' 9 || status=1
# "/a" and "/c" take the keyboard; Saver Host's buttons.
run_cases Dialogs 'Stored/Opening.*:Switches/SetupSwitch.*:Button/Switching.*' 6 || status=1
if [ -n "$layout" ]; then
  run_cases LabelLayout 'LabelLayout*' 3 "$layout" || status=1
fi
exit $status
