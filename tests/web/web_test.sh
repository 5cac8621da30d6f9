#!/usr/bin/env bash
# The game's page in headless Chromium: builds the page with Emscripten (the
# "web" preset) into a folder beside the desktop build, installs the test's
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
cmake --preset web -S "$source_dir" -B "$web_build" >"$work/configure.out" 2>&1 ||
  fail "configuring the web build failed"
cmake --build "$web_build" -j "$(nproc)" >"$work/build.out" 2>&1 || fail "building the page failed"

progress "installing the test's npm packages (tests/web/package-lock.json)"
npm ci --prefix "$source_dir/tests/web" --no-audit --no-fund >"$work/npm.out" 2>&1 ||
  fail "npm ci failed"

progress "testing the page in headless Chromium"
SITE_DIR=$web_build/site REPLAY=$build/tools/climber-replay WORK_DIR=$work \
  node --test "$source_dir/tests/web/page.test.mjs"
