#!/usr/bin/env bash
# Builds everything and runs every test: the native tests with sanitizers,
# then the Windows-side and end-to-end tests of both word sizes under Wine,
# each on a virtual display of its own.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/setup.sh || exit 1
mkdir -p build
# The Debian 13 root for the Wine 10 suite, made once per machine while the
# trees build.
bash scripts/wine10-root.sh build >build/wine10-root.log 2>&1 &
root_pid=$!

jobs=$(nproc)
# In CI (CI=true, as CI services set it and .ci/run does) a compiler warning
# fails the build; elsewhere it is only printed. Said each time, so that a
# tree configured once for CI does not keep it.
werror=OFF
[ "${CI:-}" = true ] && werror=ON
for preset in native win32 win64 wine10; do
  cmake --preset "$preset" -DZIMRO_WERROR="$werror" >/dev/null &&
    cmake --build --preset "$preset" -j "$jobs" || exit 1
done

summary=()
failed=0

run_ctest() {
  local name=$1; shift
  local log="$root/build/$name-ctest.log"
  ctest "$@" 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  [ "$rc" -eq 0 ] || failed=1
}

run_ctest native --preset native -j "$jobs"

# The 32-bit and the 64-bit suites under Wine 8, and the 32-bit one again
# under Wine 10 in the Debian 13 root (from a tree of its own, since a suite
# writes into its tree), run side by side, each on a display, in a prefix
# and with a wineserver of its own: most of their time is spent waiting on
# the programs they drive, not computing. Each line is marked with its suite.
wine_suite() {
  local name=$1; shift
  "$@" >"$root/build/$name-ctest.log" 2>&1 &
  suites+=($!)
  tail -n +1 --pid=$! -F "$root/build/$name-ctest.log" 2>/dev/null | sed -u "s/^/[$name] /" &
  tails+=($!)
}
suites=() tails=() matrix=()
wine_suites=(win32 win64 wine10)
for name in "${wine_suites[@]}"; do : >"$root/build/$name-ctest.log"; done
trap 'kill "${suites[@]}" "${tails[@]}" "${matrix[@]##*:}" "$root_pid" 2>/dev/null' EXIT
wine_suite win32 bash scripts/wine-suite.sh win32
wine_suite win64 bash scripts/wine-suite.sh win64
# The keyboard under each window manager (tests/monitors/desktop_matrix.sh),
# each on a display and in a prefix of its own, beside the suites: under
# Wine 8, and once those have ended under Wine 10 in the root (rows named
# "wine10 <manager> <row>"), one Wine at a time, so that one set of
# prefixes (1.3 GB each) is on the disk at once and the suites keep pace.
# desktop_matrix <label before each manager's name> <build tree> [command to run it in]
declare -A matrix_rc=()
desktop_matrix() {
  local label=$1 tree=$root/build/$2 wm; shift 2
  for wm in $(. scripts/wine-env.sh; wine_env_window_managers); do
    "$@" bash tests/monitors/desktop_matrix.sh "$tree/tests/e2e/zimro_e2e.exe" \
      "$tree/hold_desktop.exe" "$wm" "$tree/Zimro.scr" \
      >"$root/build/desktop-${label// /-}$wm.log" 2>&1 &
    matrix+=("$label$wm:$!")
  done
}
matrix_wait() {
  local entry
  for entry in "${matrix[@]}"; do
    [ -n "${matrix_rc[${entry%%:*}]:-}" ] && continue
    wait "${entry##*:}"; matrix_rc[${entry%%:*}]=$?
  done
}
desktop_matrix "" win32
if wait "$root_pid"; then
  wine_suite wine10 bash scripts/wine10-root.sh run bash scripts/wine-suite.sh wine10
  matrix_wait
  desktop_matrix "wine10 " wine10 bash scripts/wine10-root.sh run
else
  cat build/wine10-root.log; failed=1
fi
for pid in "${suites[@]}"; do wait "$pid" || failed=1; done
for pid in "${tails[@]}"; do wait "$pid" 2>/dev/null; done
trap - EXIT
# Each suite's closing line, or that it has none, and every test it failed,
# by name, from ctest's line for each test (also there when ctest itself
# never got to its closing list). A suite that ended before its closing line
# counts as one failure more than the tests it failed, and the closing line
# names it.
failed_tests() {
  sed -nE 's/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: (.*[^ .]) *\.*\*\*\*([^0-9]*[^0-9 ]).*/\1 (\2)/p' "$1"
}
total=0 bad=0 unfinished=()
for name in native "${wine_suites[@]}"; do
  log=$root/build/$name-ctest.log
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
  mapfile -t fails < <(failed_tests "$log")
  if [ -n "$line" ]; then
    n=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    b=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
    summary+=("$name: $line")
  else
    ok=$(grep -cE '^ *[0-9]+/[0-9]+ +Test +#[0-9]+: .* Passed ' "$log")
    b=$((${#fails[@]} + 1)) n=$((ok + ${#fails[@]} + 1))
    summary+=("$name: FAILED, ended without its closing line ($ok tests passed and ${#fails[@]} failed before)")
    unfinished+=("$name")
    failed=1
  fi
  total=$((total + n)) bad=$((bad + b))
  for t in "${fails[@]}"; do summary+=("  [$name] failed: $t"); done
done
# Each manager's rows count in the closing line; a manager whose script
# failed without a failed row counts as one failed row. Rows known to fail
# are named and counted apart.
desk_ok=0 desk_bad=0 desk_known=0
matrix_wait
for entry in "${matrix[@]}"; do
  name=${entry%%:*}; log="$root/build/desktop-${name// /-}.log" rc=${matrix_rc[$name]}
  # Its own names: the suites' count of failures is in bad.
  ok=$(grep -c ': passed' "$log") rows_bad=$(grep -c ': FAILED' "$log") known=$(grep -c 'KNOWN FAILURE' "$log")
  [ "$rc" -ne 0 ] && [ "$rows_bad" -eq 0 ] && rows_bad=1
  [ "$rc" -ne 0 ] && failed=1
  desk_ok=$((desk_ok + ok)) desk_bad=$((desk_bad + rows_bad)) desk_known=$((desk_known + known))
  summary+=("desktop $name: $ok rows passed, $rows_bad failed, $known known to fail")
  grep -E ': (FAILED|KNOWN FAILURE|passed on the second try)' "$log" | sed "s/^/  [$name] /"
done

# One closing line for the whole run, from the suites' own counts.
total=$((total + desk_ok + desk_bad)); bad=$((bad + desk_bad))
printf '%s\n' "${summary[@]}"
ended=
[ ${#unfinished[@]} -gt 0 ] &&
  ended="; ended without their closing line, counted as one failure each: ${unfinished[*]}"
echo "$((total - bad)) passed, $bad failed ($desk_known desktop rows known to fail, named above$ended)"
[ "$failed" -eq 0 ] && [ "$bad" -eq 0 ]
