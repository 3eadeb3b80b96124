#!/usr/bin/env bash
# The keyboard on a desktop as a Wine user has it, under one window manager:
# a prefix as Wine makes it (managed windows), the input through the X
# server, and before every case a terminal with the keyboard that records
# every key it gets. A case fails if it fails, if the terminal got a key
# while it ran, or if the terminal could not be given the keyboard first.
# Usage: desktop_matrix.sh <zimro_e2e.exe> <hold_desktop.exe> <window manager> [Zimro.scr]
# (one of wine_env_window_managers; "none" is no manager at all). With the
# saver named, the screen as the X server shows it with the prompt up is
# looked at too: black but for the picture and the prompt.
export WINE_ENV_DESKTOP=1 ZIMRO_E2E_X_INPUT=1 WINE_ENV_WM=$3
wm=$3 scr=${4:-}
. "$(dirname "$0")/../../scripts/drive.sh"
. "$(dirname "$0")/desktop_cases.sh" "$1" "$2" "desktop-$wm"
# A prefix is 1.3 GB and the managers run side by side.
trap 'wine_env_stop; rm -rf "$WINEPREFIX"' EXIT

# The cases, each in a process of its own, by the keyboard alone: "/a"
# typing the old password and a new one twice, then Escape; "/a" centred on
# the screen and closed by Escape; "/c" closed by Enter; the cover; a key, a
# wrong password, its box, Enter, a key and the right one; the right
# password typed from 0 to 180 ms after a key opened the prompt; the idle
# close followed by a key and the right password; and a key typed at once
# after the prompt went, by Escape or after a wrong password's box (a
# manager passes the focus of a window that goes to a window of its choosing),
# and one typed at once or 5 ms after Enter or Escape ended that box (the
# suites run the whole table, up to 20 ms; under every manager it would
# cost the run on 2 cores some minutes).
rows=(
  "change-password Way/WaysOut.EndTheProgramWithoutWriting/Escape"
  "placement       Handle/NoHost.CentresOnTheScreen/NoHandle"
  "setup           Ways/SetupClose.EndsTheProgramWithCodeZeroAndWritesNothing/EnterOnFocusedOk"
  "cover           SaverRun.CoversTheScreenTopmostBlackWithThePictureAndHidesTheCursor"
  "password        Passwords/Answer.RightOneClosesTheSaverWrongOneKeepsItRunning/ShorterByOne"
  "firstkeys       PromptOpens/FirstKeys.*"
  "idle            PasswordRun.IdlePromptClosesThirtySecondsAfterTheLastChange"
  "quick-keys      PromptGoes/QuickKeys.AKeyTypedAtOnceAfterThePromptWentAsksAgain/*"
  "box-goes        BoxGoes/NextKey.TypedAsTheWrongPasswordsBoxGoesStaysWithTheSaver/*AtOnce:BoxGoes/NextKey.TypedAsTheWrongPasswordsBoxGoesStaysWithTheSaver/EnterThen5ms"
)

# Rows that still fail, "manager row" ("*" for every manager), with what
# is seen. They run and are reported as known failures, and do not fail the
# script; none of them lets a key reach the terminal, which fails every row.
# An entry holds under every Wine, unless it starts with a Wine's name as
# the rows are named (below): "wine10 icewm idle" is Wine 10's alone.
known=(
  "i3 change-password|i3's own configuration takes Alt+R (its resize mode, which Escape leaves): the third box's access key and the Escape never reach the dialog"
  "fvwm3 cover|under Wine 8 (Debian 12's fvwm3 1.0): the saver ends maximised in fvwm3's frame, 1014 x 740, and the screen's right and bottom edges, the panel's corner with them, stay uncovered: at every change of a window's position Wine 8 sends all its states, the full screen added and then the maximised state taken away, and fvwm3 1.0 ends the full screen on the latter and frames the window again; it passes under Wine 10"
  "mutter cover|the screen is not black but for the picture (mutter, compositing, showed the keyboard's one-pixel window at 0,0 although its shape is empty; the window is transparent now, and the row passed once and failed in two tries since)"
  "icewm password|under Wine 8, in 4 of 4 runs by hand and in each of the last five full runs: the prompt that a key opens after the wrong password's box gets no key: when the box goes icewm puts the X focus on a window of its own, then offers it to the new prompt, and the X server does not move it on Wine's request made with the time of that offer (a trace shows the request and no FocusIn after it; the focus stays on icewm's window); the keys typed reach no program"
  "awesome screen-again|in some rounds the key typed once the prompt and its box went opens no prompt, also when typed only once the keyboard was back on the saver: no key reaches the terminal, the key is lost; seen in both tries of three runs, and in one run of two with the saver of the build before the prompt entered the topmost band again"
  "icewm screen-again|the prompt that a key opens after the wrong password's box gets no key, as in the password row, and the wrong password typed into it brings no box: icewm offers it the X focus and the X server keeps the focus on icewm's frame; it was seen in both tries of a run, with the saver of the build before the prompt entered the topmost band again too"
  "icewm quick-keys|under Wine 8, after a wrong password's box, the prompt that the next key opens gets none of the keys typed into it, so no box comes: the X focus stays on icewm's own window (IceTopWin) and the keys reach no program, as in the password row (seen in every one of eight runs, three of them with the program as it was before this row came in); under Wine 10 a key typed at once after the prompt went was lost once in two runs (it reached no program)"
  "icewm box-goes|under Wine 8, as in the password row: the prompt that a key opens after the wrong password's box gets no key, so the wrong password typed into it in the second round brings no box (seen in all eight cases of the row in a run, in both tries); no key reaches the terminal"
  "fvwm3 screen|under Wine 8 (Debian 12's fvwm3 1.0): the saver ends maximised in fvwm3's frame, 1014 x 740, and the screen's right and bottom edges, the panel's corner with them, stay uncovered: at every change of a window's position Wine 8 sends all its states, the full screen added and then the maximised state taken away, and fvwm3 1.0 ends the full screen on the latter and frames the window again; it passes under Wine 10 (seen in about one run of two)"
  "fvwm3 screen-again|under Wine 8, as in the screen row: the saver ends maximised in fvwm3's frame and the screen's right and bottom edges stay uncovered (seen in a run on two cores, where the key then opened no prompt either); it passes under Wine 10"
  "i3 screen|the prompt takes the keys but is never shown: i3 maps no floating window over a full-screen one unless it is transient for it, and Wine makes a window transient only for its owner; with the prompt owned by the saver, i3 no longer keeps the saver over the screen (92 % of it lit) and seven cases of the attack table and the prompt fail without a manager"
  "i3 late-manager|as in the screen row, the prompt that the key opens is never shown (i3 maps no floating window over a full-screen one unless it is transient for it), so the look for it finds none; the key reaches no other program"
  "i3 screen-again|as in the screen row, the prompt that a key opens is never shown (i3 maps no floating window over a full-screen one unless it is transient for it), so the first round finds no prompt after the key"
  "awesome firstkeys|a key typed in the first 15 ms or so after the prompt shows is lost, in most runs under Wine 8 and in some under Wine 10 (the X server's record of a run shows it delivered to no program): awesome puts the X focus on a window of its own as it hands it to the new prompt, which under Wine takes the focus only when asked, and a key pressed before Wine's answer reaches the X server (2 to 11 ms later) goes nowhere; with the prompt taking the focus itself (Wine's per-program UseTakeFocus set to N) all 28 cases of four runs of the row passed"
  "awesome quick-keys|the Enter typed as soon as the wrong password's box shows is lost in some runs, and the box stays (no key reaches the terminal): as in the firstkeys row, awesome parks the X focus on a window of its own as it hands it to the new box; seen under both Wines in one full run, in 1 of 7 tries by hand, and in 6 of 10 tries with the saver of the build before the prompt's going was dated back (both tries of 2 runs of 6 failed)"
  "wine10 awesome placement|seen once in two runs of make test: "/a" was not where the program put it (awesome places a new dialog itself, and under Wine 10 the one move back was not enough there)"
)
known_failure() {
  local entry
  for entry in "${known[@]}"; do
    case "${entry%%|*}" in
      "$wm $1"|"* $1"|"$wine $wm $1"|"$wine * $1") echo "${entry#*|}"; return 0 ;;
    esac
  done
  return 1
}
# The rows are named "<manager> <row>" under the host's Debian 12 Wine 8,
# which the table was made under, and "<wine> <manager> <row>" under any
# other ("wine10 icewm idle").
wine=$(wine --version </dev/null 2>/dev/null | sed -nE 's/^wine-([0-9]+)\..*/wine\1/p')
[ "$wine" = wine8 ] && wine=""
label=${wine:+$wine }$wm

keys=$work/terminal-keys
: >"$keys"
xterm -geometry 80x24+40+40 -title 'Key Recorder' \
  -e sh -c "stty -icanon -echo; exec cat > '$keys'" </dev/null >/dev/null 2>&1 &
recorder=$!
WINE_ENV_PIDS+=($recorder)
# The terminal's own window, by its process as well as its title: Debian
# 13's mutter (48) draws the frames in a client of its own, whose frame
# window carries the title too and, given the focus, passes no key on.
terminal=""
for _ in $(seq 1 200); do
  terminal=$(xdotool search --all --onlyvisible --pid "$recorder" --name '^Key Recorder$' 2>/dev/null |
             head -n 1)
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

# x_top_frame <window>: the child of the root that holds it (the manager's
# frame, where there is one).
x_top_frame() {
  local w=$1 parent root
  root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
  for _ in 1 2 3 4 5 6; do
    parent=$(xwininfo -children -id "$w" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
    [ -z "$parent" ] || [ "$parent" = "$root" ] && break
    w=$parent
  done
  echo "$w"
}

# x_windows_up <count> [seconds, 5]: whether, within the time, the saver has
# that many windows up besides its own (the prompt, its box), counted as the
# windows the manager handles: the saver's other windows carry the keyboard
# or lie over a panel's strip and are unmanaged (override-redirect).
x_windows_up() {
  local window n found
  for _ in $(seq 1 $((${2:-5} * 10))); do
    n=0
    # A window destroyed while xdotool walks the tree (the box's frame as it
    # goes) ends xdotool with an X error and no list at all, which counts
    # nothing: that look is made again.
    found=$(xdotool search --onlyvisible --classname 'zimro.scr' 2>&1)
    case $found in *"X Error"*) sleep 0.1; continue ;; esac
    for window in $(grep -E '^[0-9]+$' <<<"$found"); do
      [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "Screen Saver Main Form" ] && continue
      xwininfo -id "$window" | grep -q 'Override Redirect State: no' && n=$((n + 1))
    done
    [ "$n" -eq "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# x_wait_focus_on_ours [seconds, 5] [any]: waits until the X focus is on a
# window of the saver's that the manager handles (the prompt, its box), or,
# with "any", on any of its windows.
x_wait_focus_on_ours() {
  local focus
  for _ in $(seq 1 $((${1:-5} * 10))); do
    focus=$(xdotool getwindowfocus 2>/dev/null)
    [ -n "$focus" ] && xdotool search --classname 'zimro.scr' 2>/dev/null | grep -qx "$focus" &&
      { [ "${2:-}" = any ] || xwininfo -id "$focus" 2>/dev/null | grep -q 'Override Redirect State: no'; } &&
      return 0
    sleep 0.1
  done
  return 1
}

# x_look_at_prompt: whether the screen, as the X server shows it (what Wine
# captures of the screen is only its own windows), a moment after a prompt
# opened, is black but for the picture (400 x 119 and its border) and the
# prompt's frame, with the prompt shown; says what is wrong otherwise.
x_look_at_prompt() {
  local shot=$work/screen.png prompt area=$((402 * 121)) lit w h ok=1
  sleep 1.5
  # The prompt's frame, as the manager drew it, is allowed. The prompt is
  # the program's one managed window besides the saver: the windows that
  # carry the keyboard or lie over a panel's strip are unmanaged
  # (override-redirect), and black or one pixel.
  local prompts=()
  for prompt in $(xdotool search --onlyvisible --classname 'zimro.scr' 2>/dev/null); do
    [ "$(xdotool getwindowname "$prompt" 2>/dev/null)" = "Screen Saver Main Form" ] && continue
    xwininfo -id "$prompt" | grep -q 'Override Redirect State: no' && prompts+=("$prompt")
    prompt=$(x_top_frame "$prompt")
    w=$(xwininfo -id "$prompt" | sed -n 's/.*Width: *//p')
    h=$(xwininfo -id "$prompt" | sed -n 's/.*Height: *//p')
    [ "$((w * h))" -gt 1 ] && area=$((area + w * h))
  done
  import -window root "$shot"
  lit=$(convert "$shot" -fill white +opaque black -fill black -opaque black -format '%[fx:int(mean*w*h+0.5)]' info:)
  if [ "$lit" -gt "$area" ]; then
    echo "screen: $lit pixels not black, at most $area allowed (the picture and the prompt)"; ok=0
    cp "$shot" "$work/screen-lit.png"
    echo "screen: the shot is $work/screen-lit.png; the windows then:"
    xwininfo -root -children | grep -E '^ +0x' | head -n 20
  fi
  # A prompt behind the saver takes the keys unseen: where it is, the
  # screen shows its face (grey and white), not the saver's black. A
  # compositing manager may show it a moment late: looked at again for up
  # to 5 s.
  if [ "${#prompts[@]}" -eq 0 ]; then echo "screen: no prompt window"; ok=0; fi
  local x y share shown=0 why
  for _ in $(seq 1 10); do
    shown=1
    for prompt in "${prompts[@]}"; do
      x=$(xwininfo -id "$prompt" | sed -n 's/.*Absolute upper-left X: *//p')
      y=$(xwininfo -id "$prompt" | sed -n 's/.*Absolute upper-left Y: *//p')
      w=$(xwininfo -id "$prompt" | sed -n 's/.*Width: *//p')
      h=$(xwininfo -id "$prompt" | sed -n 's/.*Height: *//p')
      share=$(convert "$shot" -crop "${w}x${h}+${x}+${y}" +repage -fill white +opaque black \
              -format '%[fx:int(mean*100+0.5)]' info:)
      if [ "$share" -lt 50 ]; then
        why="the prompt (${w}x${h} at $x,$y) is not shown: $share% of it is lit"; shown=0
      fi
    done
    [ "$shown" = 1 ] && break
    sleep 0.5
    import -window root "$shot"
  done
  if [ "${#prompts[@]}" -gt 0 ] && [ "$shown" = 0 ]; then echo "screen: $why"; ok=0; fi
  [ "$ok" = 1 ]
}

# x_protect: the password X stored and the flag on, as the looks below
# start the saver; x_end_protected <pid>: that saver ended and both taken
# away again.
x_protect() {
  wine reg add 'HKCU\Software\Vandrel\Zimro Screen Saver' /v Password /t REG_SZ /d X /f </dev/null >/dev/null 2>&1
  wine reg add 'HKCU\Control Panel\Desktop' /v ScreenSaveUsePassword /t REG_SZ /d 1 /f </dev/null >/dev/null 2>&1
}
x_end_protected() {
  kill "$1" 2>/dev/null; wait "$1" 2>/dev/null
  wine reg delete 'HKCU\Software\Vandrel\Zimro Screen Saver' /f </dev/null >/dev/null 2>&1
  wine reg delete 'HKCU\Control Panel\Desktop' /v ScreenSaveUsePassword /f </dev/null >/dev/null 2>&1
}

# x_screen [again]: the saver with the prompt that a key opens, as the X
# server shows it (x_look_at_prompt). With "again", the prompts looked at
# are those a key opens after a wrong password, its box and Enter on the
# box, five times over: a window manager may treat a window that comes
# then otherwise than the first (fluxbox, when it gave the saver its focus
# as the box went, which it does in some runs only, puts the new prompt
# under the saver).
x_screen() {
  local pid again=${1:-} round
  x_protect
  wine "$scr" /s </dev/null >/dev/null 2>&1 &
  pid=$!
  local ok=1
  if x_wait_window '^Screen Saver Main Form$' 20 >/dev/null; then
    sleep 1
    xdotool key space
    if [ -z "$again" ]; then
      x_look_at_prompt || ok=0
    else
      for round in 1 2 3 4 5; do
        x_windows_up 1 || { echo "screen: round $round: no prompt after a key"; ok=0; break; }
        xdotool type --delay 50 Y
        xdotool key Return
        x_windows_up 2 || { echo "screen: round $round: no box after a wrong password"; ok=0; break; }
        # Enter once the box has the keyboard, as a user would see it.
        x_wait_focus_on_ours 2
        xdotool key Return
        x_windows_up 0 ||
          { echo "screen: round $round: the prompt and its box did not go after Enter on the box"; ok=0; break; }
        # The next key once the keyboard is back on the saver (its window
        # of one pixel holds it): the moment before is no one's. Where it
        # does not come back, the key is typed all the same, as a user
        # would: it fails the row if it reaches the terminal.
        x_wait_focus_on_ours 2 any ||
          echo "screen: round $round: 2 s after the prompt and its box went the X focus was not on the saver but on $(xdotool getwindowfocus 2>/dev/null)"
        xdotool key space
        x_look_at_prompt || { echo "screen: round $round"; ok=0; break; }
      done
    fi
  else
    echo "screen: no saver window"; ok=0
  fi
  x_end_protected "$pid"
  [ "$ok" = 1 ]
}
x_screen_again() { x_screen again; }

# x_late_manager: the saver started while the window manager is held still
# for a moment, as a manager late on a loaded machine is; once the saver
# shows, a key opens the prompt, and no key reaches the terminal. fvwm,
# late, framed the saver after it saw the keyboard's one-pixel window take
# the focus from the terminal, and gave the focus back to the terminal as
# the pointer entered the saver, after the offer that Wine answered.
x_late_manager() {
  local pid ok=1 held=0.15
  x_protect
  # The pointer where the saver comes, away from the terminal.
  xdotool mousemove 700 500
  kill -STOP "$WINE_ENV_WM_PID"
  wine "$scr" /s </dev/null >/dev/null 2>&1 &
  pid=$!
  # Made, not yet shown: the manager maps it.
  for _ in $(seq 1 400); do
    xdotool search --name '^Screen Saver Main Form$' >/dev/null 2>&1 && break
    sleep 0.05
  done
  sleep "$held"
  kill -CONT "$WINE_ENV_WM_PID"
  if x_wait_window '^Screen Saver Main Form$' 20 >/dev/null; then
    sleep 1.5
    xdotool key space
    x_windows_up 1 || { echo "late-manager: no prompt after a key"; ok=0; }
  else
    echo "late-manager: no saver window"; ok=0
  fi
  x_end_protected "$pid"
  [ "$ok" = 1 ]
}
[ -n "$scr" ] && rows+=("screen x_screen" "screen-again x_screen_again")
[ -n "$scr" ] && [ "$wm" != none ] && rows+=("late-manager x_late_manager")

status=0
if [ -z "$terminal" ]; then echo "$label: FAILED, no terminal"; exit 1; fi
# run_row <name> <filter>: the row once, with the terminal given the
# keyboard first; sets rc (the row's result, "focus" when the terminal
# could not get the keyboard) and leaked (the keys the terminal got).
run_row() {
  local before after
  leaked=""
  if ! focus_terminal; then rc=focus; return; fi
  before=$(stat -c %s "$keys")
  if [[ $2 = x_* ]]; then
    "$2" >"$work/$wm-$1.log" 2>&1; rc=$?
  else
    run_cases "$wm-$1" "$2" 1 >"$work/$1.summary"; rc=$?
  fi
  after=$(stat -c %s "$keys")
  if [ "$after" -ne "$before" ]; then
    leaked="$((after - before)) key(s) reached the terminal: $(tail -c +$((before + 1)) "$keys" | od -An -c | tr -s ' ')"
  fi
}
row_log() { grep -E '^(screen|late-manager):|Failure|error:|Expected|Which is|FAILED|of: ' "$work/$wm-$1.log" | head -n "$2"; }

# A row that fails once, unlisted and with no key let through, runs once
# more: what each manager does with the X focus at a given moment is timing
# that a loaded machine moves. One that then passes is reported as passing
# on its second try, with the first try's failure, and the run's summary
# names it; a key let through fails the row at once, on either try.
for row in "${rows[@]}"; do
  read -r name filter <<<"$row"
  run_row "$name" "$filter"
  if [ "$rc" = focus ]; then
    echo "$label $name: FAILED, the terminal did not get the keyboard"; status=1; continue
  fi
  if [ -z "$leaked" ] && [ "$rc" -ne 0 ] && ! known_failure "$name" >/dev/null; then
    first=$(row_log "$name" 3 | tr -s ' \n' ' ')
    run_row "$name" "$filter"
    if [ "$rc" = 0 ] && [ -z "$leaked" ]; then
      echo "$label $name: passed on the second try; the first failed: $first"; continue
    fi
    [ "$rc" = focus ] && { echo "$label $name: FAILED, the terminal did not get the keyboard"; status=1; continue; }
  fi
  if [ -n "$leaked" ]; then
    echo "$label $name: FAILED, $leaked"; row_log "$name" 12
    status=1
  elif [ "$rc" -ne 0 ] && why=$(known_failure "$name"); then
    echo "$label $name: KNOWN FAILURE, $why"
  elif [ "$rc" -ne 0 ]; then
    echo "$label $name: FAILED"; row_log "$name" 12
    status=1
  elif why=$(known_failure "$name"); then
    echo "$label $name: passed (listed as a known failure: $why)"
  else
    echo "$label $name: passed"
  fi
done
exit $status
