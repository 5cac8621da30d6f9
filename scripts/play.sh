#!/usr/bin/env bash
# Builds the game (release) and runs it in a window. Without a display (no
# DISPLAY and no WAYLAND_DISPLAY) it plays the scripted round in
# demo/demo.script with climber-replay instead (scripts/demo.sh) and writes
# screenshots and the trace to demo-output/. Each step's output goes to a log
# under build/, shown if the step fails.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh
bash scripts/deps.sh play
# A folder of its own, without the tests and benchmarks, whose libraries
# playing does not need.
build=build/play
step_failure_report() { build_failure_report "$@"; }
run_step build/play-configure.log "Configuring the game (release)" \
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCLIMBER_TESTS=OFF -DCLIMBER_BENCHMARKS=OFF
step_progress() { build_progress "$@"; }

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  run_step build/play-build.log "Building the game" cmake --build "$build" --target climber -j "$(nproc)"
  echo "Starting $build/game/climber"
  exec "$build/game/climber"
fi

run_step build/play-build.log "Building the game and climber-replay" \
  cmake --build "$build" --target climber-replay -j "$(nproc)"
echo "climber: no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so no window to play in."
bash scripts/demo.sh "$build/tools/climber-replay" demo-output
echo "Run it in a window on a machine with a display: bash scripts/play.sh"
