#!/usr/bin/env bash
# The game's page in headless Chromium: builds the page with Emscripten (the
# "web" preset) into a folder beside the desktop build, with the engine's
# test pages (the file loaders' tests, a page reading its packaged files),
# installs the test's npm packages from the lockfile, and runs page.test.mjs
# against the pages and the desktop build's climber-replay.
# Usage: web_test.sh <desktop build folder>. Exit code 77: skipped, because
# Emscripten, Chromium or Node.js is not installed (scripts/deps.sh test
# installs them).
set -euo pipefail
source "$(dirname "$0")/../e2e/lib.sh"

build=$(cd "${1:?usage: web_test.sh <desktop build folder>}" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
web_build=${build}-web

skip_unless_installed emcmake chromium node npm

make_work_dir
fail_log_lines=60

# The image and sound corpora, decoded by the Linux build first: it leaves a
# digest of each picture and sound beside them, which the web build's loader
# tests (their pages package the corpora) must match; the font test holds the
# digest of its glyphs.
progress "making the image and sound corpora and the Linux build's digests of them"
mkdir -p "$web_build"
corpus=$web_build/image-corpus
make_corpus_with_digests "$corpus" "$build"
sound_corpus=$web_build/sound-corpus
make_corpus_with_digests sounds "$sound_corpus" "$build"

progress "building the page (Emscripten) in $web_build"
# With the engine's test pages (site/tests/), which page.test.mjs opens too.
cmake --preset web -S "$source_dir" -B "$web_build" -DCLIMBER_TESTS=ON \
  -DCLIMBER_WEB_TEST_CORPUS="$corpus" -DCLIMBER_WEB_TEST_SOUND_CORPUS="$sound_corpus" \
  >"$work/configure.out" 2>&1 ||
  fail "configuring the web build failed"
# Their pages package the corpora made now.
rm -f "$web_build/site/tests/image_files_test.js" "$web_build/site/tests/sound_files_test.js"
cmake --build "$web_build" -j "$(nproc)" >"$work/build.out" 2>&1 || fail "building the page failed"

progress "installing the test's npm packages (tests/web/package-lock.json)"
npm ci --prefix "$source_dir/tests/web" --no-audit --no-fund >"$work/npm.out" 2>&1 ||
  fail "npm ci failed"

progress "testing the page in headless Chromium"
SITE_DIR=$web_build/site REPLAY=$build/tools/climber-replay LUA_PLAYER=$build/lua/climber-lua \
  SOURCE_DIR=$source_dir WORK_DIR=$work \
  node --test "$source_dir/tests/web/page.test.mjs"
