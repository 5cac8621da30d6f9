#!/usr/bin/env bash
# End to end: the game where no OpenGL window can be opened (SDL's dummy video
# driver has no OpenGL; a DISPLAY with no X server behind it) says so in one
# line on standard error and exits with code 255 (-1), printing nothing else.
# It never goes on to run unseen on a windowless driver.
# Usage: game_no_display_test.sh <build folder>
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build=${1:?usage: game_no_display_test.sh <build folder>}
make_work_dir

# Runs the game with the given environment; checks the one line and 255.
expect_one_line_failure() {  # <what> <pattern> <env assignments...>
  local what=$1 pattern=$2
  shift 2
  code=0
  env "$@" timeout 60 "$build/game/climber" >"$work/stdout.out" 2>"$work/stderr.out" || code=$?
  [[ $code -eq 255 ]] || fail "$what: exit code $code, expected 255"
  [[ ! -s $work/stdout.out ]] || fail "$what: something on standard output"
  [[ $(wc -l <"$work/stderr.out") -eq 1 ]] || fail "$what: expected exactly one line on standard error"
  grep -qE "^climber: cannot open an 800x600 OpenGL window: $pattern" "$work/stderr.out" ||
    fail "$what: unexpected message"
  echo "ok ($what): $(cat "$work/stderr.out")"
}

expect_one_line_failure "no OpenGL" '.+$' SDL_VIDEODRIVER=dummy

# A display number with no server listening.
n=4000
while [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]]; do n=$((n + 1)); done
expect_one_line_failure "no X server" "cannot reach the display \\(DISPLAY=:$n\\): .+$" \
  -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=":$n"
