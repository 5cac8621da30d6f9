#!/usr/bin/env bash
# The include check must pass on the source tree and name each include a
# layer may not have, planted one at a time into a copy of the tree; and a
# folder of sources that source-folders.txt does not name, or that has no
# row in the layer table, fails it too.
# Usage: planted_includes_test.sh <source root>
set -euo pipefail
root=${1:?usage: planted_includes_test.sh <source root>}
check=$root/tests/layers/check_includes.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mapfile -t folders < <(grep -E '^[A-Za-z0-9_-]+$' "$root/source-folders.txt")
copy_tree() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree"
  # The C++ sources alone, which is all the check reads: not the test
  # corpora, nor the web tests' npm packages, which their test may be
  # installing meanwhile.
  (cd "$root" && find "${folders[@]}" -name node_modules -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0 |
    tar -cf - --null -T - source-folders.txt) | tar -xf - -C "$work/tree"
}

copy_tree
# A folder declared not ours (the build trees) is not read, whatever it holds.
mkdir -p "$work/tree/build/_deps/lib"
printf '#include <windows.h>\n#include "lib.h"\n' >"$work/tree/build/_deps/lib/lib.cpp"
if ! bash "$check" "$work/tree" >"$work/out"; then
  echo "the unchanged tree fails the check:"
  cat "$work/out"
  exit 1
fi

# file|line planted at its top (in a new file if there is none)|what the
# check must say of that line, or of the folder for a folder the tree does
# not have
plants=(
  'levels/level_loader.cpp|#include "base/error.h"|holds C++ sources but is not in source-folders.txt'
  'source-folders.txt|levels|levels/ has no row in the layer table'
  'web/page_state.cpp|#include "host/host.h"|web/ may not include host/'
  'web/page_state.cpp|#include <SDL.h>|<SDL.h> is a platform header'
  'game/climber.cpp|#include <emscripten.h>|<emscripten.h> is a platform header'
  'examples/hello/hello.cpp|#include "draw/flat2d.h"|examples/ may not include draw/'
  'examples/sound/sound.cpp|#include <X11/Xlib.h>|<X11/Xlib.h> is a platform header'
  'sound_files/wav_decoder.cpp|#include "draw/image.h"|sound_files/ may not include draw/'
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
  where="$file:1:"
  if [[ ! -e $work/tree/${file%%/*} ]]; then where="${file%%/*}/:"; fi
  mkdir -p "$(dirname "$work/tree/$file")"
  {
    echo "$line"
    if [[ -f $root/$file ]]; then cat "$root/$file"; fi
  } >"$work/tree/$file"
  if bash "$check" "$work/tree" >"$work/out"; then
    echo "not caught: $line in $file"
    failures=$((failures + 1))
  elif ! grep -qF "$where $message" "$work/out"; then
    echo "$line in $file: wanted \"$where $message\", the check said:"
    cat "$work/out"
    failures=$((failures + 1))
  fi
done
echo "${#plants[@]} planted includes and folders, $failures not named as they should be"
exit $((failures > 0))
