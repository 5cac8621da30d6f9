#!/usr/bin/env bash
# End to end: the game where no OpenGL window can be opened (SDL's dummy video
# driver has no OpenGL) says so in one line on standard error and exits with
# code 255 (-1), printing nothing else.
# Usage: game_no_display_test.sh <build folder>
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build=${1:?usage: game_no_display_test.sh <build folder>}
make_work_dir

code=0
SDL_VIDEODRIVER=dummy timeout 60 "$build/game/climber" >"$work/stdout.out" 2>"$work/stderr.out" || code=$?

[[ $code -eq 255 ]] || fail "exit code $code, expected 255"
[[ ! -s $work/stdout.out ]] || fail "something on standard output"
[[ $(wc -l <"$work/stderr.out") -eq 1 ]] || fail "expected exactly one line on standard error"
grep -qE '^climber: cannot open an 800x600 OpenGL window: .+$' "$work/stderr.out" ||
  fail "unexpected message"
echo "ok: $(cat "$work/stderr.out")"
