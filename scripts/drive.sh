# Driving the saver's programs on an X display from a script: finding their
# windows, waiting for them to end, screenshots and the prefix's registry.
# Sourcing it also sources scripts/wine-env.sh.
. "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"

# wine_reg <reg arguments>: the prefix's registry, quietly.
wine_reg() { wine reg "$@" </dev/null >/dev/null 2>&1; }

# x_visible <title regex>: whether a window with such a title is visible.
x_visible() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

# x_wait_window <title regex> [seconds, 10]: prints the id of the first such
# visible window once there is one; fails when none comes in time.
x_wait_window() {
  local id
  for _ in $(seq 1 $((${2:-10} * 20))); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  return 1
}

# wait_exit <pid> [seconds, 5]: whether the process ends in time.
wait_exit() {
  for _ in $(seq 1 $((${2:-5} * 20))); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.05; done
  return 1
}

# screenshot <label> <file>: the whole display.
screenshot() {
  import -window root "$2"
  echo "$1: screenshot in $2"
}

# report_exit <label> <pid> <what> <after what>: waits for the process to end
# and reports its exit code, which it returns; ends the process and fails
# when it does not end by itself.
report_exit() {
  if ! wait_exit "$2"; then
    echo "$1: $3 did not exit $4"
    kill "$2"
    return 1
  fi
  local rc
  wait "$2"; rc=$?
  echo "$1: $3 exited with code $rc $4"
  return "$rc"
}

# use_build <label>: build (ZIMRO_BUILD, or build/ of the tree), scr, host
# and shots of that build tree; fails when a program is missing.
use_build() {
  build=${ZIMRO_BUILD:-$root/build}
  scr="$build/win32/Zimro.scr"
  host="$build/win32/SaverHost.exe"
  shots="$build/screenshots"
  local f
  for f in "$scr" "$host"; do
    [ -f "$f" ] || { echo "$1: $f is missing; run 'make build' first"; return 1; }
  done
}
