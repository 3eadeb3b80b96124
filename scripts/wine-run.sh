#!/usr/bin/env bash
# How the test suites run a Windows program: under Wine, tried once more only
# when Wine itself could not start it (seen on a loaded machine as "could not
# load kernel32.dll" or "Application could not be started"). Then the program
# never ran, so a second start hides no fault of its own.
err=$(mktemp)
trap 'rm -f "$err"' EXIT
for attempt in 1 2; do
  wine "$@" 2>"$err"
  rc=$?
  if [ "$rc" -ne 0 ] && [ "$attempt" -eq 1 ] &&
     grep -qE 'could not load kernel32\.dll|Application could not be started' "$err"; then
    echo "wine-run: Wine did not start $1; starting it again" >&2
    sleep 1
    continue
  fi
  cat "$err" >&2
  exit "$rc"
done
