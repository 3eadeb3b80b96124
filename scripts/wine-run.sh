#!/usr/bin/env bash
# How the test suites run a Windows program: under Wine, tried once more only
# when Wine itself could not start it (seen on a loaded machine as "could not
# load kernel32.dll" on standard error, or as Wine's start program writing
# "Application could not be started" on standard output). Then the program
# never ran, so a second start hides no fault of its own.
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2; do
  # Standard output still streams, so a test that hangs shows how far it got.
  wine "$@" 2>"$err" | tee "$out"
  rc=${PIPESTATUS[0]}
  if [ "$rc" -ne 0 ] && [ "$attempt" -eq 1 ] &&
     grep -qE 'could not load kernel32\.dll|Application could not be started' "$out" "$err"; then
    cat "$err" >&2
    echo "wine-run: Wine did not start $1; starting it again" >&2
    sleep 1
    continue
  fi
  cat "$err" >&2
  exit "$rc"
done
