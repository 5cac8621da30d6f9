#!/usr/bin/env bash
# Every example as a Windows program, built as a game's developer builds it:
# the engine installed from the Windows build (the one windows_test.sh makes
# beside the Linux build, built here if missing), each example copied out of
# the tree and built against it with the manual's command ("Shipping your
# game"), then, under Wine in a private Xvfb:
#   - each example's tests (its checks, and tested-game's GoogleTest tests
#     with the package's GoogleTest, on the virtual host's hidden windows)
#     pass under ctest, which the package's toolchain file has run them
#     under Wine, as they do on Linux;
#   - each program starts, shows its window, and ends with 0 on Escape;
#   - <target>.zip holds the program and its files, and the program is a
#     window program that needs only the system's DLLs.
# Usage: windows_examples_test.sh <Linux build folder> (its tests/xtest_key
# sends the keys). Exit code 77: skipped, no Wine or mingw-w64 here.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build=$(cd "${1:?usage: windows_examples_test.sh <build folder>}" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
win_build=${build}-windows
xtest_key=$build/tests/xtest_key

skip_unless_installed wine wineserver x86_64-w64-mingw32-g++-posix
make_work_dir
fail_log_lines=40
[[ -x $xtest_key ]] || fail "the Linux helper xtest_key is not built in $build"

progress "building the engine for Windows in $win_build"
if [[ ! -f $win_build/CMakeCache.txt ]]; then
  (cd "$source_dir" && cmake --preset windows -B "$win_build") >"$work/win-configure.out" 2>&1 ||
    fail "configuring the windows preset"
fi
cmake --build "$win_build" -j "$(nproc)" --target climber_app climber_lua climber_testing gtest gtest_main \
  >"$work/win-build.out" 2>&1 || fail "building the engine for Windows failed"
rm -f "$work"/win-*.out

progress "installing it"
prefix=$work/engine-windows
cmake --install "$win_build" --prefix "$prefix" --component engine >"$work/install.out" 2>&1 ||
  fail "installing the Windows build's engine failed"
toolchain=$prefix/lib/cmake/ClimberEngine/toolchain.cmake
[[ -f $toolchain ]] || fail "the Windows package has no toolchain file"
rm -f "$work/install.out"

names=()
for example in "$source_dir"/examples/*/; do
  name=$(basename "$example")
  copy=$work/games/$name
  mkdir -p "$copy"
  cp -r "$example/." "$copy"
  rm -rf "$copy/build"
  target=$(sed -n 's/^climber_add_game(\([^ ]*\) .*/\1/p' "$copy/CMakeLists.txt")
  [[ -n $target ]] || { note_failure "$name: no climber_add_game"; continue; }
  progress "$name: the Windows build (the manual's command)"
  if ! { cmake -S "$copy" -B "$copy/build" --toolchain "$toolchain" && \
         cmake --build "$copy/build" -j "$(nproc)"; } >"$work/$name-build.log" 2>&1; then
    note_failure "$name: the Windows build failed: $(tail -n 20 "$work/$name-build.log")"
    continue
  fi
  program=$copy/build/$target.exe
  kind=$(file "$program")
  [[ $kind == *"PE32+ executable (GUI) x86-64"* ]] || note_failure "$name: $target.exe is $kind"
  dlls=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | xargs)
  [[ ! " $dlls " =~ \ (lib|sdl) ]] || note_failure "$name: needs DLLs that are not the system's: $dlls"
  expect_example_loaders "$name" "$program"
  listing=$(cd "$copy/build" && cmake -E tar tf "$target.zip" 2>&1) ||
    { note_failure "$name: no readable $target.zip: $listing"; continue; }
  grep -qx "$target.exe" <<<"$listing" || note_failure "$name: $target.zip lacks $target.exe"
  # Its files (a Lua game's folder among them) beside the program and in the zip.
  for files in data game; do
    [[ -d $copy/$files ]] || continue
    for file in "$copy/$files"/*; do
      grep -qx "$files/$(basename "$file")" <<<"$listing" ||
        note_failure "$name: $target.zip lacks $files/$(basename "$file")"
      cmp -s "$file" "$copy/build/$files/$(basename "$file")" ||
        note_failure "$name: $files/$(basename "$file") is not beside $target.exe"
    done
  done
  names+=("$name:$target")
done
exit_if_failed

# --- under Wine -----------------------------------------------------------------
start_private_xvfb
progress "making a Wine prefix"
make_wine_prefix
rm -f "$work/wineboot.out"

for entry in "${names[@]}"; do
  name=${entry%%:*}
  target=${entry#*:}
  folder=$work/games/$name/build
  # The example's tests, with the manual's command: the package's toolchain
  # file has ctest run them under Wine.
  progress "$name: its tests under Wine (ctest)"
  if ! timeout 600 ctest --test-dir "$folder" --output-on-failure --timeout 300 \
      >"$work/$name-ctest.log" 2>&1; then
    note_failure "$name: its tests failed under Wine: $(tail -n 30 "$work/$name-ctest.log")"
  else
    summary=$(grep -E 'tests passed|No tests were found' "$work/$name-ctest.log" || true)
    [[ $summary == *"tests passed"* ]] || note_failure "$name: ctest found no tests: $summary"
    echo "$name: $(grep -c 'Test  *#' "$work/$name-ctest.log") tests under Wine: $summary"
    [[ $name != tested-game ]] || grep -q 'SquareGame\.' "$work/$name-ctest.log" ||
      note_failure "$name: its GoogleTest tests did not run: $(cat "$work/$name-ctest.log")"
  fi

  progress "$name: $target.exe under Wine"
  timeout 120 wine "$folder/$target.exe" >"$work/$name-run.log" 2>&1 &
  pid=$!
  # The window has the program's default title, or a Lua game's from its
  # conf.lua.
  title='Ombrix Application'
  lua_folder=$(sed -n 's/^climber_add_game([^ ]* LUA \([^ )]*\).*/\1/p' "$work/games/$name/CMakeLists.txt")
  if [[ -n $lua_folder && -f $work/games/$name/$lua_folder/conf.lua ]]; then
    title=$(sed -n 's/^title = "\(.*\)"$/\1/p' "$work/games/$name/$lua_folder/conf.lua")
  fi
  if ! window=$(find_window "$title" 60 $pid); then
    kill $pid 2>/dev/null || true
    note_failure "$name: no window: $(tail -n 10 "$work/$name-run.log")"
    continue
  fi
  focus_window "$window"
  sleep 0.5
  "$xtest_key" press Escape || note_failure "$name: xtest_key could not press Escape"
  if ! await_exit $pid 60; then
    kill $pid 2>/dev/null || true
    note_failure "$name: Escape did not end $target.exe"
  elif [[ $code -ne 0 ]]; then
    note_failure "$name: $target.exe ended with $code: $(tail -n 10 "$work/$name-run.log")"
  else
    echo "$name: $target.exe showed its window and ended with 0 on Escape"
  fi
done
exit_if_failed
echo "PASS"
