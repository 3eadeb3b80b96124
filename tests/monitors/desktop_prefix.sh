#!/usr/bin/env bash
# A prefix as Wine makes it for a desktop (managed windows, no fonts linked
# into it), made once and stopped, for the desktop matrix's managers to copy
# (ZIMRO_DESKTOP_TEMPLATE, read by desktop_cases.sh): each copy is new to
# the programs that run in it as the prefix was, and Wine's boot in each of
# two dozen prefixes was time taken from the suites on a small machine.
# Usage: desktop_prefix.sh <folder>; the prefix is <folder>/prefix.
set -uo pipefail
. "$(dirname "$0")/../../scripts/wine-env.sh"
export WINE_ENV_DESKTOP=1 WINE_ENV_WM=none
unset ZIMRO_USE_DISPLAY
trap wine_env_stop EXIT
wine_env_start "$1/prefix" || exit 1
# The server writes the registry out as it stops; a boot that failed leaves
# none, and no prefix to copy.
wine_env_stop
trap - EXIT
[ -s "$1/prefix/system.reg" ] && [ -s "$1/prefix/user.reg" ] ||
  { echo "desktop_prefix: Wine made no prefix in $1"; exit 1; }
