#!/usr/bin/env bash
# The headless demo: replays the scripted round demo/demo.script (climbing the
# first ledges, falling, the game-over screen, the next round) with
# climber-replay on SDL's offscreen driver, and writes screenshots and the
# trace of every frame to a folder, which it names.
# Usage: demo.sh <climber-replay> [output folder, default demo-output]
set -euo pipefail
replay=${1:?usage: demo.sh <climber-replay> [output folder]}
out=${2:-demo-output}
script="$(cd "$(dirname "$0")/.." && pwd)/demo/demo.script"
shots=110,250,357,400

mkdir -p "$out"
rm -f "$out"/flip_*.png "$out"/trace.csv
echo "Replaying the scripted round demo/demo.script ..."
SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" "$replay" \
  --clock 1000 --script "$script" --flips 430 \
  --trace "$out/trace.csv" --png-dir "$out" --png-flips "$shots"
echo "Wrote $(cd "$out" && pwd)/:"
echo "  trace.csv        the game state at each of the 430 frames presented"
echo "  flip_000110.png  climbing the first ledges"
echo "  flip_000250.png  on the highest ledge reached, the plants grown"
echo "  flip_000357.png  the game-over screen"
echo "  flip_000400.png  the next round"
