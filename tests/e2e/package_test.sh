#!/usr/bin/env bash
# The Debian package: CPack builds it from the build folder, it unpacks into a
# scratch root with the programs, the desktop entry and the README where a
# Debian system keeps them, its dependencies are real packages, and the
# unpacked climber-replay runs the game.
#   package_test.sh <build folder>
set -uo pipefail
build=$(cd "${1:?usage: package_test.sh <build folder>}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The package goes to the scratch folder, not into the build tree.
if ! cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack failed" >&2
  exit 1
fi
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb=$work/pkg/climber_${version}_amd64.deb
if [[ -z $version || ! -f $deb ]]; then
  echo "FAIL: no climber_${version}_amd64.deb; made: $(ls "$work/pkg")" >&2
  exit 1
fi

# Control fields; every dependency must name a Debian package (they are all
# installed on a machine that builds the game).
[[ $(dpkg-deb -f "$deb" Package) == climber ]] || fail "Package: $(dpkg-deb -f "$deb" Package)"
[[ $(dpkg-deb -f "$deb" Architecture) == amd64 ]] || fail "Architecture: $(dpkg-deb -f "$deb" Architecture)"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# The package names alone, one a line.
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/[[:space:]]//g' | sed '/^$/d' | sort -u)
for needed in libsdl2-2.0-0 libopengl0 libgl1 libegl1 libgl1-mesa-dri libpng16-16 libc6 libstdc++6; do
  grep -qxF "$needed" <<<"$names" || fail "Depends lacks $needed"
done
for name in $names; do
  dpkg-query -W "$name" >/dev/null 2>&1 || fail "Depends names $name, not an installed package"
done

# The files, where a Debian system keeps them.
root=$work/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
for file in usr/bin/climber usr/bin/climber-replay; do
  [[ -x $root/$file ]] || fail "$file missing or not executable"
done
for file in usr/share/applications/climber.desktop usr/share/doc/climber/README.md; do
  [[ -s $root/$file ]] || fail "$file missing or empty"
done
grep -qx 'Exec=climber' "$root/usr/share/applications/climber.desktop" || fail "desktop entry does not start climber"
cmp -s "$root/usr/share/doc/climber/README.md" "$(dirname "$0")/../../README.md" || fail "packaged README differs"

# The unpacked replay tool runs the game, off screen, for a few frames.
: >"$work/empty.script"
if SDL_VIDEODRIVER=offscreen "$root/usr/bin/climber-replay" --clock 1000 --script "$work/empty.script" \
  --flips 5 --trace "$work/trace.csv" 2>"$work/replay.err"; then
  [[ $(wc -l <"$work/trace.csv") -eq 6 ]] || fail "installed climber-replay: $(cat "$work/trace.csv")"
  [[ $(sed -n 3p "$work/trace.csv" | cut -d, -f1-3) == 1,1032,play ]] ||
    fail "installed climber-replay: row 1 is $(sed -n 3p "$work/trace.csv")"
else
  fail "installed climber-replay failed: $(cat "$work/replay.err")"
fi

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package: $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB) passed"
