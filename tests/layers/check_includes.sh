#!/usr/bin/env bash
# The layers and what each may include. Reads every #include of every source
# file in the folders of source-folders.txt and names each one a folder may
# not have; exit code 1 when there is any.
#
#   tools, tests          may use everything (tests/ only from tests/)
#   testing               doubles that tests and tools share, over the engine
#   web                   the game's web page: the game and what it uses, and
#                         Emscripten's <emscripten.h> (the page calls into the game)
#   lua                   games in Lua: the interpreter, the type registry, the
#                         bridge and the player, over the engine's program layer and
#                         below (the player's program runs scripted runs: testing)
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
#   examples              programs of their own on the installed engine: they use
#                         it through its package (<climber/engine.h>), none of its
#                         folders, and name their own headers from their folder
#
# Besides, only host/ (and tests/ and tools/, which are programs of this
# machine's) include platform headers: the window system, the operating
# system's own headers, the platform's OpenGL context functions. <GL/gl.h>
# and <GLES2/gl2.h> are the drawing APIs, not the platform: the drawing
# drivers (draw/gl/, draw/gles2/) use them too. Nor does code outside host/
# (and tests/) ask which platform it is built for: the build picks the
# platform's files. web/ is built into the web page alone (web/CMakeLists.txt),
# so it includes Emscripten's own header, and no other platform's.
#
# Every folder of source-folders.txt has its row in the table below, every
# row is a folder of the list, and every top-level folder that holds C++
# files is in the list or declared not ours there: a new folder is not left
# unchecked.
#
# Usage: check_includes.sh <source root>
set -euo pipefail
shopt -s extglob
root=${1:?usage: check_includes.sh <source root>}

declare -A may_include=(
  [tests]="tests testing tools lua app game sound_files audio font_files image_files draw display host io base"
  [tools]="tools testing lua app game sound_files audio font_files image_files draw display host io base"
  [testing]="testing app sound_files audio font_files image_files draw display host io base"
  [web]="web game app audio draw display io base"
  [lua]="lua testing app sound_files audio font_files image_files draw display io base"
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
  [examples]=""
)
platform_test='^[[:space:]]*#[[:space:]]*(if|elif).*(_WIN32|__linux|__unix|__APPLE__|__EMSCRIPTEN__|_MSC_VER|__MINGW)'
platform_header='^(SDL[^/]*\.h|windows\.h|mmsystem\.h|unistd\.h|sys/.*|X11/.*|wayland-.*|dlfcn\.h|fcntl\.h|poll\.h|pthread\.h|signal\.h|emscripten.*|EGL/.*|GL/glx\.h|GL/wglext\.h)$'

cd "$root"
found=0
complain() {
  echo "$1:$2: $3"
  found=1
}
complain_folder() {
  echo "$1/: $2"
  found=1
}

# The list: a folder of ours a line, "not-ours <folder>" for one that is not
# ours; comments and blank lines besides. Its other readers take the lines
# that are a bare name, so anything else is refused here.
list=source-folders.txt
folders=() not_ours=()
declare -A listed_at=()
if [[ ! -f $list ]]; then
  echo "$list: missing (the source folders the checks read)"
  exit 1
fi
line_number=0
while IFS= read -r line; do
  line_number=$((line_number + 1))
  if [[ $line =~ ^[A-Za-z0-9_-]+$ ]]; then
    folders+=("$line")
    listed_at[$line]=$line_number
  elif [[ $line =~ ^not-ours\ ([A-Za-z0-9_.-]+)$ ]]; then
    not_ours+=("${BASH_REMATCH[1]}")
  elif [[ -n $line && $line != '#'* ]]; then
    complain "$list" "$line_number" "neither a folder's name nor \"not-ours <folder>\": \"$line\""
  fi
done <"$list"

for folder in "${folders[@]}"; do
  [[ -d $folder ]] || complain "$list" "${listed_at[$folder]}" "$folder/ is not in the tree"
  [[ -n ${may_include[$folder]+set} ]] ||
    complain "$list" "${listed_at[$folder]}" "$folder/ has no row in the layer table of tests/layers/check_includes.sh"
done
for folder in "${!may_include[@]}"; do
  [[ " ${folders[*]} " == *" $folder "* ]] ||
    complain_folder "$folder" "has a row in the layer table but is not in $list"
done
for dir in */; do
  dir=${dir%/}
  [[ " ${folders[*]} ${not_ours[*]} " == *" $dir "* ]] && continue
  if [[ -n $(find "$dir" \( -name '*.cpp' -o -name '*.h' \) -print -quit) ]]; then
    complain_folder "$dir" "holds C++ sources but is not in $list (name it there and give it its row in the layer table of tests/layers/check_includes.sh, or declare it not ours)"
  fi
done

for folder in "${folders[@]}"; do
  [[ -d $folder && -n ${may_include[$folder]+set} ]] || continue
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
        [[ $folder == examples ]] ||
          complain "$file" "$line_number" "\"$header\" is not named from the source root"
      elif [[ -n ${may_include[$target]+set} && " ${may_include[$folder]} " != *" $target "* ]]; then
        complain "$file" "$line_number" "$folder/ may not include $target/ (\"$header\")"
      fi
    elif [[ $folder == web && $header == emscripten.h ]]; then
      continue
    elif [[ $folder != @(host|tests|tools) && $header =~ $platform_header ]]; then
      complain "$file" "$line_number" "<$header> is a platform header: only host/ includes those"
    elif [[ $folder != @(host|tests|tools) && $file != draw/@(gl|gles2)/* && $header == @(GL|GLES2)/* ]]; then
      complain "$file" "$line_number" "<$header>: only the drawing drivers (draw/gl/, draw/gles2/) use OpenGL"
    fi
  done < <(grep -rnE --include='*.h' --include='*.cpp' --exclude-dir=node_modules '^[[:space:]]*#[[:space:]]*(include|if|elif)' "$folder" || true)
done
exit $found
