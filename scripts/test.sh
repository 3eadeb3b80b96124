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
for preset in native win32 win64; do
  cmake --preset "$preset" -DZIMRO_WERROR="$werror" >/dev/null &&
    cmake --build --preset "$preset" -j "$jobs" || exit 1
done
# The Wine 10 suite's tree: a copy of the 32-bit one (wine10-root.sh).
bash scripts/wine10-root.sh tree || exit 1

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
# the programs they drive, not computing. Each suite is split further into
# shards side by side (scripts/wine-suite.sh). Each line is marked with its
# suite.
wine_suite() {
  local name=$1; shift
  "$@" >"$root/build/$name-ctest.log" 2>&1 &
  suites+=($!)
  tail -n +1 --pid=$! -F "$root/build/$name-ctest.log" 2>/dev/null | sed -u "s/^/[$name] /" &
  tails+=($!)
}
suites=() tails=() matrix=()
wine_suites=(win32 win64 wine10)
# The three suites run side by side already: on fewer than four cores a
# suite's second shard only adds a display, a server and their waits.
[ "$jobs" -lt 4 ] && [ -z "${ZIMRO_WINE_SHARDS:-}" ] && export ZIMRO_WINE_SHARDS=1
for name in "${wine_suites[@]}"; do : >"$root/build/$name-ctest.log"; done
templates=()
trap 'kill "${suites[@]}" "${tails[@]}" "${matrix[@]##*:}" "$root_pid" 2>/dev/null; rm -rf "${templates[@]}"' EXIT
wine_suite win32 bash scripts/wine-suite.sh win32
wine_suite win64 bash scripts/wine-suite.sh win64
# The keyboard under each window manager (tests/monitors/desktop_matrix.sh),
# each on a display and in a prefix of its own, beside the suites: under
# Wine 8, then under Wine 10 in the root (rows named "wine10 <manager>
# <row>"), each manager as soon as there is room for it.
# desktop_matrix <label before each manager's name> <build tree> [command to run it in]
# Beside the suites, as many managers run at once as there are cores, and
# no more than one Wine's twelve: on two cores, all twelve beside the
# suites' six shards made their waits run out (15 failures in 29 minutes).
# Once the suites have ended, twice as many: a manager's cases mostly wait,
# and on two cores the last managers then ran two at a time on cores that
# were idle half the time.
declare -A matrix_rc=()
managers=$(. scripts/wine-env.sh; wine_env_window_managers | wc -w)
matrix_at_once=${ZIMRO_MATRIX_AT_ONCE:-$(( jobs < managers ? jobs : managers ))}
matrix_running() {
  local entry n=0
  for entry in "${matrix[@]}"; do
    [ -z "${matrix_rc[${entry%%:*}]:-}" ] && kill -0 "${entry##*:}" 2>/dev/null && n=$((n + 1))
  done
  echo "$n"
}
matrix_room() {
  local pid limit=$((2 * matrix_at_once))
  for pid in "${suites[@]}"; do kill -0 "$pid" 2>/dev/null && limit=$matrix_at_once; done
  [ "$(matrix_running)" -lt "$limit" ]
}
# Each manager's prefix is a copy of one that this Wine made for the run
# (tests/monitors/desktop_prefix.sh); without it, each makes its own.
desktop_matrix() {
  local label=$1 tree=$root/build/$2 wm template; shift 2
  template=$root/build/wine/${label// /-}desktop-template
  templates+=("$template")
  mkdir -p "$template"
  "$@" bash tests/monitors/desktop_prefix.sh "$template" >"$template.log" 2>&1 ||
    { cat "$template.log"; template=; }
  for wm in $(. scripts/wine-env.sh; wine_env_window_managers); do
    until matrix_room; do sleep 1; done
    ZIMRO_DESKTOP_TEMPLATE=${template:+$template/prefix} \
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
# The Wine 10 suite starts before the Wine 8 matrix, which waits for a
# free slot on a machine with few cores: started after it, the suite was
# the last thing running on two cores (its 17 minutes from the 13th on).
root_ok=0
if wait "$root_pid"; then
  root_ok=1
  wine_suite wine10 bash scripts/wine10-root.sh run bash scripts/wine-suite.sh wine10
else
  cat build/wine10-root.log; failed=1
fi
desktop_matrix "" win32
[ "$root_ok" = 1 ] && desktop_matrix "wine10 " wine10 bash scripts/wine10-root.sh run
for pid in "${suites[@]}"; do wait "$pid" || failed=1; done
for pid in "${tails[@]}"; do wait "$pid" 2>/dev/null; done
trap - EXIT
# The summary: each suite's counts and failed tests, each manager's rows and
# one closing line (scripts/summary.sh, which has tests of its own).
matrix_wait
rm -rf "${templates[@]}"
args=()
for name in native "${wine_suites[@]}"; do args+=(-s "$name" "$root/build/$name-ctest.log"); done
for entry in "${matrix[@]}"; do
  name=${entry%%:*}
  args+=(-d "$name" "${matrix_rc[$name]}" "$root/build/desktop-${name// /-}.log")
done
bash scripts/summary.sh "${args[@]}" || failed=1
[ "$failed" -eq 0 ]
