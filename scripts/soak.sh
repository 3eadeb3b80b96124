#!/usr/bin/env bash
# Soak: "/s" with a password for SOAK_MINUTES (10) under bursts of input that
# the gate cancels, printing the saver's GUI objects and memory every minute;
# then SOAK_CYCLES (200) start/stop cycles of each switch, after which no
# process, window or registry change may be left behind.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
minutes=${SOAK_MINUTES:-10}
cycles=${SOAK_CYCLES:-200}
bash scripts/setup.sh || exit 1
cmake --preset win32 >/dev/null && cmake --build --preset win32 || exit 1
scr=build/win32/Zimro.scr
counts=build/win32/bench/gui_counts.exe
. scripts/drive.sh
trap wine_env_stop EXIT
unset ZIMRO_USE_DISPLAY
wine_env_start "$root/build/wine/soak-prefix"
wine_env_hold_desktop "$root/build/win32/hold_desktop.exe"

# The stored form of "soak", as the saver's scrambler makes it.
stored=$(python3 -c '
t = "SOAK"; out = ""
for i, ch in enumerate(t, 1):
    c = ord(ch) + 5 + 3 * i
    while c > 126: c -= 126
    while c < 33: c += 33
    out += chr(c)
print(out)')
wait_visible() { x_wait_window "^$1\$" 5 >/dev/null; }
first='' last=''
sample() {  # linux pid, label
  local line rss
  line=$(wine "$counts" Zimro.scr </dev/null 2>/dev/null | tr -d '\r')
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$1/status" 2>/dev/null)
  echo "soak: minute $2: ${line:-no counts} linux_rss_kb=${rss:-?} fds=$(ls "/proc/$1/fd" 2>/dev/null | wc -l)"
  [ "$2" = 1 ] && first=$line
  last=$line
}
field() { sed -nE "s/.*\b$1=([0-9]+).*/\1/p" <<<"$2"; }

failed=0
wine_reg add 'HKCU\Control Panel\Desktop' /v ScreenSaveUsePassword /t REG_SZ /d 1 /f
wine_reg add 'HKCU\Software\Vandrel\Zimro Screen Saver' /v Password /t REG_SZ /d "$stored" /f
xdotool mousemove 700 500
wine "$scr" /s </dev/null >/dev/null 2>&1 &
saver=$!
wait_visible 'Screen Saver Main Form' || { echo "soak: the saver did not start"; exit 1; }
sample "$saver" 0
end=$((SECONDS + minutes * 60)); next=$((SECONDS + 60)); minute=1
while [ "$SECONDS" -lt "$end" ]; do
  # A closing input opens the prompt; Escape cancels it and the saver runs on.
  xdotool key a; sleep 0.4; xdotool key Escape; sleep 0.3
  xdotool mousemove_relative 15 15; sleep 0.4; xdotool key Escape; sleep 0.3
  kill -0 "$saver" 2>/dev/null || { echo "soak: the saver ended without its password"; failed=1; break; }
  if [ "$SECONDS" -ge "$next" ]; then sample "$saver" "$minute"; minute=$((minute + 1)); next=$((next + 60)); fi
  sleep 3
done
sample "$saver" "$minute"
# Typing the password is the end-to-end tests' business; the soak only
# needed the saver to hold out, so it is ended here.
if kill -0 "$saver" 2>/dev/null; then
  echo "soak: the saver ran $minutes minutes behind its password"
  kill "$saver"; wait_exit "$saver"
fi
wine_reg delete 'HKCU\Software\Vandrel' /f
wine_reg delete 'HKCU\Control Panel\Desktop' /v ScreenSaveUsePassword /f
# Flat after the first minute: the same handle and GUI object counts, and
# private bytes within 100 kB.
if [ -n "$first" ]; then
  for key in handles gdi user; do
    [ "$(field $key "$first")" = "$(field $key "$last")" ] ||
      { echo "soak: $key went from $(field $key "$first") to $(field $key "$last")"; failed=1; }
  done
  growth=$(( $(field private_kb "$last") - $(field private_kb "$first") ))
  [ "$growth" -le 100 ] || { echo "soak: private bytes grew by $growth kB"; failed=1; }
  [ "$failed" -eq 0 ] && echo "soak: flat from minute 1 to the end"
fi

before=$(wine reg query 'HKCU\Control Panel\Desktop' </dev/null 2>/dev/null | sort)
cycle() {  # switch, window title ("" for none), key that ends it ("" for none)
  wine "$scr" $1 </dev/null >/dev/null 2>&1 &
  local pid=$!
  if [ -n "$2" ]; then
    wait_visible "$2" || { echo "soak: $1 showed no window"; return 1; }
    sleep 0.3  # until it has the focus
  fi
  [ -n "$3" ] && xdotool key "$3"
  [ "$1" = "/s" ] && { sleep 0.1; xdotool mousemove_relative 20 20; }
  wait_exit "$pid" || { echo "soak: $1 did not end"; kill "$pid"; return 1; }
}
for switch in "/s|Screen Saver Main Form|a" "/c|Zimro Screensaver Setup|Return" \
              "/a|Zimro Screen Saver Password|Escape" "/p 0||"; do
  IFS='|' read -r sw title key <<<"$switch"
  bad=0
  for _ in $(seq 1 "$cycles"); do cycle "$sw" "$title" "$key" || bad=$((bad + 1)); done
  left=0  # saver processes of this prefix still there (other runs may have their own)
  for p in $(wine_env_prefix_pids); do
    tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null | grep -q 'Zimro.scr' && left=$((left + 1))
  done
  echo "soak: $cycles cycles of $sw: $bad failed, $left processes left"
  [ "$bad" -eq 0 ] && [ "$left" -eq 0 ] || failed=1
done
x_visible '^(Screen Saver Main Form|Zimro Screensaver Setup|Zimro Screen Saver Password)$' && { echo "soak: a window was left"; failed=1; }
after=$(wine reg query 'HKCU\Control Panel\Desktop' </dev/null 2>/dev/null | sort)
if [ "$before" = "$after" ] && ! wine_reg query 'HKCU\Software\Vandrel'; then
  echo "soak: the registry is as it was"
else
  echo "soak: the registry changed"; diff <(echo "$before") <(echo "$after"); failed=1
fi
[ "$failed" -eq 0 ] && echo "soak: passed" || echo "soak: FAILED"
exit "$failed"
