#!/usr/bin/env bash
# The run's closing summary (scripts/summary.sh) fed logs as ctest and
# wine-suite.sh write them: each row's logs, the summary it must print, word
# for word, and its exit code. A summary that loses a shard, reads a suite
# cut short as passed, or drops a failed test's name fails a row here.
# Usage: summary_test.sh [summary script]   (another one, to show it failing)
set -uo pipefail
summary=${1:-$(cd "$(dirname "$0")/../../scripts" && pwd)/summary.sh}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# Lines as ctest prints them: a test passed or failed (with what ctest
# prints after the stars), the closing
# count, and its list of failures.
passed() { printf '      Start %2d: %s\n%2d/%d Test %2s: %s ........   Passed    0.52 sec\n' "$1" "$3" "$1" "$2" "#$1" "$3"; }
failed() { printf '      Start %2d: %s\n%2d/%d Test %2s: %s ........***%s\n' "$1" "$3" "$1" "$2" "#$1" "$3" "$4"; }
closing() {
  local ok=$1 bad=$2 n=$(( $1 + $2 ))
  printf '\n%d%% tests passed, %d tests failed out of %d\n\nTotal Test time (real) =  12.34 sec\n' \
    $(( n ? (bad ? (ok * 100 / n > 99 ? 99 : ok * 100 / n) : 100) : 100 )) "$bad" "$n"
  [ "$bad" -gt 0 ] && printf '\nThe following tests FAILED:\n\t  9 - Listed.OnlyHere (Failed)\nErrors while running CTest\n'
  return 0
}
# A suite as wine-suite.sh shows it split: its lines, marked by shard.
mark() { sed "s|^|[$1] |"; }

write_logs() {
  case $1 in
    passing)
      { passed 1 3 Saver.Runs; passed 2 3 Saver.Ends; passed 3 3 Prompt.Shows; closing 3 0; } >"$dir/a.log" ;;
    cut-short)
      { echo "wine-suite: win32 under wine-8.0"
        passed 1 4 Saver.Runs; failed 2 4 Saver.Ends 'Failed    1.02 sec'
        printf '%s\n' 'ok: setup exits with code 0' "   got '2', wanted '32'" \
          'FAIL: uninstall with it locked exits with code 32' 'ok: it leaves Zimro.scr' \
          'FAIL: a later check' 'install test: FAIL'
        passed 3 4 Prompt.Shows
        echo '      Start  4: Prompt.Hangs'
        echo "wine-suite: win32 stopped before its closing line"; } >"$dir/a.log" ;;
    empty)
      : >"$dir/a.log" ;;
    every-failure)
      { passed 1 6 Saver.Runs; failed 2 6 Saver.Ends 'Failed    1.02 sec'
        printf '%s\n' 'Running main() from gtest_main.cc' '[ RUN      ] Saver.Ends' \
          '/work/ci/tests/e2e/saver.cpp:52: Failure' 'Value of: saver.WaitExit(5000ms)' \
          '  Actual: false' 'Expected: true' 'the saver did not end' \
          '/work/ci/tests/e2e/saver.cpp:60: Failure' 'a later expectation' \
          '[  FAILED  ] Saver.Ends (1020 ms)' ''
        failed 3 6 Prompt.Waits 'Timeout 120.01 sec'
        failed 4 6 'Gate/Attack.Crashes/Row_1' 'Exception: SegFault  0.10 sec'
        printf '%s\n' '[ RUN      ] Gate/Attack.Crashes/Row_1' \
          'wine: Unhandled page fault on read access to 00000000' 'Register dump:' ''
        echo 'Unable to find executable: /work/build/missing.exe'
        failed 5 6 Missing.Program 'Not Run   0.00 sec'
        failed 6 6 DISABLED_Later 'Not Run (Disabled)   0.00 sec'
        closing 1 4; } >"$dir/a.log" ;;
    retried)
      # A Wine suite runs a failed case once more; ctest prints the second
      # run's line without the count.
      { passed 1 3 Saver.Runs; failed 2 3 Saver.Ends 'Failed    1.02 sec'
        printf '%s\n' '/work/ci/tests/e2e/saver.cpp:52: Failure' 'the saver did not end' ''
        printf '      Start  2: Saver.Ends\n    Test  #2: Saver.Ends ........   Passed    0.61 sec\n'
        failed 3 3 Prompt.Shows 'Failed    2.00 sec'
        printf '%s\n' '/work/ci/tests/e2e/prompt.cpp:9: Failure' 'no prompt' ''
        printf '      Start  3: Prompt.Shows\n    Test  #3: Prompt.Shows ........***Failed    2.00 sec\n'
        printf '%s\n' '/work/ci/tests/e2e/prompt.cpp:9: Failure' 'no prompt again' ''
        closing 2 1; } >"$dir/a.log" ;;
    sharded)
      { echo "wine-suite: win64 under wine-8.0"
        echo "wine-suite: win64 in 3 shards"
        { passed 1 2 A.One; failed 2 2 A.Two 'Failed    1.02 sec'; closing 1 1; } | mark 1/3
        { passed 1 2 B.One; passed 2 2 B.Two; closing 2 0; } | mark 2/3
        { passed 1 1 C.One; closing 1 0; } | mark 3/3; } >"$dir/a.log" ;;
    shard-cut-short)
      { echo "wine-suite: wine10 in 3 shards"
        { passed 1 2 A.One; closing 1 0; } | mark 1/3
        { passed 1 3 B.One; failed 2 3 B.Two 'Timeout 120.01 sec'; echo '      Start  3: B.Three'; } | mark 2/3
        { passed 1 1 C.One; closing 1 0; } | mark 3/3; } >"$dir/a.log" ;;
    shards-cut-short)
      { echo "wine-suite: win32 in 2 shards"
        { passed 1 2 A.One; echo '      Start  2: A.Two'; } | mark 1/2
        { failed 1 1 B.One 'Exception: SegFault  0.10 sec'; } | mark 2/2; } >"$dir/a.log" ;;
    shard-silent)
      { echo "wine-suite: win32 in 2 shards"
        { passed 1 1 A.One; closing 1 0; } | mark 1/2; } >"$dir/a.log" ;;
    suites-and-desktops)
      { passed 1 1 Native.One; closing 1 0; } >"$dir/a.log"
      { echo "wine-suite: win32 in 2 shards"
        { passed 1 1 A.One; closing 1 0; } | mark 1/2
        { failed 1 1 B.One 'Failed    1.02 sec'; closing 0 1; } | mark 2/2; } >"$dir/b.log"
      printf 'openbox cover: passed\nopenbox idle: passed on the second try; the first failed: no prompt\n' >"$dir/openbox.log"
      printf 'i3 cover: passed\ni3 change-password: KNOWN FAILURE, Alt+R\n' >"$dir/i3.log"
      printf 'xfwm4 cover: passed\n' >"$dir/xfwm4.log"
      printf 'fvwm3 cover: passed\nfvwm3 password: FAILED, a key reached the terminal\n' >"$dir/fvwm3.log" ;;
  esac
}

# name | arguments (a.log, b.log and <manager>.log in the row's folder) |
# exit code | the summary, lines joined by "\n"
rows=(
  "passing|-s win32 a.log|0|win32: 3 passed, 0 failed of 3\n3 passed, 0 failed (0 desktop rows known to fail, named above)"
  "cut-short|-s win32 a.log|1|win32: FAILED, ended without its closing line (2 tests passed and 1 failed before)\n  [win32] failed: Saver.Ends (Failed)\nWhat failed:\n  [win32] Saver.Ends (Failed): FAIL: uninstall with it locked exits with code 32: got '2', wanted '32'\n2 passed, 2 failed (0 desktop rows known to fail, named above; ended without their closing line, counted as one failure each: win32)"
  "empty|-s win64 a.log|1|win64: FAILED, ended without its closing line (0 tests passed and 0 failed before)\n0 passed, 1 failed (0 desktop rows known to fail, named above; ended without their closing line, counted as one failure each: win64)"
  "every-failure|-s native a.log|1|native: 1 passed, 4 failed of 5\n  [native] failed: Saver.Ends (Failed)\n  [native] failed: Prompt.Waits (Timeout)\n  [native] failed: Gate/Attack.Crashes/Row_1 (Exception: SegFault)\n  [native] failed: Missing.Program (Not Run)\nWhat failed:\n  [native] Saver.Ends (Failed): saver.cpp:52: Value of: saver.WaitExit(5000ms); Actual: false; Expected: true; the saver did not end\n  [native] Prompt.Waits (Timeout)\n  [native] Gate/Attack.Crashes/Row_1 (Exception: SegFault): wine: Unhandled page fault on read access to 00000000; Register dump:\n  [native] Missing.Program (Not Run)\n1 passed, 4 failed (0 desktop rows known to fail, named above)"
  "retried|-s win32 a.log|1|win32: 2 passed, 1 failed of 3\n  [win32] passed on the second try: Saver.Ends: saver.cpp:52: the saver did not end\n  [win32] failed: Prompt.Shows (Failed)\nWhat failed:\n  [win32] Prompt.Shows (Failed): prompt.cpp:9: no prompt\n2 passed, 1 failed (0 desktop rows known to fail, named above)"
  "sharded|-s win64 a.log|1|win64: 4 passed, 1 failed of 5 in 3 shards\n  [win64] failed: A.Two (Failed)\nWhat failed:\n  [win64] A.Two (Failed)\n4 passed, 1 failed (0 desktop rows known to fail, named above)"
  "shard-cut-short|-s wine10 a.log|1|wine10: FAILED, shard 2/3 ended without its closing line (3 tests passed and 1 failed before in 3 shards)\n  [wine10] failed: B.Two (Timeout)\nWhat failed:\n  [wine10] B.Two (Timeout)\n3 passed, 2 failed (0 desktop rows known to fail, named above; ended without their closing line, counted as one failure each: wine10 (shard 2/3))"
  "shards-cut-short|-s win32 a.log|1|win32: FAILED, shards 1/2 2/2 ended without their closing line (1 tests passed and 1 failed before in 2 shards)\n  [win32] failed: B.One (Exception: SegFault)\nWhat failed:\n  [win32] B.One (Exception: SegFault)\n1 passed, 3 failed (0 desktop rows known to fail, named above; ended without their closing line, counted as one failure each: win32 (shards 1/2 2/2))"
  "shard-silent|-s win32 a.log|1|win32: FAILED, shard 2/2 ended without its closing line (1 tests passed and 0 failed before in 2 shards)\n1 passed, 1 failed (0 desktop rows known to fail, named above; ended without their closing line, counted as one failure each: win32 (shard 2/2))"
  "suites-and-desktops|-s native a.log -s win32 b.log -d openbox 0 openbox.log -d i3 0 i3.log -d xfwm4 1 xfwm4.log -d fvwm3 1 fvwm3.log|1|native: 1 passed, 0 failed of 1\nwin32: 1 passed, 1 failed of 2 in 2 shards\n  [win32] failed: B.One (Failed)\ndesktop openbox: 2 rows passed, 0 failed, 0 known to fail\n  [openbox] openbox idle: passed on the second try; the first failed: no prompt\ndesktop i3: 1 rows passed, 0 failed, 1 known to fail\n  [i3] i3 change-password: KNOWN FAILURE, Alt+R\ndesktop xfwm4: 1 rows passed, 1 failed, 0 known to fail\ndesktop fvwm3: 1 rows passed, 1 failed, 0 known to fail\n  [fvwm3] fvwm3 password: FAILED, a key reached the terminal\nWhat failed:\n  [win32] B.One (Failed)\n  [desktop xfwm4] its script exited with 1, no row failed\n  [desktop fvwm3] fvwm3 password: FAILED, a key reached the terminal\n7 passed, 3 failed (1 desktop rows known to fail, named above)"
)

status=0
for row in "${rows[@]}"; do
  IFS='|' read -r name args code want <<<"$row"
  rm -rf "${dir:?}/row"; mkdir "$dir/row"
  write_logs "$name"
  mv "$dir"/*.log "$dir/row/" 2>/dev/null
  read -ra argv <<<"$args"
  got=$(cd "$dir/row" && bash "$summary" "${argv[@]}" 2>&1)
  rc=$?
  want=$(printf '%b' "$want")
  if [ "$got" = "$want" ] && [ "$rc" -eq "$code" ]; then
    echo "passed: $name"
  else
    echo "FAILED: $name (exit code $rc, wanted $code)"
    diff <(echo "$want") <(echo "$got") | sed 's/^/  /'
    status=1
  fi
done
exit "$status"
