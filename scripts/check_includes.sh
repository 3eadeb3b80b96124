#!/usr/bin/env bash
# The include rules that keep each layer ignorant of those above it:
#  - the forms layer (src/forms/) includes nothing of the program's
#    subsystems, only its own folder;
#  - the window-free logic (the zimro_logic library's sources, their headers
#    and every header-only file they include) includes only the logic and the
#    C and C++ standard libraries: no Windows header, nothing of the forms
#    layer's windows, so it builds and is tested natively;
#  - nothing but the program's entry (startup/main.h, main.cpp, winmain.cpp)
#    includes the entry.
# Each include is judged by the file it resolves to, as the compiler would
# find it (the includer's folder for "...", then src/ and src/resources/, then
# MinGW-w64's system folders), not by how it is spelt: "../saver/x.h",
# <saver/x.h> and "x.h" from src/saver/ are one file. An include that
# resolves nowhere, or out of src/, is a failure too, so a spelling the check
# does not follow cannot slip past it.
# Prints every offending line and fails when there is one.
set -uo pipefail
cd "$(dirname "$0")/.."

bad=0
offend() { echo "include rule: $1: $2"; bad=1; }

# Where the MinGW-w64 compiler looks for <...>; without it no system header
# could be told from a Windows one, so the check fails rather than pass blind.
cxx=${ZIMRO_MINGW_CXX:-}
for c in i686-w64-mingw32-g++-posix x86_64-w64-mingw32-g++-posix i686-w64-mingw32-g++; do
  [ -n "$cxx" ] && break
  command -v "$c" >/dev/null && cxx=$c
done
[ -n "$cxx" ] || { echo "include rule: no MinGW-w64 compiler to resolve system headers with"; exit 1; }
mapfile -t sysdirs < <("$cxx" -xc++ -E -Wp,-v /dev/null 2>&1 >/dev/null |
                       sed -n '/<\.\.\.> search starts here/,/End of search list/p' |
                       sed -n 's/^ \(\/.*\)/\1/p' | xargs -r realpath -m)
[ ${#sysdirs[@]} -gt 0 ] || { echo "include rule: $cxx names no system include folder"; exit 1; }

# The C library's standard headers; the C++ library's are those found in
# libstdc++'s own folders (.../include/c++). Every other system header
# (windows.h, windowsx.h, imm.h, commctrl.h, pthread.h, intrin.h, ...) is
# the platform's.
c_std=" assert.h complex.h ctype.h errno.h fenv.h float.h inttypes.h iso646.h
  limits.h locale.h math.h setjmp.h signal.h stdalign.h stdarg.h stdatomic.h
  stdbool.h stddef.h stdint.h stdio.h stdlib.h stdnoreturn.h string.h tgmath.h
  threads.h time.h uchar.h wchar.h wctype.h "
c_std=$(tr -s ' \n' '  ' <<<"$c_std")

# normal <path>: REPLY is the path with its "." and ".." steps taken.
normal() {
  local part out=()
  IFS=/ read -ra parts <<<"$1"
  for part in "${parts[@]}"; do
    case $part in
      ''|.) ;;
      ..) if [ ${#out[@]} -gt 0 ] && [ "${out[-1]}" != .. ]; then unset 'out[-1]'; else out+=(..); fi ;;
      *) out+=("$part") ;;
    esac
  done
  local IFS=/
  REPLY="${out[*]}"
}

# resolve <includer> <q|a> <name>: REPLY is src/... for a file of the tree,
# "std <path>" or "platform <path>" for a system header, "outside <path>" for
# a file of the tree out of src/, or empty.
resolve() {
  local from=$1 kind=$2 name=$3 cand d
  local cands=()
  [ "$kind" = q ] && cands+=("${from%/*}/$name")
  cands+=("src/$name" "src/resources/$name")
  for cand in "${cands[@]}"; do
    if [ -f "$cand" ]; then
      normal "$cand"
      case $REPLY in src/*) ;; *) REPLY="outside $REPLY" ;; esac
      return
    fi
  done
  for d in "${sysdirs[@]}"; do
    if [ -f "$d/$name" ]; then
      if [[ $d == */include/c++* ]] || [[ $c_std == *" $name "* ]]; then
        REPLY="std $d/$name"
      else
        REPLY="platform $d/$name"
      fi
      return
    fi
  done
  REPLY=
}

# Every include of src/, resolved once: file, line, text, where it resolves.
files=() lines=() texts=() targets=()
while IFS=: read -r f n text; do
  if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
    resolve "$f" q "${BASH_REMATCH[1]}"; to=$REPLY
  elif [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
    resolve "$f" a "${BASH_REMATCH[1]}"; to=$REPLY
  else
    to=
  fi
  if [ -z "$to" ]; then offend "an include resolves to no file" "$f:$n:$text"; continue; fi
  if [[ $to == outside* ]]; then offend "an include reaches out of src/" "$f:$n:$text (${to#outside })"; continue; fi
  files+=("$f") lines+=("$n") texts+=("$text") targets+=("$to")
done < <(find src -name '*.cpp' -o -name '*.h' | sort | xargs grep -nE '^[[:space:]]*#[[:space:]]*include' /dev/null)

# The logic: the library's sources as CMakeLists.txt lists them, their
# headers, and each header-only file of the tree they include, transitively.
declare -A logic=()
mapfile -t sources < <(sed -n '/^add_library(zimro_logic/,/^)/p' CMakeLists.txt |
                       grep -oE 'src/[A-Za-z0-9_/]+\.cpp')
[ ${#sources[@]} -gt 0 ] || { echo "include rule: no logic sources found in CMakeLists.txt"; exit 1; }
for f in "${sources[@]}"; do
  logic[$f]=1
  [ -f "${f%.cpp}.h" ] && logic[${f%.cpp}.h]=1
done
grown=1
while [ "$grown" -eq 1 ]; do
  grown=0
  for i in "${!files[@]}"; do
    to=${targets[$i]}
    [ -n "${logic[${files[$i]}]:-}" ] && [ -z "${logic[$to]:-}" ] || continue
    [[ $to == src/*.h ]] && [ ! -f "${to%.h}.cpp" ] && { logic[$to]=1; grown=1; }
  done
done

# The table of rules: who may include what.
entry=" src/startup/main.h src/startup/main.cpp src/startup/winmain.cpp "
for i in "${!files[@]}"; do
  f=${files[$i]} to=${targets[$i]} at="${files[$i]}:${lines[$i]}:${texts[$i]}"
  if [[ $f == src/forms/* ]] && [[ $to == src/* ]] && [[ $to != src/forms/* ]]; then
    offend "the forms layer includes a subsystem" "$at ($to)"
  fi
  if [ -n "${logic[$f]:-}" ]; then
    case $to in
      platform*) offend "window-free logic includes a platform header" "$at (${to#platform })" ;;
      src/*) [ -n "${logic[$to]:-}" ] ||
               offend "window-free logic includes a windowed file" "$at ($to)" ;;
    esac
  fi
  if [[ $entry == *" $to "* ]] && [[ $entry != *" $f "* ]]; then
    offend "a subsystem includes the program's entry" "$at ($to)"
  fi
done

if [ "$bad" -eq 0 ]; then
  echo "include rules: kept (${#files[@]} includes, ${#logic[@]} files of window-free logic)"
fi
exit "$bad"
