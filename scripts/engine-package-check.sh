#!/usr/bin/env bash
# Checks the engine's Debian package as another game's developer meets it:
# builds the packages from the committed state (release), then in a fresh
# minimal Debian 12 root installs climber-engine-dev with apt (which brings
# what it depends on) beside cmake and g++, and configures, builds and checks
# examples/hello against it. Not part of the test suite (it takes some
# minutes and installs into the root).
#   sudo bash scripts/engine-package-check.sh [root folder, default build/engine-root]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh
source scripts/fresh_root.sh
project=$PWD
root=${1:-$project/build/engine-root}
logs=$project/build/engine-check
[[ $(id -u) -eq 0 ]] || { echo "engine-package-check: run it as root (debootstrap and chroot need it)" >&2; exit 2; }
mkdir -p "$logs"

# The packages, from a clone of the committed state.
source_dir=$project/build/engine-check/source
rm -rf "$source_dir"
git clone -q "$project" "$source_dir"
run_step "$logs/configure.log" "Configuring a release build of $(git -C "$project" rev-parse --short HEAD)" \
  cmake -S "$source_dir" -B "$source_dir/build" -DCMAKE_BUILD_TYPE=Release -DCLIMBER_TESTS=OFF \
  -DCLIMBER_BENCHMARKS=OFF
run_step "$logs/build.log" "Building it" cmake --build "$source_dir/build" -j "$(nproc)"
run_step "$logs/cpack.log" "Making the Debian packages" \
  cpack --config "$source_dir/build/CPackConfig.cmake" -B "$source_dir/packages"
deb=$(ls "$source_dir"/packages/climber-engine-dev_*_amd64.deb)

make_fresh_root
mkdir -p "$root/root/check"
cp "$deb" "$root/root/check/"
cp -r "$source_dir/examples/hello" "$root/root/check/hello"
in_root_dir=/root/check
in_root install "apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
  --no-install-recommends ./$(basename "$deb") cmake g++ make"
if ((failed == 0)); then
  in_root hello "cmake -S hello -B hello/build && cmake --build hello/build && \
    ctest --test-dir hello/build --output-on-failure"
fi
unmount_all
((failed == 0)) || { echo "engine-package-check: FAILED (logs in $logs)"; exit 1; }
echo "engine-package-check: climber-engine-dev installed with apt, and examples/hello built and passed against it (logs in $logs)"
