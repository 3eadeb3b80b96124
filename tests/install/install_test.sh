#!/usr/bin/env bash
# The installer and uninstaller in a fresh Wine prefix, silently and through
# their pages with real mouse and keyboard input: what an install leaves (the
# saver in the system folder, the user's screen-saver choice, the uninstall
# entry), that an uninstall takes back all of it and the saver's password but
# nothing of anybody else's, and an install over an existing one.
# Usage: install_test.sh <Zimro-Setup.exe> <Zimro.scr it holds> <work dir>
#          <install_probe.exe> <desk.cpl stand-in> <32|64> <screenshot dir>
set -uo pipefail
setup=$(realpath "$1")
scr=$(realpath "$2")
work=$3
probe=$(realpath "$4")
desk_stub=$(realpath "$5")
bits=$6
shots=$7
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
equals() { [ "$1" = "$2" ]; }
at_least() { [ "$1" -ge "$2" ]; }

# The version as the saver's own version block gives it; the installer's
# pages, its entry and its own version block must all say the same.
version=$(wine "$probe" --version "$(win_path "$scr")" </dev/null 2>/dev/null | tr -d '\r')
echo "   the saver's version: ${version:-none}"
check "the saver has a version" test -n "$version"
check "the installer's version block carries the saver's version" \
  equals "$(wine "$probe" --version "$(win_path "$setup")" </dev/null 2>/dev/null | tr -d '\r')" "$version"
setup_title="Zimro Screen Saver $version Setup"
uninstall_title="Zimro Screen Saver $version Uninstall"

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
page_shot() {
  local id X Y WIDTH HEIGHT
  id=$(x_wait_window "^$(sed 's/[.]/[.]/g' <<<"$2")" 5) || return 1
  eval "$(xdotool getwindowgeometry --shell "$id" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$shots/$1.png" && echo "   screenshot: $shots/$1.png"
}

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

echo "== through the pages, where the system has no screen-saver settings"
wine "$(win_path "$setup")" </dev/null >/dev/null 2>&1 &
pid=$!
check "the welcome page names the product and version" wait_shows "$setup_title" "Welcome to Zimro Screen Saver $version Setup"
page_shot 1-welcome "$setup_title"
click "$setup_title" "&Install"
check "the install page completes" wait_shows "$setup_title" "Installation Complete"
page_shot 2-install "$setup_title"
click "$setup_title" "&Next >"
check "the finish page comes" wait_shows "$setup_title" "Completing Zimro Screen Saver $version Setup"
check "the finish page offers the preview, unchecked" equals "$(check_state "$setup_title" "Preview Zimro")" 0
check "the finish page hides the settings' choice" hidden "$setup_title" "Open the screen-saver settings with Zimro selected"
page_shot 3-finish "$setup_title"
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
wait_shows "$setup_title" "Welcome to Zimro Screen Saver $version Setup" && click "$setup_title" "&Install"
wait_shows "$setup_title" "Installation Complete" && click "$setup_title" "&Next >"
check "the finish page comes" wait_shows "$setup_title" "Completing Zimro Screen Saver $version Setup"
check "the finish page offers the settings, checked" equals "$(check_state "$setup_title" "Open the screen-saver settings with Zimro selected")" 1
check "the preview stays unchecked" equals "$(check_state "$setup_title" "Preview Zimro")" 0
page_shot 4-finish-with-settings "$setup_title"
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
check "the uninstaller's page comes" wait_shows "$uninstall_title" "Uninstall Zimro Screen Saver $version"
check "the uninstaller names the system folder" shows_any_case "$uninstall_title" "$(win_path "$folder")"
check "the uninstaller names no Program Files folder" no_text_has "$uninstall_title" "Program Files"
page_shot 5-uninstall-confirm "$uninstall_title"
click "$uninstall_title" "&Uninstall"
check "the uninstall page completes" wait_shows "$uninstall_title" "Uninstallation Complete"
page_shot 6-uninstall-done "$uninstall_title"
click "$uninstall_title" "&Close"
check "uninstall finishes (saver, entry and uninstaller gone)" gone_in_time "$uninstaller"
expect_removed "$uninstaller"

[ "$failed" -eq 0 ]
