#!/usr/bin/env bash
# End to end, as a player of a Lua game: climber-lua in a real window under
# a private Xvfb. A game whose draw() fails shows the error screen: the
# window's picture is exactly the one the same game gives on the virtual host
# (its message and traceback in the built-in font). The file is mended, R
# (a real key event) reloads the game without closing the window, and the
# mended game draws; its Escape ends the program with exit code 0. A second
# run of the failing game ends by Escape on the error screen with exit code
# -1 (255).
#   lua_player_test.sh <build folder>
set -uo pipefail
source "$(dirname "$0")/lib.sh"
build=$(cd "${1:?usage: lua_player_test.sh <build folder>}" && pwd)
player=$build/lua/climber-lua
make_work_dir
[[ -x $player ]] || fail "no $player"

game=$work/game
mkdir -p "$game"
cat >"$game/conf.lua" <<'LUA'
title = "Lua error screen"
width, height = 320, 240
hertz = 30
LUA
failing_main() {
  cat >"$game/main.lua" <<'LUA'
local speed
function update(dt) end
function draw()
  DrawRect(speed * 2, 0, 10, 10)
end
LUA
}
failing_main

# The error screen as the virtual host draws it.
SDL_VIDEODRIVER=offscreen "$player" --clock 0 --presents 4 --png-dir "$work/virtual" --png-presents 3 \
  "$game" >"$work/virtual.out" 2>&1 || fail "the virtual run failed: $(cat "$work/virtual.out")"
grep -q "main.lua:4: attempt to perform arithmetic on upvalue 'speed' (a nil value)" "$work/virtual.out" ||
  fail "the error is not on standard error: $(cat "$work/virtual.out")"

start_private_xvfb
# Named as a user names it, from the folder the player is started in (the
# program itself works in its own folder).
(cd "$work" && exec "$player" game) >"$work/play.out" 2>&1 &
pid=$!
stop_on_exit $pid
window=$(find_window "Lua error screen" 30 $pid) || fail "no window of climber-lua: $(cat "$work/play.out")"
focus_window "$window"
same_as_virtual() {
  screenshot "$window" "$work/now.png" || return 1
  [[ $(/usr/bin/compare -metric AE "$work/now.png" "$work/virtual/present_000003.png" null: 2>&1) == 0 ]]
}
wait_for 20 same_as_virtual ||
  fail "the window does not show the error screen (kept: $work/now.png, $(/usr/bin/compare -metric AE "$work/now.png" "$work/virtual/present_000003.png" null: 2>&1) pixels differ)"
grep -q "stack traceback:" "$work/play.out" || fail "no traceback on standard error"

cat >"$game/main.lua" <<'LUA'
function draw()
  SetColor(0, 255, 0)
  DrawRect(0, 0, 10, 10)
end
function keypressed(key)
  if key == KeyEscape then EndProgram() end
end
LUA
xdotool key --window "$window" r
green() { screenshot "$window" "$work/now.png" && [[ $(pixel_at "$work/now.png" 5 5) == 0,255,0 ]]; }
wait_for 20 green || fail "R did not reload the mended game (pixel $(pixel_at "$work/now.png" 5 5))"
xdotool key --window "$window" Escape
await_exit $pid 20 || fail "Escape did not end the mended game"
[[ $code == 0 ]] || fail "the mended game ended with exit code $code"

failing_main
"$player" "$game" >"$work/play2.out" 2>&1 &
pid=$!
stop_on_exit $pid
window=$(find_window "Lua error screen" 30 $pid) || fail "no window of the second run"
focus_window "$window"
wait_for 20 same_as_virtual || fail "the second run shows no error screen"
xdotool key --window "$window" Escape
await_exit $pid 20 || fail "Escape on the error screen did not end the program"
[[ $code == 255 ]] || fail "Escape on the error screen ended with exit code $code, not -1"
echo "climber-lua: error screen as on the virtual host, R reloaded the mended game, exit codes 0 and -1"
