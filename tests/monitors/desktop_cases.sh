# Shared by the scripts that run end-to-end cases on a desktop of their own
# (a prefix, server and display that no other case shares), sourced as
#   . desktop_cases.sh <zimro_e2e.exe> <hold_desktop.exe> <work folder name> [geometry]
# It starts the display and the prefix, and stops them when the script ends.
set -uo pipefail
e2e=$1 holder=$2
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$root/scripts/wine-env.sh"
work=$(dirname "$e2e")/$3
# A prefix is 1.3 GB, and the suite's shards run these scripts side by side;
# the logs stay.
trap 'wine_env_stop; rm -rf "$work/prefix"' EXIT
unset ZIMRO_USE_DISPLAY
# A desktop's prefix is a copy of one made so (desktop_prefix.sh), where
# one is named; not exported, so the cases' own prefixes are made as before.
template=
[ "${WINE_ENV_DESKTOP:-0}" = 1 ] && template=${ZIMRO_DESKTOP_TEMPLATE:-}
WINE_ENV_TEMPLATE=$template wine_env_start "$work/prefix" ${4:+"$4"}

# run_cases <name> <gtest filter> <fewest that must pass> [test program]:
# runs the cases (of the end-to-end program unless another is named) in the
# prefix as it now is; fails unless that many ran, none was skipped and all
# passed.
run_cases() {
  local log="$work/$1.log" rc ran
  wine "${4:-$e2e}" --gtest_filter="$2" </dev/null >"$log" 2>&1
  rc=$?
  ran=$(grep -cE '^\[       OK \]' "$log")
  # A program that ended before its closing count ran only some of the
  # cases, whatever its exit code says.
  if ! grep -qE '^\[==========\] [0-9]+ tests? from [0-9]+ test suites? ran\.' "$log"; then
    echo "$1: FAILED (the test program ended before its closing count, $ran passed)"
    cat "$log"; return 1
  fi
  if [ "$rc" -ne 0 ] || [ "$ran" -lt "$3" ] || grep -q 'SKIPPED \]' "$log"; then
    echo "$1: FAILED ($ran passed)"; cat "$log"; return 1
  fi
  echo "$1: $ran passed"
}
