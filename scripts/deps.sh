#!/usr/bin/env bash
# Installs the Debian packages a task needs, only those missing, with apt's
# and dpkg's output in build/deps.log (shown only if the install fails).
#   scripts/deps.sh play   what building and running the game needs
#   scripts/deps.sh web    what building the web page and serving it needs
#   scripts/deps.sh windows  what cross-building the Windows program needs
#   scripts/deps.sh test   what building and running every test needs
#   scripts/deps.sh fuzz   what fuzzing the file loaders needs (scripts/fuzz.sh)
#   scripts/deps.sh <task> --list   prints the task's packages, installs nothing
#                   (the manual's lists are these: tests/docs/package_lists_test.sh)
# While another program holds the package manager's lock (the automatic
# updates right after boot, say), it waits, up to DEPS_LOCK_WAIT seconds
# (300 unless told), and says so.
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
# Windows: mingw-w64, and GoogleTest's source, which the Windows engine
# package compiles and installs for games' tests.
windows_packages=(cmake make g++-mingw-w64-x86-64-posix googletest dpkg-dev)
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
  *) echo "usage: $0 play|web|windows|test|fuzz [--list]" >&2; exit 2 ;;
esac
if [[ ${2:-} == --list ]]; then
  printf '%s\n' "${wanted[@]}"
  exit 0
fi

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

# The package manager's locks: dpkg's, which apt-get install takes, and the
# package lists', which apt-get update takes. apt-get waits for dpkg's by
# itself (DPkg::Lock::Timeout) but not for the lists'.
lock_wait=${DEPS_LOCK_WAIT:-300}
package_locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock)
# Whether process <pid> is this script or one it started (its apt-get and
# the dpkg that runs under it hold the locks too).
started_here() {  # <pid>
  local pid=$1 key value
  while ((pid > 1)); do
    ((pid == $$)) && return 0
    value=0
    while read -r key value; do [[ $key == PPid: ]] && break; done <"/proc/$pid/status" 2>/dev/null ||
      return 1
    pid=$value
  done
  return 1
}
# Another program that holds one of the locks, as "process 812
# (unattended-upgr)", if one does. They are fcntl locks, which /proc/locks
# lists by device and inode (and which flock(1) neither takes nor sees).
lock_holder() {
  local file major minor inode id kind pid where
  for file in "${package_locks[@]}"; do
    read -r major minor inode < <(stat -c '%Hd %Ld %i' "$file" 2>/dev/null) || continue
    printf -v id '%02x:%02x:%s' "$major" "$minor" "$inode"
    # "1: POSIX  ADVISORY  WRITE <pid> <major>:<minor>:<inode> 0 EOF", or
    # OFDLCK for an open file description's; not FLOCK, which apt does not
    # see, nor the lines after "->" of processes blocked on a lock.
    while read -r _ kind _ _ pid where _; do
      [[ ($kind == POSIX || $kind == OFDLCK) && $where == "$id" ]] || continue
      if ((pid <= 0)); then
        echo "another process"  # an open file description's lock, of no one process
        return 0
      fi
      if ! started_here "$pid"; then
        echo "process $pid ($(cat "/proc/$pid/comm" 2>/dev/null || echo '?'))"
        return 0
      fi
    done </proc/locks
  done
  return 1
}

sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
install_missing() {
  local deadline=$((SECONDS + lock_wait)) holder
  echo "Missing: ${missing[*]}"
  while holder=$(lock_holder); do
    if ((SECONDS >= deadline)); then
      echo "${holder^} still holds the package manager's lock after $lock_wait s:"
      echo "run this again once it is done (or give it longer: DEPS_LOCK_WAIT=<seconds>)"
      return 1
    fi
    sleep 1
  done
  "${sudo_cmd[@]}" apt-get update
  local left=$((deadline - SECONDS))
  ((left > 0)) || left=0
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=$left \
    install -y --no-install-recommends "${missing[@]}"
}
# apt says how many packages it installs, dependencies included, and dpkg
# says "Get:", "Unpacking" and "Setting up" for each.
step_progress() {
  local total fetched unpacked set_up holder
  if holder=$(lock_holder); then
    echo "waiting for $holder, which holds the package manager's lock"
    return
  fi
  total=$(sed -nE 's/.* ([0-9]+) newly installed.*/\1/p' "$1" | head -n1)
  fetched=$(sed -n '/newly installed/,$p' "$1" | grep -c '^Get:')
  unpacked=$(grep -c '^Unpacking ' "$1")
  set_up=$(grep -c '^Setting up ' "$1")
  [[ -n $total ]] && echo "$total packages: $fetched fetched, $unpacked unpacked, $set_up set up"
}
step_failure_report() { echo "---- $1 ----"; cat "$1"; }
what="Installing ${#missing[@]} Debian packages"
if holder=$(lock_holder); then
  what="Waiting for $holder to let go of the package manager's lock, then ${what,}"
fi
run_step build/deps.log "$what" install_missing
