#!/usr/bin/env bash
# Runs each libFuzzer target for FUZZ_SECONDS (60 by default) from the seed
# corpus in the tree; what a run finds stays under build/fuzz, and any crash
# input is printed so that it can become a row of the unit tables.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh || exit 1
seconds=${FUZZ_SECONDS:-60}
cmake --preset fuzz >/dev/null && cmake --build --preset fuzz || exit 1
status=0
for name in text registry scrambler motion; do
  work=build/fuzz/corpus/$name
  mkdir -p "$work" build/fuzz/crashes
  log=build/fuzz/$name.log
  build/fuzz/tests/native/fuzz/fuzz_$name "$work" tests/native/fuzz/corpus/$name \
    -max_total_time="$seconds" -artifact_prefix=build/fuzz/crashes/$name- >"$log" 2>&1
  rc=$?
  runs=$(grep -oE 'Done [0-9]+ runs' "$log" | grep -oE '[0-9]+' || echo 0)
  if [ "$rc" -eq 0 ]; then
    echo "fuzz_$name: $runs executions in ${seconds}s, no crash"
  else
    echo "fuzz_$name: FAILED (see $log)"; ls build/fuzz/crashes/$name-* 2>/dev/null
    status=1
  fi
done
exit $status
