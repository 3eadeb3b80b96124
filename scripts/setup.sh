#!/usr/bin/env bash
# Installs what building and testing need, only when something is missing,
# so that a second run costs a fraction of a second.
set -euo pipefail

need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

# libgtest-dev: GoogleTest ready-built for the native tests (the Windows
# builds compile it from googletest's sources).
# x11-apps (xwd), libx11-dev and gcc: the benchmark's screen captures and
# its start-up timer bench/xwatch.c.
packages=(wine wine32:i386 wine64 xvfb xdotool x11-utils x11-xserver-utils x11-apps
          mingw-w64 g++-mingw-w64-i686 cmake ninja-build googletest libgtest-dev
          imagemagick python3 nsis clang libclang-rt-14-dev gcc libx11-dev)
# A window manager for the tests on a desktop as users have it.
packages+=(openbox xterm)
# The desktop matrix's other window managers and compositors, and the session
# bus that xfwm4, metacity and mutter want.
packages+=(icewm fluxbox i3 awesome fvwm3 xfwm4 metacity mutter picom xcompmgr dbus-x11)
# The Debian 13 root of the Wine 10 suite (scripts/wine10-root.sh).
packages+=(debootstrap)
for p in "${packages[@]}"; do have_pkg "$p" || need+=("$p"); done
[ ${#need[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "setup: installing ${need[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${need[@]}"
