#!/usr/bin/env bash
# Installs the Debian packages a task needs, only those missing.
#   scripts/deps.sh play   what building and running the game needs
#   scripts/deps.sh test   what building and running every test needs
set -euo pipefail

# libegl-mesa0: OpenGL without a window system (the headless demo, offscreen tests).
play_packages=(cmake g++ make pkg-config libsdl2-dev libgl-dev libgl1-mesa-dri libegl1 libegl-mesa0
               libpng-dev)
test_packages=("${play_packages[@]}" libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-utils
               imagemagick libx11-dev libxtst-dev dpkg-dev file
               # The Windows build, cross-compiled and run under Wine (e2e/windows_test.sh).
               g++-mingw-w64-x86-64-posix googletest wine wine64)

case "${1:-}" in
  play) wanted=("${play_packages[@]}") ;;
  test) wanted=("${test_packages[@]}") ;;
  *) echo "usage: $0 play|test" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
