# Sourced by the run and test scripts: a virtual X display, a fresh Wine
# prefix and a persistent wineserver, all stopped again by process id.
# Usage: wine_env_start <prefix dir> [screen geometry]; ...; wine_env_stop
# With WINE_ENV_TEMPLATE (a shell variable, not exported, so that the cases'
# own prefixes never take it) naming a stopped prefix made so, the prefix is
# a copy of that one instead of one Wine makes.
# With WINE_ENV_DESKTOP=1 the display gets a window manager (openbox) and the
# prefix stays as Wine makes it: managed windows, no fonts linked into it.

WINE_ENV_PIDS=()

wine_env_start() {
  local prefix=$1 geometry=${2:-1024x768x24}
  local logdir
  logdir=$(dirname "$prefix")/logs
  mkdir -p "$logdir"
  if [ -z "${ZIMRO_USE_DISPLAY:-}" ]; then
    # The server picks a free display itself and names it once it listens,
    # so that suites started side by side never reach for the same one.
    local named="$logdir/display"
    : >"$named"
    Xvfb -displayfd 3 -noreset -screen 0 "$geometry" -nolisten tcp 3>"$named" </dev/null \
      >"$logdir/xvfb.log" 2>&1 &
    WINE_ENV_PIDS+=($!)
    for _ in $(seq 1 200); do [ -s "$named" ] && break; sleep 0.05; done
    export DISPLAY=":$(head -n 1 "$named")"
  fi
  [ "${WINE_ENV_DESKTOP:-0}" = 1 ] && wine_env_start_window_manager "$logdir"
  rm -rf "$prefix"
  export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [ -n "${WINE_ENV_TEMPLATE:-}" ]; then
    wine_env_copy_prefix "$WINE_ENV_TEMPLATE" "$prefix"
    wine_env_start_server
    return 0
  fi
  mkdir -p "$prefix"
  wine_env_start_server
  wine wineboot -i </dev/null >"$logdir/wineboot.log" 2>&1 || true
  [ "${WINE_ENV_DESKTOP:-0}" = 1 ] && return 0
  # Debian's Wine does not find the fonts it brings (MS Sans Serif, Tahoma,
  # Marlett for the caption buttons): without them every dialog falls back to
  # another face with other metrics.
  if [ -d /usr/share/wine/fonts ]; then
    ln -sf /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/" 2>/dev/null || true
  fi
  # Without a window manager, Wine waits ~2 s whenever a full-screen window
  # hides or goes away; unmanaged windows do not.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f </dev/null >/dev/null 2>&1
}

# wine_env_copy_prefix <prefix> <copy>: Wine's libraries (1.2 of a prefix's
# 1.3 GB), which Wine never writes once it made them, are linked, and every
# other file (the registry, the .ini files, what a case may write over) is
# copied, so that no case's writing reaches the other prefix.
wine_env_copy_prefix() {
  local from=$1 to=$2
  cp -al "$from" "$to" || return 1
  find "$to" -type f ! -path "$to/drive_c/windows/system32/*" ! -path "$to/drive_c/windows/syswow64/*" \
    -exec sh -c 'for f; do cp -p "$f" "$f.copy" && mv -f "$f.copy" "$f"; done' _ {} +
}

# A window manager in its default configuration, as a user's desktop has it:
# openbox unless WINE_ENV_WM names another (see wine_env_window_managers);
# ready once it has claimed the root window. Its home is a folder of the
# run's own, so that nothing it writes there reaches the user's.
wine_env_window_managers() {
  echo "openbox openbox+picom xfwm4 xfwm4-nocompositor icewm fluxbox i3 awesome fvwm3 metacity mutter none"
}
wine_env_start_window_manager() {
  local logdir=$1 wm=${WINE_ENV_WM:-openbox} home=$1/home
  [ "$wm" = none ] && return 0
  mkdir -p "$home/.config/i3"
  # i3's own default starts its configuration wizard, which waits for a user.
  [ -e /etc/i3/config ] && grep -v 'i3-config-wizard' /etc/i3/config >"$home/.config/i3/config"
  case "$wm" in
    xfwm4*|metacity|mutter)
      # These want a session bus; one of our own, stopped by its pid.
      local bus
      bus=$(dbus-daemon --session --fork --print-pid --print-address 2>/dev/null) || return 1
      export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 <<<"$bus") NO_AT_BRIDGE=1
      WINE_ENV_PIDS+=("$(sed -n 2p <<<"$bus")") ;;
  esac
  local command
  case "$wm" in
    openbox|openbox+picom) command=(openbox) ;;
    xfwm4) command=(xfwm4 --compositor=on) ;;
    xfwm4-nocompositor) command=(xfwm4 --compositor=off) ;;
    mutter) command=(mutter --x11 --replace) ;;
    *) command=("$wm") ;;
  esac
  HOME=$home "${command[@]}" </dev/null >"$logdir/wm.log" 2>&1 &
  WINE_ENV_PIDS+=($!)
  WINE_ENV_WM_PID=$!
  for _ in $(seq 1 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
  if [ "$wm" = openbox+picom ]; then
    HOME=$home picom </dev/null >"$logdir/picom.log" 2>&1 &
    WINE_ENV_PIDS+=($!)
    for _ in $(seq 1 100); do
      xprop -root _NET_WM_CM_S0 >/dev/null 2>&1 && break
      xdpyinfo 2>/dev/null | grep -q Composite || break
      sleep 0.05
    done
  fi
  return 0
}

# Another program's window on the desktop, in front and with the keyboard
# when the case starts.
wine_env_start_xterm() {
  xterm -geometry 80x24+40+40 -title 'Other Program' </dev/null >/dev/null 2>&1 &
  WINE_ENV_PIDS+=($!)
  for _ in $(seq 1 100); do
    xdotool search --onlyvisible --name '^Other Program$' >/dev/null 2>&1 && break
    sleep 0.05
  done
}

# A persistent server for WINEPREFIX. Foreground mode keeps its pid ours to
# stop; Wine programs started before its socket exists would start a server
# of their own.
wine_env_start_server() {
  local prefix=$WINEPREFIX
  wineserver -f -p </dev/null >"$(dirname "$prefix")/logs/wineserver.log" 2>&1 &
  WINE_ENV_SERVER=$!
  local server
  server=$(printf 'server-%x-%x' "$(stat -c %d "$prefix")" "$(stat -c %i "$prefix")")
  for _ in $(seq 1 200); do
    compgen -G "/tmp/.wine-$(id -u)/$server/socket" >/dev/null && break
    compgen -G "/tmp/wine-*/$server/socket" >/dev/null && break
    sleep 0.05
  done
}

# Ends every program in the prefix and its server, keeping the display: Wine
# reads some settings (the monitor layout among them) only when it starts.
wine_env_restart_server() {
  wine_env_stop_prefix
  kill "$WINE_ENV_SERVER" 2>/dev/null; wait "$WINE_ENV_SERVER" 2>/dev/null
  wine_env_start_server
}

# Wine ends its desktop process soon after the last program that uses it and
# a program started later waits ~10 s for a new one; a holder keeps it up.
wine_env_hold_desktop() {
  wine "$1" </dev/null >/dev/null 2>&1 &
}

# The processes running in our prefix; all of them were started by us
# (wineboot's services among them). Only those of our own process namespace:
# the Wine 10 suite runs in one of its own, with the 32-bit tree's copy
# mounted at that tree's path, so its prefixes have our prefixes' names.
wine_env_prefix_pids() {
  local p
  [ -n "${WINEPREFIX:-}" ] || return 0
  for p in /proc/[0-9]*; do
    p=${p#/proc/}
    [ "$p" = "$$" ] && continue
    [ "/proc/$p/ns/pid" -ef "/proc/$$/ns/pid" ] || continue
    if { tr "\0" "\n" <"/proc/$p/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
      echo "$p"
    fi
  done
}

wine_env_stop_prefix() {
  local round p pids
  for round in 1 2 3 4; do
    pids=$(wine_env_prefix_pids)
    [ -z "$pids" ] && break
    for p in $pids; do
      if [ "$round" -lt 4 ]; then kill "$p" 2>/dev/null; else kill -9 "$p" 2>/dev/null; fi
    done
    sleep 0.3
  done
}

wine_env_stop() {
  wine_env_stop_prefix
  if [ -n "${WINE_ENV_SERVER:-}" ]; then
    kill "$WINE_ENV_SERVER" 2>/dev/null; wait "$WINE_ENV_SERVER" 2>/dev/null
    WINE_ENV_SERVER=""
  fi
  for (( i=${#WINE_ENV_PIDS[@]}-1; i>=0; i-- )); do
    kill "${WINE_ENV_PIDS[$i]}" 2>/dev/null || true
    wait "${WINE_ENV_PIDS[$i]}" 2>/dev/null || true
  done
  WINE_ENV_PIDS=()
}
