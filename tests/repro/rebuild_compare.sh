#!/usr/bin/env bash
# Builds Zimro.scr a second time from a copy of the sources at another path,
# into another tree, and compares it byte for byte with the one of this tree.
# Usage: rebuild_compare.sh <source dir> <toolchain file> <build tree> <Zimro.scr> <work dir>
set -uo pipefail
source_dir=$1 toolchain=$2 tree=$3 first=$4 work=$5
# This tree's file must be of the sources as they are now.
cmake --build "$tree" --target Zimro >/dev/null || { echo "cannot build $first"; exit 1; }
rm -rf "$work"
mkdir -p "$work/copy"
# Everything but build output and the repository's own data.
tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$work/copy" -xf -
tool=$(basename "$toolchain")
cmake -S "$work/copy" -B "$work/tree" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_TOOLCHAIN_FILE="$work/copy/cmake/$tool" >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; exit 1; }
cmake --build "$work/tree" --target Zimro -j 4 >"$work/build.log" 2>&1 ||
  { tail -n 30 "$work/build.log"; exit 1; }
second=$work/tree/Zimro.scr
sha256sum "$first" "$second"
if cmp "$first" "$second"; then
  echo "identical: $(stat -c %s "$first") bytes"
  rm -rf "$work"
  exit 0
fi
echo "the two builds differ"
exit 1
