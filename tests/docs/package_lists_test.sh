#!/usr/bin/env bash
# The manual's table of Debian packages (docs/engine.md, "The commands") says
# what the scripts install and what climber-engine-dev depends on: the row of
# each scripts/deps.sh list names exactly that list's packages, and the
# package's row its Depends (cmake/install.cmake). So that the check is not
# blind, a manual with a package dropped from one row and another added to
# a second must fail it, naming both.
#   package_lists_test.sh <source root>
set -euo pipefail
root=$(cd "${1:?usage: package_lists_test.sh <source root>}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The backticked names in the third cell of the manual's row whose second
# cell is <cell>, one a line, sorted.
row_packages() {  # <manual> <second cell>
  local row
  row=$(awk -F'|' -v cell=" $2 " '$3 == cell { print $4 }' "$1")
  [[ -n $row ]] || return 1
  grep -o '`[^`]*`' <<<"$row" | tr -d '`' | sort -u
}

# climber-engine-dev's Depends, without version constraints.
engine_depends() {
  sed -n '/^set(CPACK_DEBIAN_ENGINE_PACKAGE_DEPENDS/,/)/p' "$root/cmake/install.cmake" |
    grep -o '"[^"]*"' | tr -d '"' | tr ',' '\n' | sed 's/(.*)//; s/ //g' | sed '/^$/d' | sort -u
}

# Names each row that differs from what it stands for; status 1 if one does.
check() {  # <manual>
  local manual=$1 list listed wanted failed=0
  for list in '`play`' '`web`' '`windows`' 'its dependencies'; do
    if [[ $list == 'its dependencies' ]]; then
      wanted=$(engine_depends)
    else
      wanted=$(bash "$root/scripts/deps.sh" "$(tr -d '`' <<<"$list")" --list | sort -u)
    fi
    if ! listed=$(row_packages "$manual" "$list"); then
      echo "the manual's package table has no row $list"
      failed=1
      continue
    fi
    local missing extra
    missing=$(comm -13 <(echo "$listed") <(echo "$wanted") | xargs)
    extra=$(comm -23 <(echo "$listed") <(echo "$wanted") | xargs)
    [[ -z $missing ]] || { echo "row $list lacks: $missing"; failed=1; }
    [[ -z $extra ]] || { echo "row $list names too many: $extra"; failed=1; }
  done
  return $failed
}

manual=$root/docs/engine.md
if ! check "$manual"; then
  echo "docs/engine.md's package table is not what scripts/deps.sh and cmake/install.cmake say"
  exit 1
fi

# A package dropped from the web row, one added to the package's row.
sed -e '/^| [^|]* | `web` |/s/ `emscripten`//' \
    -e '/^| [^|]* | its dependencies |/s/ |$/ `libfoo-dev` |/' "$manual" >"$work/planted.md"
if check "$work/planted.md" >"$work/out"; then
  echo "the check passed a manual with a package dropped and another added"
  exit 1
fi
for wanted in 'row `web` lacks: emscripten' 'row its dependencies names too many: libfoo-dev'; do
  grep -qxF "$wanted" "$work/out" || { echo "the planted manual's fault is not named: $wanted"; cat "$work/out"; exit 1; }
done
echo "the manual's 4 package rows are the scripts' lists and the package's Depends; a planted fault in two rows is named"
