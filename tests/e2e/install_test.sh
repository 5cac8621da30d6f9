#!/usr/bin/env bash
# The engine as another game's developer meets it: installed from this build
# into a scratch prefix (the install component "engine"), only its public
# headers there, each of them compiling on its own, every code block of the
# manual (docs/engine.md) compiling against them, and every example in
# examples/ configured, built and checked (its own ctest, off screen on the
# virtual host) from a copy outside the source tree.
#   install_test.sh <build folder>
set -uo pipefail
source "$(dirname "$0")/lib.sh"
build=$(cd "${1:?usage: install_test.sh <build folder>}" && pwd)
source_root=$(cd "$(dirname "$0")/../.." && pwd)
make_work_dir
prefix=$work/prefix

progress "installing the engine"
cmake --install "$build" --prefix "$prefix" --component engine >"$work/install.out" 2>&1 ||
  fail "cmake --install failed"
[[ -n $(find "$prefix" -path '*/cmake/ClimberEngine/ClimberEngineConfig.cmake') ]] ||
  fail "no package config installed"
[[ -f $prefix/include/climber/engine.h ]] || fail "no climber/engine.h installed"
# The game, the drivers and the host's platforms are not the engine's surface.
for private in bin include/climber/game include/climber/draw/gl include/climber/draw/gles2 \
  include/climber/host/sdl include/climber/draw/driver_support.h include/climber/display/display_layer.h; do
  [[ ! -e $prefix/$private ]] || note_failure "installed, but private: $private"
done

# Each public header compiles on its own, from the installed tree alone.
while IFS= read -r header; do
  name=${header#"$prefix/include/"}
  echo "#include <$name>" | c++ -std=c++20 -fsyntax-only -x c++ - \
    -I"$prefix/include" -I"$prefix/include/climber" 2>"$work/header.out" ||
    note_failure "<$name> does not compile on its own: $(head -c 600 "$work/header.out")"
done < <(find "$prefix/include" -name '*.h' | sort)

# The manual's code blocks: each is a whole source file.
mkdir -p "$work/manual"
awk -v dir="$work/manual" '
  /^```cpp$/ { n++; file = sprintf("%s/block_%02d.cpp", dir, n); next }
  /^```$/    { file = ""; next }
  file != "" { print > file }' "$source_root/docs/engine.md"
blocks=("$work"/manual/block_*.cpp)
[[ -f ${blocks[0]} ]] || note_failure "docs/engine.md has no C++ code block"
for block in "${blocks[@]}"; do
  [[ -f $block ]] || continue
  c++ -std=c++20 -fsyntax-only -Wall -Wextra -Werror "$block" \
    -I"$prefix/include" -I"$prefix/include/climber" 2>"$work/block.out" ||
    note_failure "the manual's code block $(basename "$block" .cpp | tr -dc 0-9) does not compile: $(head -c 800 "$work/block.out")"
done
echo "manual: ${#blocks[@]} code blocks compile"

for example in "$source_root"/examples/*/; do
  name=$(basename "$example")
  progress "building the example $name against the installed engine"
  cp -r "$example" "$work/$name"
  rm -rf "$work/$name/build"
  if ! cmake -S "$work/$name" -B "$work/$name/build" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_BUILD_TYPE=Release >"$work/$name-configure.out" 2>&1; then
    note_failure "$name: configuring failed: $(tail -n 20 "$work/$name-configure.out")"
    continue
  fi
  if ! cmake --build "$work/$name/build" -j "$(nproc)" >"$work/$name-build.out" 2>&1; then
    note_failure "$name: building failed: $(tail -n 30 "$work/$name-build.out")"
    continue
  fi
  target=$(sed -n 's/^climber_add_game(\([^ ]*\) .*/\1/p' "$work/$name/CMakeLists.txt")
  if [[ -x $work/$name/build/$target ]]; then
    expect_example_loaders "$name" "$work/$name/build/$target"
    # Nor does it need the shared libraries behind the loaders it lacks.
    needed=$(readelf -d "$work/$name/build/$target" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' | xargs)
    for entry in libpng:image libjpeg:image libfreetype:font libsndfile:sound; do
      library=${entry%:*} kind=${entry#*:}
      [[ " $(example_file_kinds "$name") " == *" $kind "* || " $needed " != *" $library"* ]] ||
        note_failure "$name: $target needs $library, which it does not use: $needed"
    done
  else
    note_failure "$name: no program $target built"
  fi
  if ! ctest --test-dir "$work/$name/build" --output-on-failure >"$work/$name-test.out" 2>&1; then
    note_failure "$name: its checks failed: $(tail -n 30 "$work/$name-test.out")"
    continue
  fi
  grep -q "100% tests passed" "$work/$name-test.out" || note_failure "$name: no check ran"
  echo "$name: $(grep -E '^ *[0-9]+/[0-9]+ Test' "$work/$name-test.out" | sed 's/  */ /g' | xargs)"
done

exit_if_failed
echo "install: the engine installed, its headers compile alone, every example builds and passes"
