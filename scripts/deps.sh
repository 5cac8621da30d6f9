#!/usr/bin/env bash
# Installs the Debian packages a task needs, only those missing, with apt's
# and dpkg's output in build/deps.log (shown only if the install fails).
#   scripts/deps.sh play   what building and running the game needs
#   scripts/deps.sh web    what building the web page and serving it needs
#   scripts/deps.sh windows  what cross-building the Windows program needs
#   scripts/deps.sh test   what building and running every test needs
#   scripts/deps.sh fuzz   what fuzzing the file loaders needs (scripts/fuzz.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh

# Every package is named, also those that other packages happen to bring:
# a minimal Debian root has none of them.
#   libopengl-dev   the programs link libOpenGL (GLVND), not the whole libGL
#   libgles-dev     <GLES2/gl2.h> for the OpenGL ES 2.0 drawing driver
#   libegl-mesa0    OpenGL without a window system (the headless demo, offscreen tests)
#   libdecor-0-plugin-1-cairo  the title bar of a window under Wayland
#   libpng-dev, libjpeg62-turbo-dev  the PNG and JPEG decoders (the web and Windows
#                   builds compile their Debian sources)
#   libstb-dev      the BMP and TGA decoders, compiled into every build (web and Windows too)
#   libfreetype-dev the font renderer (the web and Windows builds compile its Debian source)
#   libsndfile1-dev the WAV decoder (the web and Windows builds compile its Debian source)
#   dpkg-dev        unpacks the Debian sources the builds compile (libvorbis and libogg in
#                   every build: scripts/debian-source.sh)
play_packages=(cmake g++ make pkg-config libsdl2-dev libgl-dev libopengl-dev libgles-dev libgl1-mesa-dri
               libegl1 libegl-mesa0 libpng-dev libjpeg62-turbo-dev libdecor-0-plugin-1-cairo libstb-dev
               libfreetype-dev libsndfile1-dev dpkg-dev)
test_packages=("${play_packages[@]}" libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-utils
               # The image corpus's makers (tests/images/make_corpus.sh).
               imagemagick netpbm libjpeg-turbo-progs file
               libx11-dev libxtst-dev libxfixes-dev dpkg-dev binutils procps
               # The X server's core fonts, which SDL's message boxes draw with
               # (tests/e2e/desktop_test.sh).
               xfonts-base
               # A window manager, which shows a window full screen when it
               # asks (tests/e2e/full_screen_test.sh).
               openbox
               # The layout check (tests/style); Debian 12's is version 14.
               clang-format
               # A Wayland compositor for the game as a Wayland client, and
               # Xwayland under it (tests/e2e/wayland_test.sh).
               weston xwayland
               # The Windows build, cross-compiled and run under Wine (e2e/windows_test.sh).
               g++-mingw-w64-x86-64-posix googletest wine wine64
               # The web page, built and played in headless Chromium (web/web_test.sh).
               emscripten chromium nodejs
               # A free font the font tests draw (DejaVu Sans).
               fonts-dejavu-core
               # The sound corpus's maker (tests/sounds/make_corpus.sh), and a
               # real sound server with its recorder (e2e/sound_server_test.sh).
               sox libsox-fmt-base pulseaudio pulseaudio-utils)
# The web page: Debian's Emscripten (it brings Python, which serves the page).
web_packages=(cmake make emscripten python3 libstb-dev dpkg-dev)
windows_packages=(cmake make g++-mingw-w64-x86-64-posix dpkg-dev)
# The fuzz targets (scripts/fuzz.sh): clang with libFuzzer, the image corpus's
# makers, and fonttools to cut seed fonts down.
fuzz_packages=("${play_packages[@]}" clang-14 libclang-rt-14-dev imagemagick netpbm libjpeg-turbo-progs file
               fonts-dejavu-core sox libsox-fmt-base
               fonttools dpkg-dev)
# npm comes with Debian's nodejs as a package of its own; a machine whose
# Node.js comes from elsewhere has its npm already (and Debian's would clash).
command -v npm >/dev/null || test_packages+=(npm)

case "${1:-}" in
  play) wanted=("${play_packages[@]}") ;;
  web) wanted=("${web_packages[@]}") ;;
  windows) wanted=("${windows_packages[@]}") ;;
  test) wanted=("${test_packages[@]}") ;;
  fuzz) wanted=("${fuzz_packages[@]}") ;;
  *) echo "usage: $0 play|web|windows|test|fuzz" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if ((${#missing[@]} == 0)); then
  echo "Debian packages: all ${#wanted[@]} needed are installed"
  exit 0
fi

sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
install_missing() {
  echo "Missing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}
# apt says how many packages it installs, dependencies included, and dpkg
# says "Get:", "Unpacking" and "Setting up" for each.
step_progress() {
  local total fetched unpacked set_up
  total=$(sed -nE 's/.* ([0-9]+) newly installed.*/\1/p' "$1" | head -n1)
  fetched=$(sed -n '/newly installed/,$p' "$1" | grep -c '^Get:')
  unpacked=$(grep -c '^Unpacking ' "$1")
  set_up=$(grep -c '^Setting up ' "$1")
  [[ -n $total ]] && echo "$total packages: $fetched fetched, $unpacked unpacked, $set_up set up"
}
step_failure_report() { echo "---- $1 ----"; cat "$1"; }
run_step build/deps.log "Installing ${#missing[@]} Debian packages" install_missing
