#!/usr/bin/env bash
# Builds everything and runs every test: the native tests with sanitizers,
# then the Windows-side and end-to-end tests of both word sizes under Wine,
# each on a virtual display of its own.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/setup.sh || exit 1
mkdir -p build
# in_background <status file> <command...>: the command in the background,
# its exit status written to the file when it ends, and the job's status
# read from there, never from wait: process ids come round again within a
# run (32768 of them here), and bash forgets a finished job's status once a
# process it starts later gets the same id. wait then says the job is no
# child of this shell (127), and a manager whose rows all passed counted as
# failed. A TERM is passed on to the command, which stops what it started.
in_background() {
  local status_file=$1; shift
  rm -f "$status_file"
  ( trap 'kill -TERM "$child" 2>/dev/null; wait "$child"; exit 143' TERM
    "$@" &
    child=$!
    wait "$child"
    echo "$?" >"$status_file" ) &
}
# status_of <status file>: the exit status, or 1 for a job that never said.
status_of() { local s; s=$(cat "$1" 2>/dev/null); echo "${s:-1}"; }
# The Debian 13 root for the Wine 10 suite, made once per machine while the
# trees build.
in_background build/wine10-root.status bash scripts/wine10-root.sh build >build/wine10-root.log 2>&1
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
  suite_names+=("$name")
  in_background "$root/build/$name.status" "$@" >"$root/build/$name-ctest.log" 2>&1
  suites+=($!)
  tail -n +1 --pid=$! -F "$root/build/$name-ctest.log" 2>/dev/null | sed -u "s/^/[$name] /" &
  tails+=($!)
}
suites=() suite_names=() tails=() matrix=()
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
managers=$(. scripts/wine-env.sh; wine_env_window_managers | wc -w)
matrix_at_once=${ZIMRO_MATRIX_AT_ONCE:-$(( jobs < managers ? jobs : managers ))}
# A job is running until its status file is there (in_background); not by
# its process id, which another process may have by now.
matrix_room() {
  local entry name running=0 limit=$((2 * matrix_at_once))
  for name in "${suite_names[@]}"; do
    [ -e "$root/build/$name.status" ] || limit=$matrix_at_once
  done
  for entry in "${matrix[@]}"; do
    name=${entry%%:*}
    [ -e "$root/build/desktop-${name// /-}.status" ] || running=$((running + 1))
  done
  [ "$running" -lt "$limit" ]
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
    ZIMRO_DESKTOP_TEMPLATE=${template:+$template/prefix} in_background \
      "$root/build/desktop-${label// /-}$wm.status" \
      "$@" bash tests/monitors/desktop_matrix.sh "$tree/tests/e2e/zimro_e2e.exe" \
      "$tree/hold_desktop.exe" "$wm" "$tree/Zimro.scr" \
      >"$root/build/desktop-${label// /-}$wm.log" 2>&1
    matrix+=("$label$wm:$!")
  done
}
matrix_wait() {
  local entry
  for entry in "${matrix[@]}"; do
    until [ -e "$root/build/desktop-$(tr ' ' - <<<"${entry%%:*}").status" ]; do
      kill -0 "${entry##*:}" 2>/dev/null || break
      sleep 1
    done
  done
}
# The Wine 10 suite starts before the Wine 8 matrix, which waits for a
# free slot on a machine with few cores: started after it, the suite was
# the last thing running on two cores (its 17 minutes from the 13th on).
root_ok=0
wait "$root_pid"
if [ "$(status_of build/wine10-root.status)" = 0 ]; then
  root_ok=1
  wine_suite wine10 bash scripts/wine10-root.sh run bash scripts/wine-suite.sh wine10
else
  cat build/wine10-root.log; failed=1
fi
desktop_matrix "" win32
[ "$root_ok" = 1 ] && desktop_matrix "wine10 " wine10 bash scripts/wine10-root.sh run
for pid in "${suites[@]}"; do wait "$pid"; done
for name in "${suite_names[@]}"; do [ "$(status_of "build/$name.status")" = 0 ] || failed=1; done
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
  args+=(-d "$name" "$(status_of "$root/build/desktop-${name// /-}.status")" \
    "$root/build/desktop-${name// /-}.log")
done
bash scripts/summary.sh "${args[@]}" || failed=1
[ "$failed" -eq 0 ]
