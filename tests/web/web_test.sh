#!/usr/bin/env bash
# The game's page in headless Chromium: builds the page with Emscripten (the
# "web" preset) into a folder beside the desktop build, runs the file
# loaders' tests compiled to WebAssembly under Node.js, installs the test's
# npm packages from the lockfile, and runs page.test.mjs against the page and
# the desktop build's climber-replay.
# Usage: web_test.sh <desktop build folder>. Exit code 77: skipped, because
# Emscripten, Chromium or Node.js is not installed (scripts/deps.sh test
# installs them).
set -euo pipefail
source "$(dirname "$0")/../e2e/lib.sh"

build=$(cd "${1:?usage: web_test.sh <desktop build folder>}" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
web_build=${build}-web

for tool in emcmake chromium node npm; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/deps.sh test installs it)"
    exit 77
  fi
done

make_work_dir
fail_log_lines=60
# emcc's JavaScript tools take their modules (acorn, ...) from Debian's
# packages, whichever node runs them.
export NODE_PATH=/usr/share/nodejs

progress "building the page (Emscripten) in $web_build"
# With the file loaders' tests, which run under Node.js below.
cmake --preset web -S "$source_dir" -B "$web_build" -DCLIMBER_TESTS=ON >"$work/configure.out" 2>&1 ||
  fail "configuring the web build failed"
cmake --build "$web_build" -j "$(nproc)" >"$work/build.out" 2>&1 || fail "building the page failed"

# The image and font loaders compiled to WebAssembly give the pixels the
# Linux build gives: the Linux build decodes the image corpus first and
# leaves a digest of each picture beside it, which the web build's must
# match; the font test holds the digest of its glyphs.
progress "the file loaders' tests in WebAssembly (Node.js)"
bash "$source_dir/tests/images/make_corpus.sh" "$work/image-corpus" >"$work/image-corpus.out" 2>&1 ||
  fail "making the image corpus"
CLIMBER_IMAGE_CORPUS=$work/image-corpus "$build/tests/image_files_test" \
  --gtest_filter='*EveryVariant*' >"$work/image-corpus-linux.out" 2>&1 ||
  fail "the Linux build's image loader on the corpus"
ls "$work"/image-corpus/*.digest >/dev/null || fail "no digests of the corpus"
for name in image_files_test font_files_test unicode_test; do
  CLIMBER_IMAGE_CORPUS=$work/image-corpus node "$web_build/tests/$name.js" --gtest_brief=1 \
    >"$work/wasm-$name.out" 2>&1 || fail "$name in WebAssembly"
done

progress "installing the test's npm packages (tests/web/package-lock.json)"
npm ci --prefix "$source_dir/tests/web" --no-audit --no-fund >"$work/npm.out" 2>&1 ||
  fail "npm ci failed"

progress "testing the page in headless Chromium"
SITE_DIR=$web_build/site REPLAY=$build/tools/climber-replay WORK_DIR=$work \
  node --test "$source_dir/tests/web/page.test.mjs"
