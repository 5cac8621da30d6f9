#!/usr/bin/env bash
# Every C++ source is laid out as .clang-format says: clang-format changes
# nothing in it. Names the files it would change.
# Usage: clang_format_test.sh <source root>
set -euo pipefail
root=${1:?usage: clang_format_test.sh <source root>}
cd "$root"
command -v clang-format >/dev/null || { echo "clang-format is not installed (scripts/deps.sh test)"; exit 1; }
report=$(mktemp)
trap 'rm -f "$report"' EXIT
mapfile -d '' sources < <(find app base display draw examples game host testing tests tools \
  \( -name '*.cpp' -o -name '*.h' \) -print0)
if ! clang-format --dry-run -Werror "${sources[@]}" 2>"$report"; then
  grep -o '^[^:]*:' "$report" | sort -u | sed 's/:$/: not formatted (clang-format -i)/'
  exit 1
fi
echo "${#sources[@]} sources formatted as .clang-format says"
