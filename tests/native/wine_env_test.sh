#!/usr/bin/env bash
# The suites stop a prefix's programs by finding every process whose
# environment names the prefix (scripts/wine-env.sh). The Wine 10 suite runs
# in a process namespace of its own with the 32-bit tree's copy mounted at
# that tree's path, so its prefixes have the very names of the 32-bit
# suite's, and its processes are visible from outside: a process of another
# namespace is never one of ours, whatever its prefix. Needs root (unshare);
# without it the test is skipped (exit code 77).
# Usage: wine_env_test.sh [wine-env.sh]   (another one, to show it failing)
set -uo pipefail
env_script=${1:-$(cd "$(dirname "$0")/../../scripts" && pwd)/wine-env.sh}
[ "$(id -u)" -eq 0 ] || { echo "skipped: needs root for a process namespace"; exit 77; }
. "$env_script"
export WINEPREFIX=/tmp/zimro-wine-env-test-$$/prefix
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null' EXIT
sleep 60 &
ours=$!
pids+=("$ours")
unshare --pid --fork --kill-child sleep 60 &
pids+=($!)
# The sleep inside the namespace, as this namespace numbers it.
theirs=
for _ in $(seq 1 50); do
  theirs=$(pgrep -P "$!" -x sleep | head -n 1)
  [ -n "$theirs" ] && break
  sleep 0.1
done
[ -n "$theirs" ] || { echo "FAILED: the process in a namespace of its own did not start"; exit 1; }
found=$(wine_env_prefix_pids)
status=0
if grep -qx "$ours" <<<"$found"; then echo "passed: a process of this namespace in the prefix is found"
else echo "FAILED: a process of this namespace in the prefix is not found"; status=1; fi
if grep -qx "$theirs" <<<"$found"; then echo "FAILED: a process of another namespace in the prefix is taken for ours"; status=1
else echo "passed: a process of another namespace is left alone"; fi
exit "$status"
