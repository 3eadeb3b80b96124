#!/usr/bin/env bash
# The README's pictures: runs the demo and copies its shots of the saver and
# of the password prompt into docs/, so that they show the saver as built.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/demo.sh || exit 1
shots=${ZIMRO_BUILD:-build}/screenshots
mkdir -p docs
for pair in 1-saver:saver 2-password-prompt:password-prompt; do
  from="$shots/${pair%%:*}.png"
  [ -s "$from" ] || { echo "docs: the demo made no $from"; exit 1; }
  cp "$from" "docs/${pair#*:}.png"
  echo "docs: docs/${pair#*:}.png"
done
