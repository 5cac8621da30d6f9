#!/usr/bin/env bash
# The Debian packages: CPack builds them from the build folder. The game's
# unpacks into a scratch root with the programs, the desktop entry and the
# README where a Debian system keeps them, it depends on the package of every
# library the programs link and on what SDL loads at run time, and the
# unpacked climber-replay runs the game. The engine's, climber-engine-dev,
# holds the headers, the static libraries and the CMake package.
#   package_test.sh <build folder>
set -uo pipefail
source "$(dirname "$0")/lib.sh"
build=$(cd "${1:?usage: package_test.sh <build folder>}" && pwd)
make_work_dir

# The package goes to the scratch folder, not into the build tree.
cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.out" 2>&1 || fail "cpack failed"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb=$work/pkg/climber_${version}_amd64.deb
[[ -n $version && -f $deb ]] || fail "no climber_${version}_amd64.deb; made: $(ls "$work/pkg")"

# Control fields.
[[ $(dpkg-deb -f "$deb" Package) == climber ]] || note_failure "Package: $(dpkg-deb -f "$deb" Package)"
[[ $(dpkg-deb -f "$deb" Architecture) == amd64 ]] || note_failure "Architecture: $(dpkg-deb -f "$deb" Architecture)"
# The package names of a relation field alone, one a line.
names_of() { tr ',|' '\n\n' <<<"$1" | sed 's/(.*)//; s/[[:space:]]//g' | sed '/^$/d' | sort -u; }
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
names=$(names_of "$depends")
recommends=$(names_of "$(dpkg-deb -f "$deb" Recommends)")

root=$work/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"

# Each library the programs were linked with must come from a package the
# .deb depends on: the package that holds that library on this machine.
linked=$(for program in "$root"/usr/bin/*; do objdump -p "$program" | sed -n 's/^ *NEEDED *//p'; done | sort -u)
[[ -n $linked ]] || note_failure "no linked libraries found in usr/bin"
for library in $linked; do
  owners=$(dpkg -S "*/$library" 2>/dev/null | cut -d: -f1 | sort -u)
  [[ -n $owners ]] || { note_failure "no installed package holds $library"; continue; }
  grep -qxF -f <(echo "$owners") <<<"$names" ||
    note_failure "linked with $library (from $(xargs <<<"$owners")), which Depends lacks"
done
echo "linked: $(xargs <<<"$linked")"
# SDL loads these at run time: OpenGL for windows under X11, EGL for
# Wayland and the offscreen driver, Mesa's drivers.
for needed in libsdl2-2.0-0 libgl1 libegl1 libgl1-mesa-dri; do
  grep -qxF "$needed" <<<"$names" || note_failure "Depends lacks $needed"
done
# Under Wayland, the window's title bar comes from a libdecor plugin.
grep -qxF libdecor-0-plugin-1-cairo <<<"$recommends" ||
  note_failure "Recommends lacks libdecor-0-plugin-1-cairo: $recommends"
for name in $names $recommends; do
  dpkg-query -W "$name" >/dev/null 2>&1 || note_failure "names $name, not an installed package"
done

# The files, where a Debian system keeps them.
for file in usr/bin/climber usr/bin/climber-replay; do
  [[ -x $root/$file ]] || note_failure "$file missing or not executable"
done
for file in usr/share/applications/climber.desktop usr/share/doc/climber/README.md; do
  [[ -s $root/$file ]] || note_failure "$file missing or empty"
done
grep -qx 'Exec=climber' "$root/usr/share/applications/climber.desktop" || note_failure "desktop entry does not start climber"
cmp -s "$root/usr/share/doc/climber/README.md" "$(dirname "$0")/../../README.md" || note_failure "packaged README differs"

# The unpacked replay tool runs the game, off screen, for a few frames.
: >"$work/empty.script"
if SDL_VIDEODRIVER=offscreen "$root/usr/bin/climber-replay" --clock 1000 --script "$work/empty.script" \
  --flips 5 --trace "$work/trace.csv" 2>"$work/replay.err"; then
  [[ $(wc -l <"$work/trace.csv") -eq 6 ]] || note_failure "installed climber-replay: $(cat "$work/trace.csv")"
  [[ $(sed -n 3p "$work/trace.csv" | cut -d, -f1-3) == 1,1032,play ]] ||
    note_failure "installed climber-replay: row 1 is $(sed -n 3p "$work/trace.csv")"
else
  note_failure "installed climber-replay failed: $(cat "$work/replay.err")"
fi

# The engine's package: headers, libraries and CMake package under /usr, and
# the development packages the libraries need.
dev_deb=$work/pkg/climber-engine-dev_${version}_amd64.deb
if [[ -f $dev_deb ]]; then
  dev_root=$work/dev-root
  dpkg-deb -x "$dev_deb" "$dev_root" || fail "dpkg-deb -x of the engine's package failed"
  for file in usr/include/climber/engine.h usr/lib/libclimber_base.a \
    usr/lib/cmake/ClimberEngine/ClimberEngineConfig.cmake; do
    [[ -s $dev_root/$file ]] || note_failure "climber-engine-dev lacks $file"
  done
  [[ ! -e $dev_root/usr/bin ]] || note_failure "climber-engine-dev holds programs: $(ls "$dev_root/usr/bin")"
  [[ ! -e $root/usr/include ]] || note_failure "the game's package holds the engine's headers"
  dev_depends=$(names_of "$(dpkg-deb -f "$dev_deb" Depends)")
  for needed in libsdl2-dev libpng-dev; do
    grep -qxF "$needed" <<<"$dev_depends" || note_failure "climber-engine-dev's Depends lacks $needed"
  done
else
  note_failure "no climber-engine-dev_${version}_amd64.deb; made: $(ls "$work/pkg")"
fi

# The Lua player's package: the program, depending on what it links, and
# playing a game from a folder once unpacked.
lua_deb=$work/pkg/climber-lua_${version}_amd64.deb
if [[ -f $lua_deb ]]; then
  lua_root=$work/lua-root
  dpkg-deb -x "$lua_deb" "$lua_root" || fail "dpkg-deb -x of the Lua player's package failed"
  [[ -x $lua_root/usr/bin/climber-lua ]] || note_failure "climber-lua lacks usr/bin/climber-lua"
  [[ -s $lua_root/usr/share/doc/climber-lua/licences/lua-COPYRIGHT ]] || note_failure "climber-lua lacks Lua's licence"
  lua_depends=$(names_of "$(dpkg-deb -f "$lua_deb" Depends)")
  for library in $(objdump -p "$lua_root/usr/bin/climber-lua" | sed -n 's/^ *NEEDED *//p'); do
    owners=$(dpkg -S "*/$library" 2>/dev/null | cut -d: -f1 | sort -u)
    grep -qxF -f <(echo "$owners") <<<"$lua_depends" ||
      note_failure "climber-lua is linked with $library, which its Depends lacks"
  done
  mkdir -p "$work/lua-game"
  echo 'function draw() SetColor(0, 255, 0) DrawRect(0, 0, 8, 8) end' >"$work/lua-game/main.lua"
  SDL_VIDEODRIVER=offscreen "$lua_root/usr/bin/climber-lua" --clock 0 --presents 3 --trace "$work/lua.csv" \
    "$work/lua-game" >"$work/lua.out" 2>&1 || note_failure "the unpacked climber-lua failed: $(cat "$work/lua.out")"
  [[ $(wc -l <"$work/lua.csv" 2>/dev/null) -eq 4 ]] || note_failure "the unpacked climber-lua traced: $(cat "$work/lua.csv")"
else
  note_failure "no climber-lua_${version}_amd64.deb; made: $(ls "$work/pkg")"
fi

exit_if_failed
echo "package: $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB), $(basename "$dev_deb") and $(basename "$lua_deb") passed"
