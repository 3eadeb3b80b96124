#!/usr/bin/env bash
# Builds everything and runs every test: the native tests with sanitizers,
# then the Windows-side and end-to-end tests under Wine on a virtual display.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/setup.sh || exit 1

jobs=$(nproc)
cmake --preset native >/dev/null && cmake --build --preset native -j "$jobs" || exit 1
cmake --preset win32 >/dev/null && cmake --build --preset win32 -j "$jobs" || exit 1
cmake --preset win64 >/dev/null && cmake --build --preset win64 -j "$jobs" || exit 1

. scripts/wine-env.sh
trap wine_env_stop EXIT
summary=()
failed=0

run_ctest() {
  local name=$1; shift
  local log="$root/build/$name-ctest.log"
  ctest "$@" 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  [ "$rc" -eq 0 ] || failed=1
  summary+=("$name: $(grep -E 'tests passed' "$log" | tail -n 1)")
}

run_ctest native --preset native -j "$jobs"

wine_env_start "$root/build/wine/prefix"
wine_env_hold_desktop "$root/build/win32/hold_desktop.exe"
run_ctest win32 --preset win32
# The same tests for the 64-bit build, in the same prefix.
run_ctest win64 --preset win64
wine_env_stop
trap - EXIT

# One closing line for the whole run, from the suites' own counts.
total=0; bad=0
for f in build/native-ctest.log build/win32-ctest.log build/win64-ctest.log; do
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$f" | tail -n 1)
  if [ -z "$line" ]; then failed=1; continue; fi
  n=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
  b=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
  total=$((total + n)); bad=$((bad + b))
done
printf '%s\n' "${summary[@]}"
echo "$((total - bad)) passed, $bad failed"
[ "$failed" -eq 0 ] && [ "$bad" -eq 0 ]
