#!/usr/bin/env bash
# The test suites' Wine launcher tries a second start only when Wine could not
# start the program at all; a program's own failure must reach the suite as it
# was, once. A stand-in "wine" on PATH plays each case.
set -uo pipefail
runner=$(cd "$(dirname "$0")/../../scripts" && pwd)/wine-run.sh
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

cat >"$dir/wine" <<'FAKE'
#!/usr/bin/env bash
n=$(( $(cat "$FAKE_COUNT" 2>/dev/null || echo 0) + 1 ))
echo "$n" >"$FAKE_COUNT"
IFS=';' read -ra plays <<<"$FAKE_PLAYS"
play=${plays[$((n - 1))]:-${plays[-1]}}
case $play in
  start-failed)  # Wine's start program, which writes on standard output
    echo "Application could not be started, or no application associated with the specified file."
    echo "ShellExecuteEx failed: Internal error."
    exit 1 ;;
  no-kernel32)
    echo "wine: could not load kernel32.dll, status c0000135" >&2
    exit 1 ;;
  ran-ok)   echo "program output $*"; exit 0 ;;
  ran-fail) echo "program output"; echo "program error" >&2; exit 3 ;;
  ok-saying-it)  # a program that passes while printing the same words
    echo "Application could not be started"; exit 0 ;;
esac
FAKE
chmod +x "$dir/wine"

failed=0
# case <name> <plays> <want rc> <want starts> <want in stdout>
case_() {
  local name=$1 plays=$2 want_rc=$3 want_n=$4 want_out=$5 got_out rc n
  rm -f "$dir/count"
  got_out=$(PATH="$dir:$PATH" FAKE_COUNT="$dir/count" FAKE_PLAYS="$plays" \
            bash "$runner" prog.exe arg 2>"$dir/stderr")
  rc=$?
  n=$(cat "$dir/count")
  if [ "$rc" != "$want_rc" ] || [ "$n" != "$want_n" ] ||
     [[ "$got_out" != *"$want_out"* ]]; then
    echo "FAILED $name: rc $rc (want $want_rc), starts $n (want $want_n), stdout: $got_out"
    failed=$((failed + 1))
  else
    echo "ok $name"
  fi
}

case_ StartProgramFailedThenRan   "start-failed;ran-ok" 0 2 "program output prog.exe arg"
case_ Kernel32FailedThenRan       "no-kernel32;ran-ok"  0 2 "program output prog.exe arg"
case_ WineNeverStartsTriesTwice   "start-failed"        1 2 "ShellExecuteEx failed"
case_ ProgramFailureIsNotRetried  "ran-fail;ran-ok"     3 1 "program output"
case_ PassingProgramIsNotRetried  "ok-saying-it;ran-fail" 0 1 "Application could not be started"

# The program's own standard error reaches the suite.
rm -f "$dir/count"
PATH="$dir:$PATH" FAKE_COUNT="$dir/count" FAKE_PLAYS="ran-fail" \
  bash "$runner" prog.exe >/dev/null 2>"$dir/stderr"
if grep -q "program error" "$dir/stderr"; then echo "ok StandardErrorPassesThrough"
else echo "FAILED StandardErrorPassesThrough"; failed=$((failed + 1)); fi

[ "$failed" -eq 0 ]
