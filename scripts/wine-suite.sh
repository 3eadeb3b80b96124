#!/usr/bin/env bash
# Runs one build tree's Windows-side and end-to-end tests (its ctest preset)
# on a display, in a prefix and with a wineserver of its own, all stopped by
# process id when it ends, also when it is stopped.
# Usage: wine-suite.sh <preset> [ctest arguments]
set -uo pipefail
cd "$(dirname "$0")/.."
preset=$1; shift
. scripts/wine-env.sh
trap wine_env_stop EXIT
wine_env_start "$PWD/build/wine/$preset/prefix"
wine_env_hold_desktop "$PWD/build/$preset/hold_desktop.exe"
echo "wine-suite: $preset under $(wine --version </dev/null 2>/dev/null)"
ctest --preset "$preset" "$@" &
ctest_pid=$!
# ctest closes with its own counts unless it is ended first; then the log
# says so, since the run's summary counts a suite without them as failed.
trap 'kill "$ctest_pid" 2>/dev/null; echo "wine-suite: $preset stopped before its closing line"; exit 1' TERM INT HUP
wait "$ctest_pid"
rc=$?
[ "$rc" -gt 128 ] && echo "wine-suite: $preset: ctest ended by signal $((rc - 128)) before its closing line"
exit "$rc"
