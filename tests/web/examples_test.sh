#!/usr/bin/env bash
# Every example as a web page, built as a game's developer builds it: the
# engine installed from the web build (the one web_test.sh makes beside the
# desktop build, built here if missing) and from the desktop build, each
# example copied out of the tree and built against both packages with the
# manual's commands ("Shipping your game"), then examples.test.mjs opens each
# page in headless Chromium: its first frame must equal the virtual host's
# first frame of the same example (drawn by the desktop copy), keys reach it,
# the page fits a smaller window, says when the game has ended and shows
# errors.
# Usage: examples_test.sh <desktop build folder>. Exit code 77: skipped,
# because Emscripten, Chromium or Node.js is not installed.
set -euo pipefail
source "$(dirname "$0")/../e2e/lib.sh"

build=$(cd "${1:?usage: examples_test.sh <desktop build folder>}" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
web_build=${build}-web

skip_unless_installed emcmake chromium node npm
make_work_dir
fail_log_lines=40
# No NODE_PATH: the package's CMake files give Emscripten's links theirs.

progress "building the engine for the web in $web_build"
if [[ ! -f $web_build/CMakeCache.txt ]]; then
  cmake --preset web -S "$source_dir" -B "$web_build" >"$work/web-configure.out" 2>&1 ||
    fail "configuring the web build failed"
fi
# The engine's libraries only (the application layer links every other, and
# the Lua player's all of them): the test pages of web_test.sh's build
# package corpora that are gone now.
cmake --build "$web_build" -j "$(nproc)" --target climber_app climber_lua >"$work/web-build.out" 2>&1 ||
  fail "building the engine for the web failed"
rm -f "$work"/web-*.out

progress "installing the engine for the web and for the desktop"
web_prefix=$work/engine-web
desktop_prefix=$work/engine-desktop
cmake --install "$web_build" --prefix "$web_prefix" --component engine >"$work/install.out" 2>&1 ||
  fail "installing the web build's engine failed"
cmake --install "$build" --prefix "$desktop_prefix" --component engine >>"$work/install.out" 2>&1 ||
  fail "installing the desktop build's engine failed"
toolchain=$web_prefix/lib/cmake/ClimberEngine/toolchain.cmake
[[ -f $toolchain ]] || fail "the web package has no toolchain file"
rm -f "$work/install.out"

# The web package turns a desktop build (the toolchain file forgotten) away,
# and says which file to give.
mkdir -p "$work/mixed"
cp -r "$source_dir/examples/hello/." "$work/mixed"
if cmake -S "$work/mixed" -B "$work/mixed/build" -DCMAKE_PREFIX_PATH="$web_prefix" \
  >"$work/mixed.log" 2>&1; then
  note_failure "a desktop build configured against the web package"
elif ! tr -s ' \n' '  ' <"$work/mixed.log" | grep -q "is for the web, and this build is for the desktop"; then
  note_failure "the web package refused a desktop build without saying why: $(tail -n 5 "$work/mixed.log")"
fi

# A page's weight as a visitor's browser fetches it compressed: its HTML,
# JavaScript and WebAssembly gzipped, in KiB.
page_kib() {  # <site> <target>
  local bytes=0 file
  for file in index.html "$2.js" "$2.wasm"; do
    bytes=$((bytes + $(gzip -9c "$1/$file" | wc -c)))
  done
  echo $(((bytes + 512) / 1024))
}

examples=()
for example in "$source_dir"/examples/*/; do
  name=$(basename "$example")
  # Two copies: one as the example stands, built for the web with the
  # manual's command, and one with a probe beside the program.
  copy=$work/games/$name
  probe_copy=$work/probes/$name
  mkdir -p "$copy" "$probe_copy"
  cp -r "$example/." "$copy"
  rm -rf "$copy/build" "$copy/build-web"
  cp -r "$copy/." "$probe_copy"

  progress "$name: its first frame on the virtual host (desktop package)"
  # A probe beside the program: the example's main function, found in its
  # main.cpp, run for one present; for a game in Lua, the engine's Lua
  # player with the example's game folder.
  target=$(sed -n 's/^climber_add_game(\([^ ]*\) .*/\1/p' "$copy/CMakeLists.txt")
  lua_folder=$(sed -n 's/^climber_add_game([^ ]* LUA \([^ )]*\).*/\1/p' "$copy/CMakeLists.txt")
  if [[ -n $lua_folder ]]; then
    [[ -n $target ]] || { note_failure "$name: no climber_add_game found"; continue; }
    cat >>"$probe_copy/CMakeLists.txt" <<PROBE
add_executable(example_first_frame $source_dir/tests/web/example_first_frame.cpp)
target_compile_definitions(example_first_frame PRIVATE "EXAMPLE_LUA_FOLDER=\"$lua_folder\"")
target_link_libraries(example_first_frame PRIVATE ClimberEngine::lua ClimberEngine::testing)
add_dependencies(example_first_frame ${target}_files)
PROBE
  else
    main_function=$(sed -n 's/.*RunProgram(argc, argv, \([A-Za-z_:]*\)).*/\1/p' "$copy/main.cpp")
    header=$(sed -n 's/^#include "\(.*\.h\)"$/\1/p' "$copy/main.cpp" | head -n 1)
    [[ -n $main_function && -n $header && -n $target ]] ||
      { note_failure "$name: no RunProgram call, header or climber_add_game found"; continue; }
    cat >>"$probe_copy/CMakeLists.txt" <<PROBE
get_target_property(example_libraries $target LINK_LIBRARIES)
add_executable(example_first_frame $source_dir/tests/web/example_first_frame.cpp)
target_include_directories(example_first_frame PRIVATE \${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(example_first_frame PRIVATE "EXAMPLE_MAIN=$main_function"
                           "EXAMPLE_HEADER=\"$header\"")
target_link_libraries(example_first_frame PRIVATE \${example_libraries} ClimberEngine::testing)
PROBE
  fi
  if ! { cmake -S "$probe_copy" -B "$probe_copy/build" -DCMAKE_PREFIX_PATH="$desktop_prefix" \
           -DCMAKE_BUILD_TYPE=Release && cmake --build "$probe_copy/build" -j "$(nproc)"; } \
       >"$work/$name-desktop.log" 2>&1; then
    note_failure "$name: the desktop build failed: $(tail -n 20 "$work/$name-desktop.log")"
    continue
  fi
  mkdir -p "$work/frames/$name"
  # The desktop package of a sanitized build checks for leaks at exit; there,
  # the leak checker's walk of the main thread's dynamic TLS can meet a slot
  # whose module is gone and crash ("Tracer caught signal 11", seen with the
  # Lua example under ctest), so the probes' check leaves dynamic TLS out.
  if ! (cd "$probe_copy/build" &&
        ASAN_OPTIONS=intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS} SDL_VIDEODRIVER=offscreen \
          ./example_first_frame "$work/frames/$name") \
       >"$work/$name-frame.log" 2>&1; then
    note_failure "$name: its first frame on the virtual host: $(tail -n 10 "$work/$name-frame.log")"
    continue
  fi

  progress "$name: its page (web package, the manual's command)"
  if ! { cmake -S "$copy" -B "$copy/build-web" --toolchain "$toolchain" &&
         cmake --build "$copy/build-web" -j "$(nproc)"; } \
       >"$work/$name-web.log" 2>&1; then
    note_failure "$name: the web build failed: $(tail -n 20 "$work/$name-web.log")"
    continue
  fi
  site=$copy/build-web/$target-site
  for file in index.html "$target.js" "$target.wasm"; do
    [[ -f $site/$file ]] || note_failure "$name: no $file in $site"
  done
  [[ -f $site/$target.wasm ]] || continue
  expect_example_loaders "$name" "$site/$target.wasm"
  echo "$name: its page weighs $(page_kib "$site" "$target") KiB gzipped (index.html, $target.js, $target.wasm)"
  examples+=("$name:$site:$work/frames/$name/present_000000.png")
done
exit_if_failed

progress "installing the test's npm packages (tests/web/package-lock.json)"
npm ci --prefix "$source_dir/tests/web" --no-audit --no-fund >"$work/npm.out" 2>&1 ||
  fail "npm ci failed"
rm -f "$work/npm.out"

progress "opening the examples' pages in headless Chromium"
EXAMPLES="${examples[*]}" WORK_DIR=$work node --test "$source_dir/tests/web/examples.test.mjs"
