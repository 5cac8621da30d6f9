#!/usr/bin/env bash
# End to end: a gamepad on the SDL host, in a real window under a private
# Xvfb. The probe plugs in one of SDL's virtual game controllers, presses A
# and the d-pad's left, moves the left stick, lets go and pulls the pad out;
# the pad events and the polled queries must follow each step. Then the game
# itself, played from such a pad: a jump, a lost round, the next one, the end.
# Usage: pad_test.sh <build folder>
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build=${1:?usage: pad_test.sh <build folder>}
probe=$build/tests/pad_probe
make_work_dir
log=$work/probe.out

start_private_xvfb
start_probe "$log" 'Pad probe' "$probe"
xdotool key g
expect_line "$log" '^Done$' 30

# The events, each once.
for pattern in '^Event PadConnect pad=0 data=0 y=0$' '^Event PadButtonDown pad=0 data=0 y=1$' \
  '^Event PadButtonDown pad=0 data=13 y=1$' '^Event PadAxis pad=0 data=0 y=-16384$' \
  '^Event PadButtonUp pad=0 data=0 y=0$' '^Event PadButtonUp pad=0 data=13 y=0$' \
  '^Event PadDisconnect pad=0 data=0 y=0$'; do
  [[ $(grep -c -E -- "$pattern" "$log") == 1 ]] || fail "not once: '$pattern'"
done
# The polled state after each step, in order.
polled=$(grep '^Polled' "$log")
want='Polled connected=1 a=0/0 hat=0 leftx=0.000
Polled connected=1 a=1/1 hat=8 leftx=-0.500
Polled connected=1 a=0/0 hat=0 leftx=-0.500
Polled connected=0 a=0/0 hat=0 leftx=0.000'
[[ $polled == "$want" ]] || fail "polled state:
$polled
wanted:
$want"
xdotool key Escape
await_exit $probe_pid 20 || fail "the probe did not end after Escape"
[[ $code == 0 ]] || fail "the probe ended with $code"

# --- The game, played from a pad -----------------------------------------
# A jumps, Start on the game-over screen starts the next round, Back ends the
# game; the game's probe says what it saw.
log=$work/game.out
start_probe "$log" 'Game pad probe' "$build/tests/game_pad_probe"
xdotool key g
expect_line "$log" '^Jumped$' 60
# The round is lost as the view climbs past the standing player (about 6 s).
expect_line "$log" '^New round$' 90
await_exit $probe_pid 30 || fail "the game did not end after Back: $(cat "$log")"
[[ $code == 0 ]] || fail "the game ended with $code: $(cat "$log")"
