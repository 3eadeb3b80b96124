#!/usr/bin/env bash
# The include check must see each way a layer can reach above itself: every
# row below breaks one rule in a scratch copy of the tree, and the check must
# fail on it and name the file; the unedited copy must pass. A check that
# goes blind to a spelling (angle brackets, a relative path, a header-only
# file, a Windows header it has no name for) fails here.
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# A fresh copy of what the check reads.
copy() {
  rm -rf "$dir/tree"
  mkdir -p "$dir/tree/scripts"
  cp -r "$source_dir/src" "$dir/tree/"
  cp "$source_dir/CMakeLists.txt" "$dir/tree/"
  cp "$source_dir/scripts/check_includes.sh" "$dir/tree/scripts/"
}

failed=0
copy
if out=$(bash "$dir/tree/scripts/check_includes.sh" 2>&1); then
  echo "passed: the tree as it is"
else
  echo "FAILED: the tree as it is breaks a rule:"; echo "$out"; failed=1
fi

# name | file | line added after its first line
rows=(
  "a header-only logic file includes windows.h|src/startup/pixel_rect.h|#include <windows.h>"
  "logic includes windowsx.h|src/saver/bounce.cpp|#include <windowsx.h>"
  "logic includes imm.h|src/password/gate.cpp|#include <imm.h>"
  "logic includes commctrl.h through quotes|src/startup/rounding.h|#include \"commctrl.h\""
  "logic includes a windowed file of its own folder|src/saver/bounce.cpp|#include \"saver/frm_saver.h\""
  "logic includes a windowed file of its own folder, unqualified|src/forms/text_layout.cpp|#include \"form.h\""
  "logic includes the forms layer|src/setup/dialog_place.h|#include \"forms/form.h\""
  "forms includes a subsystem through angle brackets|src/forms/form.cpp|#include <saver/frm_saver.h>"
  "forms includes a subsystem through a relative path|src/forms/label.h|#include \"../saver/frm_saver.h\""
  "forms includes a subsystem's logic|src/forms/place_back.cpp|#include \"startup/pixel_rect.h\""
  "forms includes the resources|src/forms/form.cpp|#include \"resources/resource.h\""
  "a subsystem includes the program's entry|src/saver/frm_saver.cpp|#include \"../startup/main.h\""
  "an include that resolves to no file|src/forms/form.cpp|#include \"forms/no_such_file.h\""
  "an include out of src|src/forms/form.cpp|#include \"../../CMakeLists.txt\""
)
for row in "${rows[@]}"; do
  IFS='|' read -r name file line <<<"$row"
  copy
  [ -f "$dir/tree/$file" ] || { echo "FAILED: $name: no $file in the tree"; failed=1; continue; }
  printf '%s\n' "1a\\" "$line" >"$dir/edit.sed"
  sed -i -f "$dir/edit.sed" "$dir/tree/$file"
  if out=$(bash "$dir/tree/scripts/check_includes.sh" 2>&1); then
    echo "FAILED: $name: the check passed"; failed=1
  elif ! grep -qF "$file:2:" <<<"$out"; then
    echo "FAILED: $name: the check failed without naming $file:2:"; echo "$out"; failed=1
  else
    echo "passed: $name: $(grep -F "$file:2:" <<<"$out" | head -n 1)"
  fi
done
exit "$failed"
