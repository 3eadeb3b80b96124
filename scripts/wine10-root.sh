#!/usr/bin/env bash
# A Debian 13 root with the Wine that distribution ships (10.0), made once
# per machine outside the clone, and a way to run a command in it with the
# work tree at the same path, so that the build trees' paths hold there.
# Usage: wine10-root.sh build            makes the root unless it is made
#        wine10-root.sh tree             makes build/wine10 a copy of build/win32
#        wine10-root.sh run <command...> runs the command in it (as root)
# The root is ZIMRO_WINE10_ROOT (/var/cache/zimro/trixie); it is made under
# a temporary name and renamed only once complete, so that a build cut short
# is never taken for one that finished. Each run is in mount and process
# namespaces of its own: its mounts and its processes go with it, also when
# it is killed, and runs side by side do not touch each other's mounts.
set -uo pipefail
tree=$(cd "$(dirname "$0")/.." && pwd)
dest=${ZIMRO_WINE10_ROOT:-/var/cache/zimro/trixie}
mirror=${ZIMRO_DEBIAN_MIRROR:-http://deb.debian.org/debian}
# Wine as a user installs it, with what it recommends: the X extensions its
# X11 driver loads (without the 32-bit libXi it cannot confine the pointer,
# and a full-screen window's thread then asks for that again and again) and
# the fonts it ships. Then what the suites use: the X tools of wine-env.sh
# and drive.sh, the desktop cases' window manager and terminal, and ctest.
wine_packages=(wine wine32:i386 wine64)
packages=(xvfb xdotool x11-utils x11-xserver-utils x11-apps imagemagick openbox xterm cmake procps)
# The desktop matrix's other window managers and compositors, and the session
# bus that xfwm4, metacity and mutter want, as scripts/setup.sh installs them
# on the host. They have a stamp of their own: a root made before they were
# listed gets them installed into it, added to what is there (other runs may
# be using it), and the stamp of the lists above, which copies of this script
# from before compare, stays as it was.
desktop_packages=(icewm fluxbox i3 awesome fvwm3 xfwm4 metacity mutter picom xcompmgr dbus-x11)

# Namespaces, mounts and chroot need root: the whole script runs as root.
[ "$(id -u)" -ne 0 ] && exec sudo -E bash "$0" "$@"

recipe="${wine_packages[*]} with recommends; ${packages[*]}"
made() { [ -e "$dest/etc/zimro-root" ] && [ "$(cat "$dest/etc/zimro-root")" = "$recipe" ]; }
furnished() {
  [ -e "$dest/etc/zimro-root-desktops" ] &&
    [ "$(cat "$dest/etc/zimro-root-desktops")" = "${desktop_packages[*]}" ]
}

# install_desktops <root>: the window managers into a root, in a mount
# namespace of its own. The package lists the root was made with come first,
# so that what is there is not upgraded under the runs using it; only when
# Debian's mirror no longer has those versions are the lists fetched again.
install_desktops() {
  unshare --mount --pid --fork --kill-child bash -euo pipefail -c '
    mount --make-rprivate /
    root=$1; shift
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --rbind /dev "$root/dev"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    get() { chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get -q install -y \
              --no-install-recommends "$@" >>"$root.desktops.log" 2>&1; }
    get "$@" || { chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get -q update \
                    >>"$root.desktops.log" 2>&1 && get "$@"; } ||
      { tail -n 20 "$root.desktops.log"; exit 1; }
    chroot "$root" apt-get clean
  ' _ "$1" "${desktop_packages[@]}" || return 1
  echo "${desktop_packages[*]}" | tee "$1/etc/zimro-root-desktops" >/dev/null
  rm -f "$1.desktops.log"
}

build() {
  made && furnished && return 0
  mkdir -p "$(dirname "$dest")"
  # One build at a time on a machine; a second waits and then finds it made.
  exec 9>"$dest.lock"
  flock 9
  made && furnished && return 0
  if made; then
    echo "wine10-root: installing the window managers into $dest (once per machine)"
    local start=$SECONDS
    install_desktops "$dest" || { echo "wine10-root: installing the window managers failed"; return 1; }
    echo "wine10-root: installed in $((SECONDS - start)) s"
    return 0
  fi
  local tmp="$dest.partial"
  rm -rf "$tmp"
  echo "wine10-root: making $dest (once per machine)"
  local start=$SECONDS
  # Debootstrap and apt mount proc and friends into the root; the private
  # mount namespace takes those mounts away however the build ends.
  unshare --mount --pid --fork --kill-child bash -euo pipefail -c '
    mount --make-rprivate /
    tmp=$1 mirror=$2 wine=$3; shift 3
    debootstrap --variant=minbase trixie "$tmp" "$mirror" >"$tmp.log" 2>&1 ||
      { tail -n 20 "$tmp.log"; exit 1; }
    mount -t proc proc "$tmp/proc"
    mount --rbind /sys "$tmp/sys"
    mount --rbind /dev "$tmp/dev"
    cp /etc/resolv.conf "$tmp/etc/resolv.conf"
    chroot "$tmp" dpkg --add-architecture i386
    chroot "$tmp" env DEBIAN_FRONTEND=noninteractive apt-get -q update >>"$tmp.log" 2>&1
    chroot "$tmp" env DEBIAN_FRONTEND=noninteractive apt-get -q install -y \
      $wine >>"$tmp.log" 2>&1 || { tail -n 20 "$tmp.log"; exit 1; }
    chroot "$tmp" env DEBIAN_FRONTEND=noninteractive apt-get -q install -y \
      --no-install-recommends "$@" >>"$tmp.log" 2>&1 || { tail -n 20 "$tmp.log"; exit 1; }
    chroot "$tmp" apt-get clean
  ' _ "$tmp" "$mirror" "${wine_packages[*]}" "${packages[@]}" || { echo "wine10-root: making the root failed"; return 1; }
  install_desktops "$tmp" || { echo "wine10-root: making the root failed"; return 1; }
  echo "$recipe" | tee "$tmp/etc/zimro-root" >/dev/null
  rm -rf "$dest" "$tmp.log"
  mv "$tmp" "$dest"
  echo "wine10-root: made in $((SECONDS - start)) s, Wine $(chroot "$dest" dpkg-query -W -f "\${Version}" wine)"
}

run() {
  made || { echo "wine10-root: no root at $dest; run '$0 build' first"; return 1; }
  # The build trees' ctest files include the gtest discovery script of the
  # cmake that configured them, by its path.
  local modules
  modules=$(ls -d /usr/share/cmake-[0-9]* 2>/dev/null | head -n 1)
  unshare --mount --pid --fork --kill-child bash -uo pipefail -c '
    set -e
    mount --make-rprivate /
    root=$1 tree=$2 modules=$3 dir=$4; shift 4
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --rbind /dev "$root/dev"
    # The hosts X servers and ours pick display numbers by the lock files.
    mount --bind /tmp "$root/tmp"
    mkdir -p "$root$tree"
    mount --bind "$tree" "$root$tree"
    # The copy of the 32-bit tree (see copy_tree) at the path of that tree,
    # and a folder of its own for the screenshots of the installer, which
    # the 32-bit suite clears and writes at the same time.
    if [ -e "$root$tree/build/wine10/.copy-of-win32" ]; then
      mount --bind "$root$tree/build/wine10" "$root$tree/build/win32"
      mkdir -p "$root$tree/build/screenshots/installer/wine10"
      mount --bind "$root$tree/build/screenshots/installer/wine10" "$root$tree/build/screenshots/installer"
    fi
    if [ -n "$modules" ] && [ -z "$(ls -A "$root$modules" 2>/dev/null)" ]; then
      mkdir -p "$root$modules"
      mount --bind -o ro "$modules" "$root$modules"
    fi
    set +e
    exec chroot "$root" env HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      bash -c "cd \"\$0\" && exec \"\$@\"" "$dir" "$@"
  ' _ "$dest" "$tree" "$modules" "$PWD" "$@" &
  run_pid=$!
  trap 'stop_run; exit 1' TERM INT HUP
  wait "$run_pid"
}

# The Wine 10 suite runs the very programs the 32-bit suite runs under
# Wine 8, from a copy of their tree: a suite writes into its tree (ctest's
# lists, the cases' prefixes and files), and the two run side by side. The
# copy's files name the 32-bit tree's paths, where run puts the copy; a
# build of its own took as long again as the 32-bit one (about two minutes
# of the two cores of a small machine).
copy_tree() {
  local from=$tree/build/win32 to=$tree/build/wine10
  [ -e "$from/Zimro.scr" ] || { echo "wine10-root: no 32-bit build in $from"; return 1; }
  # Without the prefixes a run cut short may have left there (1.3 GB each).
  rm -rf "$to" && mkdir -p "$to" &&
    tar -C "$from" --exclude=prefix -cf - . | tar -C "$to" -xf - && : >"$to/.copy-of-win32"
}

# unshare ignores TERM while it waits: the command (the namespace's first
# process) is asked to stop, so that it can stop what it started, and then
# unshare is killed, which kills every process left in the namespace. A
# sharded suite stops each shard's programs and deletes their prefixes
# before it ends, which takes some seconds.
stop_run() {
  local child
  child=$(cat "/proc/$run_pid/task/$run_pid/children" 2>/dev/null)
  [ -n "$child" ] && kill -TERM $child 2>/dev/null
  for _ in $(seq 1 300); do
    [ -z "$(cat "/proc/$run_pid/task/$run_pid/children" 2>/dev/null)" ] && break
    sleep 0.1
  done
  kill -KILL "$run_pid" 2>/dev/null
  wait "$run_pid" 2>/dev/null
}

case ${1:-} in
  build) build ;;
  tree) copy_tree ;;
  run) shift; run "$@" ;;
  *) echo "usage: $0 build | tree | run <command...>" >&2; exit 2 ;;
esac
