#!/usr/bin/env bash
# The layers and what each may include. Reads every #include of every source
# file and names each one a folder may not have; exit code 1 when there is any.
#
#   tools, tests          may use everything (tests/ only from tests/)
#   testing               doubles that tests and tools share, over the engine
#   game                  the game, over the engine's program layer and below
#   app                   start-up and shutdown of the layers below
#   image_files           image file loaders, making pixmaps (draw) from streams (io)
#   font_files            font file loaders, making fonts (draw) from streams (io)
#   sound_files           sound file loaders, making sounds (audio) from streams (io)
#   audio                 sounds, channels and the mixer, over the host's sound output
#   draw                  drawing, over the display (and files, through io)
#   display               display, input and timing, over the host seam
#   host                  the platform seam and the platforms behind it
#   io                    byte streams and the file system, over base alone
#   base                  what every layer uses
#
# Besides, only host/ (and tests/ and tools/, which are programs of this
# machine's) include platform headers: the window system, the operating
# system's own headers, the platform's OpenGL context functions. <GL/gl.h>
# and <GLES2/gl2.h> are the drawing APIs, not the platform: the drawing
# drivers (draw/gl/, draw/gles2/) use them too. Nor does code outside host/
# (and tests/) ask which platform it is built for: the build picks the
# platform's files.
#
# Usage: check_includes.sh <source root>
set -euo pipefail
shopt -s extglob
root=${1:?usage: check_includes.sh <source root>}

declare -A may_include=(
  [tests]="tests testing tools app game sound_files audio font_files image_files draw display host io base"
  [tools]="tools testing app game sound_files audio font_files image_files draw display host io base"
  [testing]="testing app sound_files audio font_files image_files draw display host io base"
  [game]="game app audio draw display io base"
  [app]="app sound_files audio font_files image_files draw display host io base"
  [sound_files]="sound_files audio io base"
  [audio]="audio host io base"
  [image_files]="image_files draw io base"
  [font_files]="font_files draw io base"
  [draw]="draw display io base"
  [display]="display host base"
  [host]="host base"
  [io]="io base"
  [base]="base"
)
platform_test='^[[:space:]]*#[[:space:]]*(if|elif).*(_WIN32|__linux|__unix|__APPLE__|__EMSCRIPTEN__|_MSC_VER|__MINGW)'
platform_header='^(SDL[^/]*\.h|windows\.h|mmsystem\.h|unistd\.h|sys/.*|X11/.*|wayland-.*|dlfcn\.h|fcntl\.h|poll\.h|pthread\.h|signal\.h|emscripten.*|EGL/.*|GL/glx\.h|GL/wglext\.h)$'

cd "$root"
found=0
complain() {
  echo "$1:$2: $3"
  found=1
}
for folder in "${!may_include[@]}"; do
  [[ -d $folder ]] || continue
  # Only the preprocessor lines that matter: "file:line:text".
  while IFS=: read -r file line_number line; do
    if [[ $folder != @(host|tests) && $line =~ $platform_test ]]; then
      complain "$file" "$line_number" "asks for the platform: only host/ and the build files do"
    fi
    [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([<\"])([^>\"]+) ]] || continue
    kind=${BASH_REMATCH[1]} header=${BASH_REMATCH[2]}
    if [[ $kind == '"' ]]; then
      target=${header%%/*}
      if [[ $target == "$header" ]]; then
        complain "$file" "$line_number" "\"$header\" is not named from the source root"
      elif [[ -n ${may_include[$target]+set} && " ${may_include[$folder]} " != *" $target "* ]]; then
        complain "$file" "$line_number" "$folder/ may not include $target/ (\"$header\")"
      fi
    elif [[ $folder != @(host|tests|tools) && $header =~ $platform_header ]]; then
      complain "$file" "$line_number" "<$header> is a platform header: only host/ includes those"
    elif [[ $folder != @(host|tests|tools) && $file != draw/@(gl|gles2)/* && $header == @(GL|GLES2)/* ]]; then
      complain "$file" "$line_number" "<$header>: only the drawing drivers (draw/gl/, draw/gles2/) use OpenGL"
    fi
  done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*(include|if|elif)' "$folder" || true)
done
exit $found
