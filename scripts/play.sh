#!/usr/bin/env bash
# Builds the game (release) and runs it in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh play
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "climber: no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so there is no window to play in" >&2
  exit 1
fi
exec build/release/game/climber
