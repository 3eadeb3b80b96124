#!/usr/bin/env bash
# The end-to-end cases that depend on the desktop, again on one as a Wine
# user has it: a window manager (openbox, with its focus-stealing
# prevention), a prefix as Wine makes it (managed windows, no fonts linked)
# and another program's window, an xterm, in front with the keyboard. The
# input goes through the X server, as a user's does.
# Usage: desktop.sh <zimro_e2e.exe> <hold_desktop.exe> [label layout test [Zimro.scr]]
export WINE_ENV_DESKTOP=1 ZIMRO_E2E_X_INPUT=1
. "$(dirname "$0")/../../scripts/drive.sh"
. "$(dirname "$0")/desktop_cases.sh" "$1" "$2" desktop
layout=${3:-} scr=${4:-}
wine_env_start_xterm
wine_env_hold_desktop "$holder"

status=0
# run_each <name> <gtest filter> <fewest>: each case in a process of its own.
# (A test process that has started Unix programs for its X input, and then
# a Saver Host run, sees no window of a later program come up.)
run_each() {
  local suite="" line count=0 failed=0
  while IFS= read -r line; do
    line=${line%%#*}; line=${line%"${line##*[! ]}"}
    case "$line" in
      "  "*) count=$((count + 1))
             run_cases "$1-$count" "$suite${line#  }" 1 >"$work/$1-$count.summary" || failed=1
             grep -q FAILED "$work/$1-$count.summary" && cat "$work/$1-$count.summary" ;;
      *.) suite=$line ;;
    esac
  done < <(wine "$e2e" --gtest_list_tests --gtest_filter="$2" </dev/null 2>/dev/null | tr -d '\r')
  if [ "$count" -lt "$3" ] || [ "$failed" -ne 0 ]; then
    echo "$1: FAILED ($count cases, some failed or too few)"; return 1
  fi
  echo "$1: $count passed"
}
# "/s" over the xterm and the closing inputs.
run_each Saver 'SaverRun.*:Buttons/SaverButton.Closes/Left' 5 || status=1
# The password path by keyboard only: a wrong password and its box, every
# way out of the prompt, and the idle timeout, each followed by a key and
# the right password.
run_each Password 'Passwords/Answer.*/SameText:Passwords/Answer.*/ShorterByOne:Ways/LeavingThePrompt.*:PasswordRun.PromptOpens*:PasswordRun.IdlePrompt*' 9 || status=1
# "/a" and "/c" take the keyboard; Saver Host's buttons.
run_each Dialogs 'Stored/Opening.*:Switches/SetupSwitch.*:Button/Switching.*' 8 || status=1
if [ -n "$layout" ]; then
  run_cases LabelLayout '*LabelLayout.*' 3 "$layout" || status=1
fi

# What Wine asks of the window manager for each form, as the window manager
# reads it: the Motif hints (functions, decorations) and the states.
# frame_check <name> <window> <function bits, - for any> <decoration bits> <in task bar>
frame_check() {
  local hints state functions decorations ok=1
  hints=$(xprop -id "$2" _MOTIF_WM_HINTS | sed -n 's/.*= //p')
  state=$(xprop -id "$2" _NET_WM_STATE)
  functions=$(( $(cut -d, -f2 <<<"$hints") )) decorations=$(( $(cut -d, -f3 <<<"$hints") ))
  { [ "$3" = - ] || [ "$functions" -eq "$3" ]; } && [ "$decorations" -eq "$4" ] || ok=0
  if [ "$5" = yes ]; then grep -q SKIP_TASKBAR <<<"$state" && ok=0
  else grep -q SKIP_TASKBAR <<<"$state" || ok=0; fi
  if [ "$ok" = 1 ]; then echo "frame of $1: as meant"; return 0; fi
  echo "frame of $1: FAILED, Motif hints $hints (want functions $3, decorations $4), $state"
  return 1
}
# Motif bits: functions move 4, close 32 (resize 2, minimise 8, maximise 16);
# decorations border 2, title 8, menu 16 (minimise 32, maximise 64).
check_frames() {
  local pid id status=0
  wine reg add 'HKCU\Software\Vandrel\Zimro Screen Saver' /v Password /t REG_SZ /d X /f </dev/null >/dev/null 2>&1
  wine reg add 'HKCU\Control Panel\Desktop' /v ScreenSaveUsePassword /t REG_SZ /d 1 /f </dev/null >/dev/null 2>&1
  wine "$scr" /s </dev/null >/dev/null 2>&1 &
  pid=$!
  if id=$(x_wait_window '^Screen Saver Main Form$'); then
    sleep 0.5
    frame_check saver "$id" - 0 no || status=1
    local before after
    before=$(xdotool search --onlyvisible --name '^$' 2>/dev/null | sort)
    xdotool key a
    # Of the new untitled windows, the one Wine made (the frame around it is
    # the window manager's), looked for until it comes.
    id=""
    for _ in $(seq 1 100); do
      after=$(xdotool search --onlyvisible --name '^$' 2>/dev/null | sort)
      for w in $(comm -13 <(echo "$before") <(echo "$after")); do
        xprop -id "$w" _MOTIF_WM_HINTS 2>/dev/null | grep -q '= ' && { id=$w; break; }
      done
      [ -n "$id" ] && break
      sleep 0.1
    done
    if [ -n "$id" ]; then frame_check prompt "$id" 36 26 no || status=1
    else echo "frame of prompt: FAILED, no prompt came"; status=1; fi
  else
    echo "frame of saver: FAILED, no saver window"; status=1
  fi
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  wine reg delete 'HKCU\Software\Vandrel\Zimro Screen Saver' /f </dev/null >/dev/null 2>&1
  wine reg delete 'HKCU\Control Panel\Desktop' /v ScreenSaveUsePassword /f </dev/null >/dev/null 2>&1
  wine "$scr" /a </dev/null >/dev/null 2>&1 &
  pid=$!
  if id=$(x_wait_window '^Zimro Screen Saver Password$'); then
    frame_check change-password "$id" 36 26 no || status=1
  else echo "frame of change-password: FAILED, no dialog"; status=1; fi
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  wine "$scr" /c </dev/null >/dev/null 2>&1 &
  pid=$!
  if id=$(x_wait_window '^Zimro Screensaver Setup$'); then
    frame_check setup "$id" 36 26 yes || status=1
  else echo "frame of setup: FAILED, no dialog"; status=1; fi
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  return $status
}
if [ -n "$scr" ]; then
  check_frames || status=1
fi
exit $status
