#!/usr/bin/env bash
# The closing summary of a test run (scripts/test.sh), from the logs alone:
# each suite's counts and every test it failed, by name; each desktop
# manager's rows; one line counting them all. Exits non-zero if anything
# failed, if a suite (or a shard of one) ended without ctest's closing line,
# or if a manager's script failed.
# Usage: summary.sh [-s <suite> <ctest log>]... [-d <manager> <exit code> <matrix log>]...
# A suite's log is ctest's output, or wine-suite.sh's with its shards' lines
# marked "[i/n] " after a line "wine-suite: <preset> in <n> shards".
set -uo pipefail

suites=() desktops=()
while [ $# -gt 0 ]; do
  case $1 in
    -s) [ $# -ge 3 ] || { echo "summary.sh: -s <suite> <log>" >&2; exit 2; }
        suites+=("$2" "$3"); shift 3 ;;
    -d) [ $# -ge 4 ] || { echo "summary.sh: -d <manager> <exit code> <log>" >&2; exit 2; }
        desktops+=("$2" "$3" "$4"); shift 4 ;;
    *) echo "usage: summary.sh [-s <suite> <log>]... [-d <manager> <exit code> <log>]..." >&2; exit 2 ;;
  esac
done

# Every test a ctest log failed, by name with how, from ctest's line for
# each test (also there when ctest never got to its closing list). A test
# disabled in its source is not run and not failed, as ctest counts it.
failed_tests() {
  sed -nE 's/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: (.*[^ .]) *\.*\*\*\*([^0-9]*[^0-9 ]).*/\1 (\2)/p' |
    grep -v ' (Not Run (Disabled))$'
}
# why <test name>: of ctest's output for a failed test (stdin, the log), the
# first expectation that failed, on one line: where, then what gtest said of
# it, or a script's first failed check. Without one (a crash, a program that
# never ran) its first lines. Empty when the log has no output for the test.
why() {
  awk -v t="$1" '
    function clip(s) { gsub(/[ \t]+/, " ", s); sub(/^ /, "", s); sub(/ $/, "", s); return s }
    on && (/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: / || /^ *Start +[0-9]+: / ||
           /^[0-9]+% tests passed/ || /^The following tests FAILED/) { on = 0; exit }
    on {
      line = clip($0)
      if (line == "" || line ~ /^\[[ =A-Z-]+\]/ || line ~ /^Running main\(\)|^Note: Google Test filter/) next
      if (where == "" && line ~ /: Failure$/) { where = line; sub(/^.*\//, "", where); sub(/: Failure$/, "", where); next }
      # A script of checks (the install test) says "FAIL: <check>" and, for
      # a check of equality, what it got, on the line before.
      if (where == "" && line ~ /^FAIL: /) { where = line; if (prev ~ /^got /) what = prev; script = 1; next }
      prev = line
      if (where != "" && !script) { if (++said <= 4) what = what (what == "" ? "" : "; ") line; next }
      if (++seen <= 2) first = first (first == "" ? "" : "; ") line
      next
    }
    {
      s = $0
      if (sub(/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: /, "", s) && index(s, t) == 1 &&
          substr(s, length(t) + 1) ~ /^ *\.*\*\*\*/) on = 1
    }
    END {
      if (where != "") out = where (what == "" ? "" : ": " what)
      else out = first
      if (length(out) > 240) out = substr(out, 1, 237) "..."
      print out
    }'
}
# Tests that passed when run again after failing (a Wine suite runs a failed
# test once more): ctest prints the second run's line without the count.
passed_again() { sed -nE 's/^ *Test +#[0-9]+: (.*[^ .]) *\.* +Passed +[0-9.]+ sec.*/\1/p'; }
passed_tests() { grep -cE '^ *[0-9]+/[0-9]+ +Test +#[0-9]+: .* Passed +[0-9.]+ sec'; }
closing_line() { grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' | tail -n 1; }

# count <log text>: sets n (tests), b (failures), done_ (1 if it has its
# closing line), ok, fails (the named failures) with whys (why each one
# failed), and seconds (those that passed when run again, with why they
# failed first). One that ended before its closing line counts as one
# failure more than the tests it failed.
count() {
  local line f all again
  line=$(closing_line <<<"$1")
  mapfile -t all < <(failed_tests <<<"$1")
  again=$(passed_again <<<"$1")
  fails=() whys=() seconds=()
  for f in "${all[@]}"; do
    if grep -qxF -- "${f% (*}" <<<"$again"; then
      seconds+=("${f% (*}: $(why "${f% (*}" <<<"$1")")
    else
      fails+=("$f") whys+=("$(why "${f% (*}" <<<"$1")")
    fi
  done
  ok=$(( $(passed_tests <<<"$1") + ${#seconds[@]} ))
  if [ -n "$line" ]; then
    n=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    b=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
    ok=$((n - b)) done_=1
  else
    b=$((${#fails[@]} + 1)) n=$((ok + ${#fails[@]} + 1)) done_=0
  fi
}

summary=() recap=() total=0 bad=0 unfinished=() status=0
for (( s = 0; s < ${#suites[@]}; s += 2 )); do
  name=${suites[s]} log=${suites[s + 1]}
  text=$(cat "$log" 2>/dev/null)
  shards=$(sed -nE 's/^wine-suite: [^ ]+ in ([0-9]+) shards$/\1/p' <<<"$text" | head -n 1)
  names=() reasons=() retried=() sn=0 sb=0 sok=0 cut=()
  if [ -z "$shards" ]; then
    count "$text"
    sn=$n sb=$b sok=$ok names=("${fails[@]}") reasons=("${whys[@]}") retried=("${seconds[@]}")
    [ "$done_" -eq 1 ] || cut+=("")
  else
    for (( i = 1; i <= shards; i++ )); do
      count "$(sed -n "s|^\[$i/$shards\] ||p" <<<"$text")"
      sn=$((sn + n)) sb=$((sb + b)) sok=$((sok + ok)) names+=("${fails[@]}") reasons+=("${whys[@]}")
      retried+=("${seconds[@]}")
      [ "$done_" -eq 1 ] || cut+=("$i/$shards")
    done
  fi
  in=
  [ -n "$shards" ] && in=" in $shards shards"
  if [ ${#cut[@]} -eq 0 ]; then
    summary+=("$name: $sok passed, $sb failed of $sn$in")
  else
    if [ -n "$shards" ]; then
      what="shard ${cut[*]} " its=its
      [ ${#cut[@]} -gt 1 ] && what="shards ${cut[*]} " its=their
      unfinished+=("$name (${what% })")
    else
      what= its=its unfinished+=("$name")
    fi
    summary+=("$name: FAILED, ${what}ended without $its closing line ($sok tests passed and ${#names[@]} failed before$in)")
  fi
  [ "$sb" -gt 0 ] && status=1
  total=$((total + sn)) bad=$((bad + sb))
  for t in "${retried[@]}"; do summary+=("  [$name] passed on the second try: ${t%: }"); done
  for (( i = 0; i < ${#names[@]}; i++ )); do
    t=${names[i]} r=${reasons[i]}
    summary+=("  [$name] failed: $t")
    recap+=("[$name] $t${r:+: $r}")
  done
done

# Each manager's rows count in the closing line; a manager whose script
# failed without a failed row counts as one failed row. Rows known to fail
# are named and counted apart.
desk_ok=0 desk_bad=0 desk_known=0
for (( d = 0; d < ${#desktops[@]}; d += 3 )); do
  name=${desktops[d]} rc=${desktops[d + 1]} log=${desktops[d + 2]}
  ok=$(grep -c ': passed' "$log" 2>/dev/null) rows_bad=$(grep -c ': FAILED' "$log" 2>/dev/null)
  known=$(grep -c 'KNOWN FAILURE' "$log" 2>/dev/null)
  ok=${ok:-0} rows_bad=${rows_bad:-0} known=${known:-0}
  [ "$rc" -ne 0 ] && [ "$rows_bad" -eq 0 ] && rows_bad=1
  [ "$rc" -ne 0 ] && status=1
  desk_ok=$((desk_ok + ok)) desk_bad=$((desk_bad + rows_bad)) desk_known=$((desk_known + known))
  summary+=("desktop $name: $ok rows passed, $rows_bad failed, $known known to fail")
  mapfile -t rows < <(grep -E ': (FAILED|KNOWN FAILURE|passed on the second try)' "$log" 2>/dev/null)
  for r in "${rows[@]}"; do summary+=("  [$name] $r"); done
  mapfile -t rows < <(grep -E ': FAILED' "$log" 2>/dev/null)
  for r in "${rows[@]}"; do recap+=("[desktop $name] $r"); done
  [ "$rc" -ne 0 ] && [ ${#rows[@]} -eq 0 ] &&
    recap+=("[desktop $name] its script exited with $rc, no row failed")
done

# One closing line for the whole run, from the suites' own counts. What
# failed is named once more just above it, since a long summary's tail is
# often all of a log that is kept.
total=$((total + desk_ok + desk_bad)) bad=$((bad + desk_bad))
[ ${#summary[@]} -gt 0 ] && printf '%s\n' "${summary[@]}"
if [ ${#recap[@]} -gt 0 ]; then
  echo "What failed:"
  printf '  %s\n' "${recap[@]}"
fi
ended=
if [ ${#unfinished[@]} -gt 0 ]; then
  status=1
  ended="; ended without their closing line, counted as one failure each: ${unfinished[*]}"
fi
echo "$((total - bad)) passed, $bad failed ($desk_known desktop rows known to fail, named above$ended)"
[ "$bad" -eq 0 ] || status=1
exit "$status"
