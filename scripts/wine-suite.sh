#!/usr/bin/env bash
# Runs one build tree's Windows-side and end-to-end tests (its ctest preset)
# on a display, in a prefix and with a wineserver of its own, all stopped by
# process id when it ends, also when it is stopped.
# Usage: wine-suite.sh <preset> [ctest arguments]
# The cases mostly wait on the programs they drive, so the suite is split
# into shards run side by side, each with a display, a prefix and a server
# of its own: ZIMRO_WINE_SHARDS of them, balanced by the cases' times, by
# default one per four cores and
# at least two (on two cores, a suite of 149 cases alone took 205 s in one,
# 120 s in two and 95 s in three). Every case runs in exactly one shard. With
# more than one, the first line says how many, and each shard's lines are
# marked "[i/n] ", its ctest's closing line among them; the run's summary
# (scripts/summary.sh) counts a shard without one as failed.
set -uo pipefail
cd "$(dirname "$0")/.."
preset=$1; shift
. scripts/wine-env.sh
base=$PWD/build/wine/$preset
shards=${ZIMRO_WINE_SHARDS:-$(( ($(nproc) + 3) / 4 ))}
[ "$shards" -ge 1 ] 2>/dev/null || shards=1
[ -z "${ZIMRO_WINE_SHARDS:-}" ] && [ "$shards" -lt 2 ] && shards=2

if [ "$shards" -eq 1 ]; then
  trap wine_env_stop EXIT
  wine_env_start "$base/prefix"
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
fi

# One prefix made by Wine, which the shards' prefixes copy (wine-env.sh links
# Wine's own libraries rather than copying 1.3 GB each). Its display and
# server also run the cases' discovery, once: the shards then find the test
# lists made and number the cases alike.
pids=()
stop() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  wine_env_stop
  rm -rf "$base/template"
}
trap stop EXIT
trap 'echo "wine-suite: $preset stopped before its closing line"; exit 1' TERM INT HUP
wine_env_start "$base/template/prefix"
echo "wine-suite: $preset under $(wine --version </dev/null 2>/dev/null)"
names=$(ctest --preset "$preset" -N "$@" | sed -nE 's/^ *Test +#[0-9]+: (.*)/\1/p')
cases=$(grep -c . <<<"$names")
wine_env_stop
# No case found is a discovery that failed, never a suite that passed.
if [ "$cases" -eq 0 ]; then
  echo "wine-suite: $preset: ctest found no cases to run"
  exit 1
fi
[ "$cases" -lt "$shards" ] && shards=$cases
echo "wine-suite: $preset in $shards shards"
# The cases by what they took (scripts/wine-case-times.txt), the longest
# first, each to the shard with the least so far. ctest numbers the cases
# its other arguments select from 1, in the order -N lists them, and -I
# picks by those numbers: every shard gets the same other arguments.
mapfile -t lists < <(awk -v shards="$shards" '
  FNR == NR { if ($0 !~ /^#/ && NF == 2) took[$2] = $1; next }
  { n++; cost[n] = ($0 in took) ? took[$0] : 1 }
  END {
    for (i = 1; i <= n; i++) order[i] = i
    for (i = 2; i <= n; i++) {  # by cost, longest first, else in turn
      k = order[i]
      for (j = i - 1; j >= 1 && cost[order[j]] < cost[k]; j--) order[j + 1] = order[j]
      order[j + 1] = k
    }
    for (i = 1; i <= n; i++) {
      best = 1
      for (s = 2; s <= shards; s++) if (load[s] < load[best]) best = s
      load[best] += cost[order[i]]; list[best] = list[best] "," order[i]
    }
    for (s = 1; s <= shards; s++) print list[s]
  }' scripts/wine-case-times.txt - <<<"$names")
# Every case in exactly one shard, as ctest reads the lists, or none runs.
picked=$(for list in "${lists[@]}"; do
  ctest --preset "$preset" -N -I "0,0,0$list" "$@" | sed -nE 's/^ *Test +#[0-9]+: (.*)/\1/p'
done | sort)
if [ "$picked" != "$(sort <<<"$names")" ]; then
  echo "wine-suite: $preset: the shards' lists do not give every case once"
  exit 1
fi

# shard <i>: its cases on a display, in a prefix and with a server of its
# own, its lines marked; its prefix (not its logs) is deleted when it ends.
shard() {
  local i=$1 dir=$base/shard$1 mark="[$1/$shards] " ctest_pid sed_pid rc
  trap 'wine_env_stop; rm -rf "$dir/prefix"' EXIT
  trap 'kill "$ctest_pid" 2>/dev/null; echo "${mark}wine-suite: $preset stopped before its closing line"; exit 1' TERM INT HUP
  WINE_ENV_TEMPLATE=$base/template/prefix wine_env_start "$dir/prefix"
  wine_env_hold_desktop "$PWD/build/$preset/hold_desktop.exe"
  # Its lines through a pipe of its own, all written before the shard ends.
  rm -f "$dir/lines"; mkfifo "$dir/lines"
  sed -u "s|^|$mark|" <"$dir/lines" &
  sed_pid=$!
  ctest --preset "$preset" -I "0,0,0${lists[i - 1]}" "$@" >"$dir/lines" 2>&1 &
  ctest_pid=$!
  wait "$ctest_pid"
  rc=$?
  wait "$sed_pid"
  [ "$rc" -gt 128 ] && echo "${mark}wine-suite: $preset: ctest ended by signal $((rc - 128)) before its closing line"
  exit "$rc"
}
for (( i = 1; i <= shards; i++ )); do
  shard "$i" "$@" &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
pids=()
exit "$status"
