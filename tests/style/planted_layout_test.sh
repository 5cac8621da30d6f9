#!/usr/bin/env bash
# The layout test reads every folder of source-folders.txt, one just added to
# it too, and no other: a badly laid out file planted in each of them is
# named, one planted in a build tree is not. (A new folder left out of the
# list fails the include check: tests/layers/planted_includes_test.sh.)
# Usage: planted_layout_test.sh <source root>
set -euo pipefail
root=${1:?usage: planted_layout_test.sh <source root>}
layout_test=$root/tests/style/clang_format_test.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/tree

# A copy of the sources and of the two files the test reads.
mapfile -t folders < <(grep -E '^[A-Za-z0-9_-]+$' "$root/source-folders.txt")
mkdir -p "$tree"
(cd "$root" && find "${folders[@]}" -name node_modules -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0 |
  tar -cf - --null -T - .clang-format source-folders.txt) | tar -xf - -C "$tree"

echo levels >>"$tree/source-folders.txt"
wanted=()
for folder in "${folders[@]}" levels build; do
  mkdir -p "$tree/$folder"
  printf 'int  planted( ){return 1;}\n' >"$tree/$folder/planted_layout.cpp"
  [[ $folder == build ]] || wanted+=("$folder/planted_layout.cpp: not formatted (clang-format -i)")
done

if bash "$layout_test" "$tree" >"$work/out"; then
  echo "the layout test passed the planted files:"
  cat "$work/out"
  exit 1
fi
if ! diff <(printf '%s\n' "${wanted[@]}" | sort) <(sort "$work/out") >"$work/diff"; then
  echo "the layout test should name the planted files of the listed folders and nothing else"
  echo "(< not named, > named but not wanted):"
  grep '^[<>]' "$work/diff"
  exit 1
fi
echo "${#wanted[@]} planted files named: one in each listed folder and in one just added, none in build/"
