#!/usr/bin/env bash
# Builds the game (release) and runs it in a window. Without a display (no
# DISPLAY and no WAYLAND_DISPLAY) it plays the scripted round in
# demo/demo.script with climber-replay instead and writes screenshots and the
# trace to demo-output/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh play
# A folder of its own, without the tests and benchmarks, whose libraries
# playing does not need.
build=build/play
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCLIMBER_TESTS=OFF -DCLIMBER_BENCHMARKS=OFF \
  >/dev/null

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  cmake --build "$build" --target climber -j "$(nproc)"
  exec "$build/game/climber"
fi

cmake --build "$build" --target climber-replay -j "$(nproc)"
out=demo-output
shots=110,250,357,400
mkdir -p "$out"
rm -f "$out"/flip_*.png "$out"/trace.csv
echo "climber: no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so no window to play in."
echo "Replaying the scripted round demo/demo.script instead ..."
SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" "$build/tools/climber-replay" \
  --clock 1000 --script demo/demo.script --flips 430 \
  --trace "$out/trace.csv" --png-dir "$out" --png-flips "$shots"
echo "Wrote $(pwd)/$out/:"
echo "  trace.csv        the game state at each of the 430 frames presented"
echo "  flip_000110.png  climbing the first ledges"
echo "  flip_000250.png  on the highest ledge reached, the plants grown"
echo "  flip_000357.png  the game-over screen"
echo "  flip_000400.png  the next round"
echo "Run it in a window on a machine with a display: bash scripts/play.sh"
