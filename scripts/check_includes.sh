#!/usr/bin/env bash
# The include rules that keep each layer ignorant of those above it:
#  - the forms layer includes nothing of the program's subsystems;
#  - the window-free logic (the zimro_logic library) includes neither a
#    Windows header nor the forms layer, so it builds and is tested natively;
#  - no subsystem reaches into the program's entry (startup/main.h).
# Prints every offending line and fails when there is one.
set -uo pipefail
cd "$(dirname "$0")/.."

bad=0
offend() { echo "include rule: $1: $2"; bad=1; }

# check <rule> <regex> <files...>
check() {
  local rule=$1 regex=$2 f
  shift 2
  for f in "$@"; do
    [ -f "$f" ] || continue
    while IFS= read -r hit; do
      offend "$rule" "$f:$hit"
    done < <(grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*$regex" "$f")
  done
}

subsystems='"(startup|saver|password|preview|setup|resources)/'
check "the forms layer includes a subsystem" "$subsystems" src/forms/*

# The logic library's sources, as CMakeLists.txt lists them, and their headers.
mapfile -t logic < <(sed -n '/^add_library(zimro_logic/,/^)/p' CMakeLists.txt |
                     grep -oE 'src/[A-Za-z0-9_/]+\.cpp')
[ ${#logic[@]} -gt 0 ] || { echo "include rule: no logic sources found in CMakeLists.txt"; exit 1; }
files=()
for f in "${logic[@]}"; do files+=("$f"); [ -f "${f%.cpp}.h" ] && files+=("${f%.cpp}.h"); done
windows_headers='[<"](windows|winuser|wingdi|winbase|windef|winreg|commctrl|shellapi)\.h[>"]'
check "window-free logic includes a Windows header" "$windows_headers" "${files[@]}"
# The logic's own headers may live in any folder, the forms layer's too.
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  while IFS=: read -r line text; do
    header=src/$(sed -E 's/.*"(.*)".*/\1/' <<<"$text")
    printf '%s\n' "${files[@]}" | grep -qxF "$header" ||
      offend "window-free logic includes the forms layer" "$f:$line:$text"
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"forms/' "$f")
done

mapfile -t others < <(find src -name '*.cpp' -o -name '*.h' | grep -v '^src/startup/')
check "a subsystem includes the program's entry" '"startup/main\.h"' "${others[@]}"

if [ "$bad" -eq 0 ]; then echo "include rules: kept"; fi
exit "$bad"
