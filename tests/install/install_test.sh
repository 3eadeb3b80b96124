#!/usr/bin/env bash
# The installer and uninstaller in a fresh Wine prefix, silently and through
# their pages with real mouse and keyboard input: what an install leaves (the
# saver in the system folder, the user's screen-saver choice, the uninstall
# entry), that an uninstall takes back all of it and the saver's password but
# nothing of anybody else's, and an install over an existing one; with Zimro
# running (a dialog, a preview, the saver itself, a program holding its file),
# two setups at once, older and newer versions, and both word sizes side by
# side (the 64-bit run, given the 32-bit setup).
# Usage: install_test.sh <Zimro-Setup.exe> <Zimro.scr it holds> <work dir>
#          <install_probe.exe> <desk.cpl stand-in> <32|64> <screenshot dir>
#          [<the other word size's Zimro-Setup.exe>]
set -uo pipefail
setup=$(realpath "$1")
scr=$(realpath "$2")
work=$3
probe=$(realpath "$4")
desk_stub=$(realpath "$5")
bits=$6
shots=$7
other_setup=${8:+$(realpath -m "$8")}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/drive.sh"

passed=0
failed=0
check() {
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
    passed=$((passed + 1))
  else
    echo "FAIL: $what"
    failed=$((failed + 1))
  fi
}

finish() {
  wine_env_stop
  rm -rf "$work/prefix"
  echo "install: $passed passed, $failed failed"
  if [ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]; then echo "install test: PASS"; else echo "install test: FAIL"; fi
}
trap finish EXIT
# A run cut short (ctest's time-out) still stops what it started.
trap 'exit 1' TERM INT

# The display of the test run serves as well as a new one.
[ -n "${DISPLAY:-}" ] && export ZIMRO_USE_DISPLAY=1
mkdir -p "$work" "$shots"
rm -f "$shots"/*.png
wine_env_start "$work/prefix"
hold=$(dirname "$scr")/hold_desktop.exe
[ -f "$hold" ] && wine_env_hold_desktop "$hold"

desktop='HKCU\Control Panel\Desktop'
settings='HKCU\Software\Vandrel\Zimro Screen Saver'
vendor='HKCU\Software\Vandrel'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zimro'

# The installer's system folder: for the 32-bit saver in a 64-bit prefix the
# one of 32-bit programs, for the 64-bit saver the system's own.
if [ "$bits" = 32 ] && [ -d "$WINEPREFIX/drive_c/windows/syswow64" ]; then
  folder="$WINEPREFIX/drive_c/windows/syswow64"
else
  folder="$WINEPREFIX/drive_c/windows/system32"
fi
installed="$folder/Zimro.scr"
view="/reg:$bits"
# Both savers can be installed side by side; their entries tell them apart.
entry_name="Zimro Screen Saver"
[ "$bits" = 64 ] && entry_name="Zimro Screen Saver (64-bit)"

# A value as text (a DWORD as "0x..."); empty and a failure when it is not there.
reg_value() {
  local out
  out=$(wine reg query "$1" /v "$2" "$view" </dev/null 2>/dev/null | tr -d '\r') || return 1
  sed -n "s/^ *$2 *REG_[A-Z_]* *//p" <<<"$out" | head -n 1
}
reg_has() { reg_value "$@" >/dev/null; }
reg_key_exists() { wine reg query "$1" "$view" </dev/null >/dev/null 2>&1; }
# Paths as a program of the saver's word size sees them: Debian's "wine"
# starts its tools as 32-bit programs, for which system32 is SysWOW64.
own_wine=wine
[ "$bits" = 64 ] && [ -x /usr/lib/wine/wine64 ] && own_wine=/usr/lib/wine/wine64
unix_path() { "$own_wine" winepath -u "$1" </dev/null 2>/dev/null | tr -d '\r'; }
win_path() { "$own_wine" winepath -w "$1" </dev/null 2>/dev/null | tr -d '\r'; }
same_file() { cmp -s "$1" "$2"; }
# Whether a Windows path names the file or folder at a Unix path.
names() {
  local path
  path=$(unix_path "$1")
  [ -n "$path" ] && [ -e "$path" ] && [ "$(realpath "$path")" = "$(realpath "$2")" ]
}
absent() { [ ! -e "$1" ]; }
not() { ! "$@"; }
# Says what it got when that is not what was wanted.
equals() { [ "$1" = "$2" ] || { echo "   got '$1', wanted '$2'"; return 1; }; }
at_least() { [ "$1" -ge "$2" ]; }

# The version as the saver's own version block gives it; the installer's
# pages, its entry and its own version block must all say the same.
version=$(wine "$probe" --version "$(win_path "$scr")" </dev/null 2>/dev/null | tr -d '\r')
echo "   the saver's version: ${version:-none}"
check "the saver has a version" test -n "$version"
check "the installer's version block carries the saver's version" \
  equals "$(wine "$probe" --version "$(win_path "$setup")" </dev/null 2>/dev/null | tr -d '\r')" "$version"
# The 64-bit setup says so wherever it names itself.
word_size=""
[ "$bits" = 64 ] && word_size=" (64-bit)"
full_name="Zimro Screen Saver $version$word_size"
setup_title="$full_name Setup"
uninstall_title="$full_name Uninstall"

# --- the installer's pages, through the controls Wine gives them ---------
# One line per control of the window: class, visible, checked, x, y, text.
controls() { wine "$probe" "$1" </dev/null 2>/dev/null | tr -d '\r'; }
visible_texts() { controls "$1" | awk -F'\t' '$2 == 1 { print $6 }'; }
shows() { visible_texts "$1" | grep -qF -- "$2"; }
hidden() { controls "$1" | awk -F'\t' -v t="$2" '$6 == t && $2 == 1 { found = 1 } END { exit found }'; }
shows_any_case() { visible_texts "$1" | grep -qiF -- "$2"; }
no_text_has() { ! visible_texts "$1" | grep -qiF -- "$2"; }
# 1 or 0 for the visible check box with that text, nothing when there is none.
check_state() { controls "$1" | awk -F'\t' -v t="$2" '$6 == t && $2 == 1 { print $3; exit }'; }
# Gives up soon when there is no such window at all.
wait_shows() {
  local list misses=0
  for _ in $(seq 1 60); do
    if list=$(controls "$1"); then
      awk -F'\t' '$2 == 1 { print $6 }' <<<"$list" | grep -qF -- "$2" && return 0
    else
      misses=$((misses + 1))
      [ "$misses" -ge 30 ] && break
    fi
    sleep 0.2
  done
  echo "   no '$2' in the window '$1'"
  return 1
}
# A real click in the middle of the visible control with that text.
click() {
  local line
  line=$(controls "$1" | awk -F'\t' -v t="$2" '$6 == t && $2 == 1' | head -n 1)
  [ -n "$line" ] || { echo "   no control '$2' to click in '$1'"; return 1; }
  xdotool mousemove "$(cut -f4 <<<"$line")" "$(cut -f5 <<<"$line")" click 1
  sleep 0.5
}
# The window alone, as it is on the screen.
# A title as a pattern that matches it literally.
title_pattern() { sed 's/[]()*+?{}|^$\\.[]/\\&/g' <<<"$1"; }
take_shot() {
  local id X Y WIDTH HEIGHT
  id=$(x_wait_window "^$(title_pattern "$2")" 5) || return 1
  eval "$(xdotool getwindowgeometry --shell "$id" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$shots/$1.png" && echo "   screenshot: $shots/$1.png"
}
page_shot() { check "a screenshot of the page $1" take_shot "$@"; }

window_up() { x_wait_window "^$(title_pattern "$1")\$" 10 >/dev/null; }
saver_shows() { x_wait_window '^Screen Saver Main Form$' 10 >/dev/null; }

# --- what one run does -----------------------------------------------------
install_silently() { wine "$(win_path "$setup")" /S </dev/null >/dev/null 2>&1; }

# Whether nothing the uninstaller removes is left, waiting a while: a silent
# uninstaller copies itself away, starts the copy and returns at once.
gone_in_time() {
  local uninstaller=$1
  for _ in $(seq 1 150); do
    [ ! -e "$installed" ] && ! reg_key_exists "$uninstall_key" && [ ! -e "$uninstaller" ] && return 0
    sleep 0.2
  done
  return 1
}
uninstaller_path() { unix_path "$(reg_value "$uninstall_key" UninstallString | tr -d '"')"; }
uninstall_silently() {
  local command uninstaller
  command=$(reg_value "$uninstall_key" QuietUninstallString)
  uninstaller=$(uninstaller_path)
  [ -n "$command" ] && [ -n "$uninstaller" ] || return 1
  # The quiet string as the system runs it: the program in quotes, then "/S".
  [ "$command" = "\"$(win_path "$uninstaller")\" /S" ] || { echo "   QuietUninstallString = $command"; return 1; }
  wine "$(win_path "$uninstaller")" /S </dev/null >/dev/null 2>&1
  gone_in_time "$uninstaller"
}

# The change-password dialog of the installed saver, filled in as a user does.
set_password() {
  "$own_wine" "$(win_path "$installed")" /a </dev/null >/dev/null 2>&1 &
  local pid=$!
  x_wait_window '^Zimro Screen Saver Password$' 10 >/dev/null || { kill "$pid" 2>/dev/null; return 1; }
  sleep 1
  xdotool type --delay 50 'Secret'; xdotool key Tab; xdotool type --delay 50 'Secret'
  click 'Zimro Screen Saver Password' OK
  wait_exit "$pid" 5 || { kill "$pid" 2>/dev/null; return 1; }
  [ -n "$(reg_value "$settings" Password)" ]
}

expect_installed() {
  check "Zimro.scr is in the system folder, byte for byte" same_file "$installed" "$scr"
  local saver
  saver=$(reg_value "$desktop" SCRNSAVE.EXE)
  echo "   SCRNSAVE.EXE = $saver"
  check "SCRNSAVE.EXE names the installed saver" names "$saver" "$installed"
  check "SCRNSAVE.EXE is a short path without blanks" not grep -q ' ' <<<"${saver:- }"
  local uninstaller
  uninstaller=$(reg_value "$uninstall_key" UninstallString)
  echo "   UninstallString = $uninstaller"
  check "the uninstall entry names its uninstaller" test -f "$(uninstaller_path)"
  check "the uninstall entry's name" equals "$(reg_value "$uninstall_key" DisplayName)" "$entry_name"
  check "the uninstall entry's version is the version block's" equals "$(reg_value "$uninstall_key" DisplayVersion)" "$version"
  check "the uninstall entry's publisher" equals "$(reg_value "$uninstall_key" Publisher)" "Vandrel"
  check "the uninstall entry's icon is the saver's" names "$(reg_value "$uninstall_key" DisplayIcon)" "$installed"
  check "the uninstall entry's location is the system folder" names "$(reg_value "$uninstall_key" InstallLocation)" "$folder"
  local size
  size=$(reg_value "$uninstall_key" EstimatedSize)
  echo "   EstimatedSize = $size"
  check "the uninstall entry's size (KB) covers the saver" at_least "$(( ${size:-0} ))" "$(( $(stat -c %s "$scr") / 1024 ))"
}

# $1: the uninstaller as it was before.
expect_removed() {
  check "Zimro.scr is gone" absent "$installed"
  check "SCRNSAVE.EXE is gone" not reg_has "$desktop" SCRNSAVE.EXE
  check "the uninstall entry is gone" not reg_key_exists "$uninstall_key"
  check "the uninstaller and its folder are gone" absent "$(dirname "$1")"
  check "the saver's settings and password are gone" not reg_key_exists "$settings"
  check "the vendor's key, then empty, is gone" not reg_key_exists "$vendor"
}

# Exit codes as the shell gets them from Wine: their low 8 bits.
REBOOT=$((3010 & 255))
SAVER_RUNNING=170
IN_USE=32
SETUP_RUNNING=$((1618 & 255))
NEWER=$((1638 & 255))
setup_exit() { wine "$(win_path "$setup")" /S "$@" </dev/null >/dev/null 2>&1; echo $?; }
short_win_path() { "$own_wine" winepath -s "$(win_path "$1")" </dev/null 2>/dev/null | tr -d '\r'; }
# The uninstaller run where it is, so that its own exit code comes back; it
# cannot delete itself then, so only for runs that remove nothing.
uninstall_in_place() {
  local uninstaller
  uninstaller=$(uninstaller_path)
  wine "$(win_path "$uninstaller")" /S "_?=$(short_win_path "$(dirname "$uninstaller")")" </dev/null >/dev/null 2>&1
  echo $?
}
# The 32-bit build's uninstaller, beside the 64-bit one.
uninstall_other() {
  local command
  command=$(view=/reg:32 reg_value "$uninstall_key" QuietUninstallString)
  [ -n "$command" ] || return 1
  wine "$(sed 's/^"\([^"]*\)".*/\1/' <<<"$command")" /S </dev/null >/dev/null 2>&1
  for _ in $(seq 1 150); do
    [ ! -e "$WINEPREFIX/drive_c/windows/syswow64/Zimro.scr" ] && ! view=/reg:32 reg_key_exists "$uninstall_key" && return 0
    sleep 0.2
  done
  return 1
}
pending_renames() {
  wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' /v PendingFileRenameOperations \
    </dev/null 2>/dev/null | tr -d '\r'
}
# A deletion left for the restart that names Zimro.scr itself would take a
# later install with it.
no_pending_delete_of_saver() {
  local pending
  pending=$(pending_renames)
  grep -qi zimro <<<"$pending" &&
    echo "   pending at the restart: $(grep -oiE 'zimro[^\\]*' <<<"$pending" | sort -u | tr '\n' ' ')"
  ! grep -qiE 'zimro\.scr(\\0|$)' <<<"$pending"
}

echo "== silently"
check "installer exits with code 0" install_silently
expect_installed
check "a password set in the saver's dialog is stored" set_password
uninstaller=$(uninstaller_path)
check "silent uninstall finishes (saver, entry and uninstaller gone)" uninstall_silently
expect_removed "$uninstaller"

echo "== what is not ours stays"
other='C:\windows\system32\other.scr'
other_product="$vendor\\Other Product"
check "second install exits with code 0" install_silently
wine reg add "$desktop" /v SCRNSAVE.EXE /t REG_SZ /d "$other" /f </dev/null >/dev/null 2>&1
wine reg add "$other_product" /v Setting /t REG_SZ /d kept /f </dev/null >/dev/null 2>&1
wine reg add "$settings" /v Password /t REG_SZ /d 0102 /f </dev/null >/dev/null 2>&1
check "second silent uninstall finishes" uninstall_silently
check "another saver's SCRNSAVE.EXE is left alone" equals "$(reg_value "$desktop" SCRNSAVE.EXE)" "$other"
check "the saver's settings are gone" not reg_key_exists "$settings"
check "another product of the vendor is left alone" equals "$(reg_value "$other_product" Setting)" kept
wine reg delete "$vendor" /f </dev/null >/dev/null 2>&1
wine reg delete "$desktop" /v SCRNSAVE.EXE /f </dev/null >/dev/null 2>&1

echo "== the system's part alone, as an administrator's elevated run does it"
# Elevated with another account's approval, this run is that account: it
# must not touch the current user's choice or settings.
wine reg add "$settings" /v Password /t REG_SZ /d 0102 /f </dev/null >/dev/null 2>&1
check "the system's part exits with code 0" equals "$(setup_exit /MACHINE)" 0
check "it installs Zimro.scr" same_file "$installed" "$scr"
check "it writes the uninstall entry" equals "$(reg_value "$uninstall_key" DisplayName)" "$entry_name"
check "it leaves the user's screen-saver choice alone" not reg_has "$desktop" SCRNSAVE.EXE
uninstaller=$(uninstaller_path)
wine "$(win_path "$uninstaller")" /S /MACHINE "_?=$(short_win_path "$(dirname "$uninstaller")")" </dev/null >/dev/null 2>&1
check "the uninstaller's system part removes the saver" absent "$installed"
check "the uninstaller's system part removes the entry" not reg_key_exists "$uninstall_key"
check "the uninstaller's system part leaves the user's password" equals "$(reg_value "$settings" Password)" 0102
rm -f "$uninstaller"; rmdir "$(dirname "$uninstaller")" "$(dirname "$(dirname "$uninstaller")")" 2>/dev/null
wine reg delete "$vendor" /f </dev/null >/dev/null 2>&1

echo "== a dialog or preview of Zimro running during setup and uninstall"
# Each is ended (it holds nothing), and nothing is left for a restart.
host_out="$work/host.out"
: >"$host_out"
wine "$probe" --host </dev/null >"$host_out" 2>/dev/null &
host_pid=$!
for _ in $(seq 1 100); do [ -s "$host_out" ] && break; sleep 0.1; done
host=$(tr -d '\r\n' <"$host_out")
echo "   the preview's host window: ${host:-none}"
while IFS='|' read -r what switch title; do
  switch=${switch//HOST/$host}
  for step in setup uninstall; do
    if [ "$step" = setup ]; then install_silently; fi
    # shellcheck disable=SC2086
    "$own_wine" "$(win_path "$installed")" $switch </dev/null >/dev/null 2>&1 &
    running=$!
    if [ "$title" = "Probe Host" ]; then
      # The preview's box, in the host's window.
      for _ in $(seq 1 50); do [ -n "$(controls "$title")" ] && break; sleep 0.2; done
      check "$what ($switch) runs before $step" test -n "$(controls "$title")"
    else
      check "$what ($switch) runs before $step" window_up "$title"
    fi
    if [ "$step" = setup ]; then
      check "setup with $what running exits with code 0" equals "$(setup_exit)" 0
    else
      uninstaller=$(uninstaller_path)
      check "uninstall with $what running finishes" uninstall_silently
      expect_removed "$uninstaller"
    fi
    check "setup ends $what" wait_exit "$running" 10
    kill "$running" 2>/dev/null
    check "nothing waits for a restart to delete Zimro.scr ($step, $what)" no_pending_delete_of_saver
  done
done <<'ROWS'
the settings dialog|/c|Zimro Screensaver Setup
the change-password dialog|/a|Zimro Screen Saver Password
a preview|/p HOST|Probe Host
ROWS
kill "$host_pid" 2>/dev/null

echo "== the full-screen saver running during setup and uninstall"
# Never ended from outside (it switched the system's screen saver off):
# setup says so and changes nothing; silently it fails.
check "setup exits with code 0" install_silently
echo "an older saver" >"$installed"
wine reg add "$settings" /v Password /t REG_SZ /d 0102 /f </dev/null >/dev/null 2>&1
wine reg add "$desktop" /v SCRNSAVE.EXE /t REG_SZ /d "$other" /f </dev/null >/dev/null 2>&1
cp "$scr" "$work/running.scr"
"$own_wine" "$(win_path "$work/running.scr")" /s </dev/null >/dev/null 2>&1 &
running=$!
check "the saver runs full screen" saver_shows
check "setup with the saver running exits with code $SAVER_RUNNING" equals "$(setup_exit)" "$SAVER_RUNNING"
check "it leaves Zimro.scr as it was" equals "$(cat "$installed")" "an older saver"
check "it leaves the user's choice as it was" equals "$(reg_value "$desktop" SCRNSAVE.EXE)" "$other"
check "uninstall with the saver running exits with code $SAVER_RUNNING" equals "$(uninstall_in_place)" "$SAVER_RUNNING"
check "it leaves Zimro.scr" equals "$(cat "$installed")" "an older saver"
check "it leaves the uninstall entry" reg_key_exists "$uninstall_key"
check "it leaves the saver's password" equals "$(reg_value "$settings" Password)" 0102
check "the saver still runs" x_visible '^Screen Saver Main Form$'
xdotool mousemove 300 300; sleep 0.3; xdotool mousemove 400 400; sleep 0.3; xdotool mousemove 500 500
check "the saver ends on a mouse movement" wait_exit "$running" 10
kill "$running" 2>/dev/null
rm -f "$work/running.scr"
check "once it ended, setup exits with code 0" install_silently
check "and replaces Zimro.scr" same_file "$installed" "$scr"

# hold_installed --hold|--lock: another program keeps the installed saver
# open (mapped, or locked against renaming too) until $holder is ended; it
# says "held" into $hold_out once it does.
hold_out="$work/hold.out"
hold_installed() {
  : >"$hold_out"
  wine "$probe" "$1" "$(win_path "$installed")" </dev/null >"$hold_out" 2>/dev/null &
  holder=$!
  for _ in $(seq 1 100); do grep -q held "$hold_out" && break; sleep 0.1; done
}

echo "== Zimro.scr held by another program"
# It cannot be deleted, only moved: moved aside, it goes at the restart,
# and nothing pending names Zimro.scr itself, which a later install writes.
hold_installed --hold
check "another program holds Zimro.scr" grep -q held "$hold_out"
check "setup with it held exits with code $REBOOT (restart needed)" equals "$(setup_exit)" "$REBOOT"
check "setup replaces Zimro.scr all the same" same_file "$installed" "$scr"
check "nothing waits for a restart to delete Zimro.scr (setup)" no_pending_delete_of_saver
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null
hold_installed --hold
uninstaller=$(uninstaller_path)
wine "$(win_path "$uninstaller")" </dev/null >/dev/null 2>&1 &
wait_shows "$uninstall_title" "Welcome to $full_name Uninstall" && click "$uninstall_title" "&Next >"
wait_shows "$uninstall_title" "Uninstall $full_name" && click "$uninstall_title" "&Uninstall"
wait_shows "$uninstall_title" "Uninstallation Complete" && click "$uninstall_title" "&Next >"
check "the uninstaller's finish page says a restart deletes the saver" \
  wait_shows "$uninstall_title" "the next restart deletes it"
check "it offers to restart later, chosen" equals "$(controls "$uninstall_title" | awk -F'\t' '$6 == "I want to manually reboot later" && $2 == 1 { print "yes" }')" yes
page_shot 11-uninstall-finish-restart "$uninstall_title"
click "$uninstall_title" "I want to manually reboot later"
click "$uninstall_title" "&Finish"
check "uninstall with it held finishes" gone_in_time "$uninstaller"
check "nothing waits for a restart to delete Zimro.scr (uninstall)" no_pending_delete_of_saver
check "setup again before the restart exits with code 0" install_silently
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null
# The restart as Wine does it: pending deletions are carried out.
wine wineboot -r </dev/null >/dev/null 2>&1
check "after the restart the new install's Zimro.scr is there" same_file "$installed" "$scr"
check "after the restart the moved old ones are gone" not compgen -G "$folder/Zimro.scr.*.old"
check "silent uninstall finishes" uninstall_silently

echo "== Zimro.scr locked by another program"
# Neither replaced nor moved: setup and uninstall say so and change nothing.
check "setup exits with code 0" install_silently
wine reg add "$settings" /v Password /t REG_SZ /d 0102 /f </dev/null >/dev/null 2>&1
hold_installed --lock
check "another program locks Zimro.scr" grep -q held "$hold_out"
check "setup with it locked exits with code $IN_USE" equals "$(setup_exit)" "$IN_USE"
check "it leaves Zimro.scr where it was" same_file "$installed" "$scr"
check "uninstall with it locked exits with code $IN_USE" equals "$(uninstall_in_place)" "$IN_USE"
check "it leaves Zimro.scr" same_file "$installed" "$scr"
check "it leaves the uninstall entry" reg_key_exists "$uninstall_key"
check "it leaves the user's choice" names "$(reg_value "$desktop" SCRNSAVE.EXE)" "$installed"
check "it leaves the saver's password" equals "$(reg_value "$settings" Password)" 0102
check "nothing waits for a restart to delete Zimro.scr (locked)" no_pending_delete_of_saver
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null
check "once it is free, silent uninstall finishes" uninstall_silently

echo "== two setups at once"
# Both word sizes share the one mutex: they share the user's settings.
wine "$(win_path "$setup")" </dev/null >/dev/null 2>&1 &
first=$!
check "the first setup shows its welcome page" wait_shows "$setup_title" "Welcome to $setup_title"
check "a second setup meanwhile exits with code $SETUP_RUNNING" equals "$(setup_exit)" "$SETUP_RUNNING"
check "it installs nothing" absent "$installed"
if [ -f "$other_setup" ]; then
  check "the other word size's setup meanwhile exits with code $SETUP_RUNNING" \
    equals "$(wine "$(win_path "$other_setup")" /S </dev/null >/dev/null 2>&1; echo $?)" "$SETUP_RUNNING"
fi
wine "$(win_path "$setup")" </dev/null >/dev/null 2>&1 &
second=$!
check "a second setup through the pages says that one runs" \
  wait_shows "$setup_title" "Another setup or uninstall of Zimro Screen Saver is running."
page_shot 13-second-setup "$setup_title"
click "$setup_title" "OK"
report_exit "second setup" "$second" "the second setup" "after OK"
check "it exits with code $SETUP_RUNNING" equals "$?" "$SETUP_RUNNING"
click "$setup_title" "Cancel"
wait_shows "$setup_title" "Are you sure you want to quit" && click "$setup_title" "&Yes"
check "the first setup, cancelled, exits" wait_exit "$first" 10
kill "$first" 2>/dev/null
check "once it ended, a setup exits with code 0" install_silently

echo "== older, the same and newer versions installed"
# A newer or unreadable version is never replaced silently; the same one
# is repaired, an older one upgraded.
while IFS='|' read -r what registered code; do
  [ "$registered" = THIS ] && registered=$version
  wine reg add "$uninstall_key" /v DisplayVersion /t REG_SZ /d "$registered" /f "$view" </dev/null >/dev/null 2>&1
  echo "a damaged saver" >"$installed"
  check "over $what ($registered): setup exits with code $code" equals "$(setup_exit)" "$code"
  if [ "$code" = 0 ]; then
    check "over $what: Zimro.scr is replaced" same_file "$installed" "$scr"
    check "over $what: the entry has this version" equals "$(reg_value "$uninstall_key" DisplayVersion)" "$version"
  else
    check "over $what: Zimro.scr stays" equals "$(cat "$installed")" "a damaged saver"
    check "over $what: the entry keeps its version" equals "$(reg_value "$uninstall_key" DisplayVersion)" "$registered"
  fi
done <<ROWS
a newer version|9.99.0000|$NEWER
a newer version with fewer parts|2.0|$NEWER
a version that is no version|1.00.0002-beta|$NEWER
the same version|THIS|0
an older version|1.00.0001|0
an older version with leading zeros|0001.00.0000|0
ROWS
wine reg add "$uninstall_key" /v DisplayVersion /t REG_SZ /d 9.99.0000 /f "$view" </dev/null >/dev/null 2>&1
wine "$(win_path "$setup")" </dev/null >/dev/null 2>&1 &
pid=$!
check "through the pages, setup over a newer version asks first" wait_shows "$setup_title" "9.99.0000 is installed, which is newer"
page_shot 10-newer-installed "$setup_title"
click "$setup_title" "&No"
report_exit "newer installed" "$pid" "the installer" "after No"
check "No leaves the newer version (exit code $NEWER)" equals "$?" "$NEWER"
check "silent uninstall finishes" uninstall_silently

if [ "$bits" = 64 ]; then
  echo "== both word sizes installed, either uninstalled first"
  # One settings key for both: the password goes with the last of them.
  check "the 32-bit setup is given" test -f "$other_setup"
  while IFS='|' read -r first_out; do
    check "this setup exits with code 0" install_silently
    check "the 32-bit setup exits with code 0" equals "$(wine "$(win_path "$other_setup")" /S </dev/null >/dev/null 2>&1; echo $?)" 0
    check "the 32-bit saver is in SysWOW64" test -f "$WINEPREFIX/drive_c/windows/syswow64/Zimro.scr"
    check "a password set in the saver's dialog is stored" set_password
    if [ "$first_out" = 32 ]; then
      check "the 32-bit uninstall finishes" uninstall_other
      check "the 64-bit saver stays" same_file "$installed" "$scr"
      check "the password stays for the 64-bit saver" reg_has "$settings" Password
      check "this uninstall finishes" uninstall_silently
    else
      # Through the pages, which say what stays.
      uninstaller=$(uninstaller_path)
      wine "$(win_path "$uninstaller")" </dev/null >/dev/null 2>&1 &
      wait_shows "$uninstall_title" "Welcome to $uninstall_title" && click "$uninstall_title" "&Next >"
      check "the uninstaller says that the password stays for the 32-bit saver" \
        wait_shows "$uninstall_title" "Its settings and password stay for the 32-bit Zimro Screen Saver."
      page_shot 12-uninstall-confirm-32-bit-stays "$uninstall_title"
      click "$uninstall_title" "&Uninstall"
      wait_shows "$uninstall_title" "Uninstallation Complete" && click "$uninstall_title" "&Next >"
      wait_shows "$uninstall_title" "Completing $uninstall_title" && click "$uninstall_title" "&Finish"
      check "this uninstall finishes" gone_in_time "$uninstaller"
      check "the password stays for the 32-bit saver" reg_has "$settings" Password
      check "the 32-bit uninstall finishes" uninstall_other
    fi
    check "with both gone, the password is gone ($first_out-bit first)" not reg_key_exists "$settings"
    check "with both gone, the vendor's key is gone ($first_out-bit first)" not reg_key_exists "$vendor"
  done <<'ROWS'
32
64
ROWS
fi

echo "== through the pages, where the system has no screen-saver settings"
wine "$(win_path "$setup")" </dev/null >/dev/null 2>&1 &
pid=$!
check "the welcome page names the product and version" wait_shows "$setup_title" "Welcome to $setup_title"
check "the welcome page says what it installs" shows "$setup_title" "This will install $full_name on your computer"
page_shot 1-welcome "$setup_title"
click "$setup_title" "&Next >"
check "the licence page comes" wait_shows "$setup_title" "License Agreement"
check "the licence page shows the licence" shows "$setup_title" "Copyright (c) 2026 Vandrel"
check "the licence is MIT's" shows "$setup_title" "MIT License"
page_shot 2-licence "$setup_title"
click "$setup_title" "I &Agree"
check "the install page completes" wait_shows "$setup_title" "Installation Complete"
page_shot 3-install "$setup_title"
click "$setup_title" "&Next >"
check "the finish page comes" wait_shows "$setup_title" "Completing $setup_title"
check "the finish page offers the preview, unchecked" equals "$(check_state "$setup_title" "Preview Zimro")" 0
check "the finish page hides the settings' choice" hidden "$setup_title" "Open the screen-saver settings with Zimro selected"
page_shot 4-finish "$setup_title"
click "$setup_title" "Preview Zimro"
check "a click checks the preview" equals "$(check_state "$setup_title" "Preview Zimro")" 1
click "$setup_title" "&Finish"
check "the installer exits with code 0 after Finish" report_exit install "$pid" "the installer" "after Finish"
check "Finish starts the saver full screen" saver_shows
saver_line=""
for p in $(wine_env_prefix_pids); do
  line=$(tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null)
  grep -qi 'zimro\.scr' <<<"$line" && saver_line=$line
done
echo "   the saver runs as: $saver_line"
check "the preview is the installed saver with /s" grep -qiE "$(basename "$folder")\\\\zimro\\.scr\"? /s" <<<"$saver_line"
# The first movement is only recorded; the second one ends the saver.
xdotool mousemove 300 300; sleep 0.3; xdotool mousemove 400 400; sleep 0.3; xdotool mousemove 500 500
for _ in $(seq 1 50); do x_visible '^Screen Saver Main Form$' || break; sleep 0.1; done
check "the preview ends on a mouse movement" not x_visible '^Screen Saver Main Form$'
expect_installed

echo "== again over it, where the system has the screen-saver settings"
echo "an older saver" >"$installed"
wine reg add "$desktop" /v SCRNSAVE.EXE /t REG_SZ /d "$other" /f </dev/null >/dev/null 2>&1
cp "$desk_stub" "$folder/desk.cpl"
# Wine 10 has a desk.cpl of its own, which it loads before a file put in its
# place; the stand-in is to be the one.
overrides=$WINEDLLOVERRIDES
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;desk.cpl=n"
record="$WINEPREFIX/drive_c/install_screen_saver.txt"
rm -f "$record"
wine "$(win_path "$setup")" </dev/null >/dev/null 2>&1 &
pid=$!
check "the welcome page says that the installed version is repaired" \
  wait_shows "$setup_title" "This version is installed already: Setup repairs it."
click "$setup_title" "&Next >"
wait_shows "$setup_title" "License Agreement" && click "$setup_title" "I &Agree"
wait_shows "$setup_title" "Installation Complete" && click "$setup_title" "&Next >"
check "the finish page comes" wait_shows "$setup_title" "Completing $setup_title"
check "the finish page offers the settings, checked" equals "$(check_state "$setup_title" "Open the screen-saver settings with Zimro selected")" 1
check "the preview stays unchecked" equals "$(check_state "$setup_title" "Preview Zimro")" 0
page_shot 5-finish-with-settings "$setup_title"
click "$setup_title" "&Finish"
check "the installer exits with code 0 after Finish" report_exit reinstall "$pid" "the installer" "after Finish"
for _ in $(seq 1 50); do [ -s "$record" ] && break; sleep 0.2; done
handed=$(cat "$record" 2>/dev/null)
echo "   the settings were given: $handed"
check "the settings are given the installed saver's path" names "$handed" "$installed"
check "the settings are given the path SCRNSAVE.EXE holds" equals "$handed" "$(reg_value "$desktop" SCRNSAVE.EXE)"
expect_installed
rm -f "$folder/desk.cpl"
export WINEDLLOVERRIDES=$overrides

echo "== uninstall through its pages, with a password set"
check "a password set in the saver's dialog is stored" set_password
uninstaller=$(uninstaller_path)
wine "$(win_path "$uninstaller")" </dev/null >/dev/null 2>&1 &
check "the uninstaller's welcome page comes" wait_shows "$uninstall_title" "Welcome to $uninstall_title"
check "it says what it removes" shows "$uninstall_title" "This will remove $full_name from your computer."
page_shot 6-uninstall-welcome "$uninstall_title"
click "$uninstall_title" "&Next >"
check "the uninstaller's page comes" wait_shows "$uninstall_title" "Uninstall $full_name"
check "the uninstaller names the system folder" shows_any_case "$uninstall_title" "$(win_path "$folder")"
check "the uninstaller names no Program Files folder" no_text_has "$uninstall_title" "Program Files"
check "it says that the password goes" shows "$uninstall_title" "its settings and its saver password."
page_shot 7-uninstall-confirm "$uninstall_title"
click "$uninstall_title" "&Uninstall"
check "the uninstall page completes" wait_shows "$uninstall_title" "Uninstallation Complete"
page_shot 8-uninstall-done "$uninstall_title"
click "$uninstall_title" "&Next >"
check "the uninstaller's finish page comes" wait_shows "$uninstall_title" "Completing $uninstall_title"
check "it says it is done, with no restart" shows "$uninstall_title" "$full_name has been removed from your computer."
page_shot 9-uninstall-finish "$uninstall_title"
click "$uninstall_title" "&Finish"
check "uninstall finishes (saver, entry and uninstaller gone)" gone_in_time "$uninstaller"
expect_removed "$uninstaller"

[ "$failed" -eq 0 ]
