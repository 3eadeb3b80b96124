#!/usr/bin/env bash
# Runs the installer silently in a fresh Wine prefix and checks what it left:
# the saver in the system folder, the user's screen-saver choice and the
# uninstall entry; then runs the uninstaller silently and checks that all of
# it is gone, and that it leaves a saver chosen since then alone.
# Usage: install_test.sh <Zimro-Setup.exe> <Zimro.scr it holds> <work dir>
set -uo pipefail
setup=$(realpath "$1")
scr=$(realpath "$2")
work=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/wine-env.sh"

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

# The display of the test run serves as well as a new one.
[ -n "${DISPLAY:-}" ] && export ZIMRO_USE_DISPLAY=1
mkdir -p "$work"
wine_env_start "$work/prefix"

desktop='HKCU\Control Panel\Desktop'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zimro'

# A REG_SZ value as text; empty and a failure when it is not there.
reg_value() {
  local out
  out=$(wine reg query "$1" /v "$2" /reg:32 </dev/null 2>/dev/null | tr -d '\r') || return 1
  sed -n "s/^ *$2 *REG_[A-Z_]* *//p" <<<"$out" | head -n 1
}
reg_key_exists() { wine reg query "$1" /reg:32 </dev/null >/dev/null 2>&1; }
unix_path() { wine winepath -u "$1" </dev/null 2>/dev/null | tr -d '\r'; }

# The installer's $SYSDIR: the 32-bit system folder of a 64-bit prefix.
if [ -d "$WINEPREFIX/drive_c/windows/syswow64" ]; then
  installed="$WINEPREFIX/drive_c/windows/syswow64/Zimro.scr"
else
  installed="$WINEPREFIX/drive_c/windows/system32/Zimro.scr"
fi

install() {
  wine "$(wine winepath -w "$setup" </dev/null 2>/dev/null | tr -d '\r')" /S </dev/null >/dev/null 2>&1
}

# A silent uninstaller copies itself away, starts the copy and returns at
# once: wait for what it removes.
uninstall() {
  local command
  command=$(reg_value "$uninstall_key" UninstallString | tr -d '"')
  [ -n "$command" ] || return 1
  wine "$command" /S </dev/null >/dev/null 2>&1
  for _ in $(seq 1 150); do
    [ ! -e "$installed" ] && ! reg_key_exists "$uninstall_key" && [ ! -e "$(unix_path "$command")" ] && return 0
    sleep 0.2
  done
  return 1
}

same_file() { cmp -s "$1" "$2"; }
names_installed_file() {
  local path
  path=$(unix_path "$1")
  [ -n "$path" ] && same_file "$path" "$scr"
}
absent() { [ ! -e "$1" ]; }
not() { ! "$@"; }
equals() { [ "$1" = "$2" ]; }

check "installer exits with code 0" install
check "Zimro.scr is in the system folder, byte for byte" same_file "$installed" "$scr"
saver=$(reg_value "$desktop" SCRNSAVE.EXE)
echo "   SCRNSAVE.EXE = $saver"
check "SCRNSAVE.EXE names the installed saver" names_installed_file "$saver"
check "SCRNSAVE.EXE is a short path without blanks" not grep -q ' ' <<<"${saver:- }"
uninstaller=$(reg_value "$uninstall_key" UninstallString | tr -d '"')
echo "   UninstallString = $uninstaller"
check "the uninstall entry names its uninstaller" test -f "$(unix_path "$uninstaller")"
check "the uninstall entry has a display name" equals "$(reg_value "$uninstall_key" DisplayName)" "Zimro Screen Saver"

check "silent uninstall finishes (saver, entry and uninstaller gone)" uninstall
check "Zimro.scr is gone" absent "$installed"
check "SCRNSAVE.EXE is gone" not reg_value "$desktop" SCRNSAVE.EXE
check "the uninstall entry is gone" not reg_key_exists "$uninstall_key"

# Another saver chosen after installing stays chosen.
other='C:\windows\system32\other.scr'
check "second install exits with code 0" install
wine reg add "$desktop" /v SCRNSAVE.EXE /t REG_SZ /d "$other" /f </dev/null >/dev/null 2>&1
check "second silent uninstall finishes" uninstall
check "another saver's SCRNSAVE.EXE is left alone" equals "$(reg_value "$desktop" SCRNSAVE.EXE)" "$other"

[ "$failed" -eq 0 ]
