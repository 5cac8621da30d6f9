#!/usr/bin/env bash
# Every C++ source in the folders of source-folders.txt is laid out as
# .clang-format says: clang-format changes nothing in it. Names the files it
# would change. (A top-level folder of sources missing from the list fails
# the include check, tests/layers/check_includes.sh.)
# Usage: clang_format_test.sh <source root>
set -euo pipefail
root=${1:?usage: clang_format_test.sh <source root>}
cd "$root"
command -v clang-format >/dev/null || { echo "clang-format is not installed (scripts/deps.sh test)"; exit 1; }
report=$(mktemp)
trap 'rm -f "$report"' EXIT
mapfile -t folders < <(grep -E '^[A-Za-z0-9_-]+$' source-folders.txt || true)
((${#folders[@]})) || { echo "source-folders.txt names no source folders"; exit 1; }
# Not the web tests' npm packages (tests/web/node_modules), which are not ours.
mapfile -d '' sources < <(find "${folders[@]}" -name node_modules -prune -o \
  \( -name '*.cpp' -o -name '*.h' \) -print0)
if ! clang-format --dry-run -Werror "${sources[@]}" 2>"$report"; then
  grep -o '^[^:]*:' "$report" | sort -u | sed 's/:$/: not formatted (clang-format -i)/'
  exit 1
fi
echo "${#sources[@]} sources formatted as .clang-format says"
