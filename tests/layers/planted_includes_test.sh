#!/usr/bin/env bash
# The include check must pass on the source tree and name each include a
# layer may not have, planted one at a time into a copy of the tree.
# Usage: planted_includes_test.sh <source root>
set -euo pipefail
root=${1:?usage: planted_includes_test.sh <source root>}
check=$root/tests/layers/check_includes.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

copy_tree() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree"
  # Sources only: not the web tests' npm packages, which their test may be
  # installing meanwhile.
  (cd "$root" && tar -cf - --exclude=node_modules app base display draw font_files game host image_files io testing tools tests) |
    tar -xf - -C "$work/tree"
}

copy_tree
if ! bash "$check" "$work/tree" >"$work/out"; then
  echo "the unchanged tree fails the check:"
  cat "$work/out"
  exit 1
fi

# file|line planted at its top|what the check must say
plants=(
  'display/system.cpp|#include "draw/flat2d.h"|display/ may not include draw/'
  'host/host.cpp|#include "display/events.h"|host/ may not include display/'
  'base/error.h|#include "host/host.h"|base/ may not include host/'
  'io/stream.cpp|#include "display/clock.h"|io/ may not include display/'
  'image_files/png_decoder.cpp|#include "display/clock.h"|image_files/ may not include display/'
  'font_files/freetype_font.cpp|#include "image_files/image_limits.h"|font_files/ may not include image_files/'
  'draw/flat2d.cpp|#include "app/program.h"|draw/ may not include app/'
  'game/climber.cpp|#include "host/host.h"|game/ may not include host/'
  'tools/replay.cpp|#include "tests/game/game_run.h"|tools/ may not include tests/'
  'app/program.cpp|#include "program.h"|"program.h" is not named from the source root'
  'draw/flat2d.cpp|#include <SDL.h>|<SDL.h> is a platform header'
  'display/timer.cpp|#include <unistd.h>|<unistd.h> is a platform header'
  'draw/image.cpp|#include <GL/gl.h>|<GL/gl.h>: only the drawing drivers (draw/gl/, draw/gles2/) use OpenGL'
  'display/graphics.cpp|#include <GLES2/gl2.h>|<GLES2/gl2.h>: only the drawing drivers (draw/gl/, draw/gles2/) use OpenGL'
  'game/climber.cpp|#ifdef _WIN32|asks for the platform'
  'display/events.cpp|#  if defined(__linux__)|asks for the platform'
)
failures=0
for plant in "${plants[@]}"; do
  IFS='|' read -r file line message <<<"$plant"
  copy_tree
  { echo "$line"; cat "$root/$file"; } >"$work/tree/$file"
  if bash "$check" "$work/tree" >"$work/out"; then
    echo "not caught: $line in $file"
    failures=$((failures + 1))
  elif ! grep -qF "$file:1: $message" "$work/out"; then
    echo "$line in $file: wanted \"$file:1: $message\", the check said:"
    cat "$work/out"
    failures=$((failures + 1))
  fi
done
echo "${#plants[@]} planted includes, $failures not named as they should be"
exit $((failures > 0))
