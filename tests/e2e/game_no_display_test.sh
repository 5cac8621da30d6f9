#!/usr/bin/env bash
# End to end: the game where no OpenGL window can be opened (SDL's dummy video
# driver has no OpenGL) says so in one line on standard error and exits with
# code 255 (-1), printing nothing else.
# Usage: game_no_display_test.sh <build folder>
set -euo pipefail

build=${1:?usage: game_no_display_test.sh <build folder>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

code=0
SDL_VIDEODRIVER=dummy timeout 60 "$build/game/climber" >"$work/out" 2>"$work/err" || code=$?

fail() {
  echo "FAIL: $*" >&2
  echo "--- stdout ---" >&2; cat "$work/out" >&2
  echo "--- stderr ---" >&2; cat "$work/err" >&2
  exit 1
}

[[ $code -eq 255 ]] || fail "exit code $code, expected 255"
[[ ! -s $work/out ]] || fail "something on standard output"
[[ $(wc -l <"$work/err") -eq 1 ]] || fail "expected exactly one line on standard error"
grep -qE '^climber: cannot open an 800x600 OpenGL window: .+$' "$work/err" ||
  fail "unexpected message"
echo "ok: $(cat "$work/err")"
