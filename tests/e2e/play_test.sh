#!/usr/bin/env bash
# End to end, as a player: climber in a real window under a private Xvfb (no
# window manager), driven by real key events (xdotool) and checked on
# screenshots (ImageMagick) where the game is exact: the backdrop, the height
# text and the player's square on the round's first frames, the square moved
# right in steps of 4 px, a jump, the blinking game-over screen reached by
# waiting, R starting the next round, Escape ending with exit code 0; then a
# close request during play ending a second run with exit code 0.
#
# Real windows are not paced to the millisecond: every check polls for a
# state (with generous time-outs) and compares pictures, never timings. The
# reference pictures come from climber-replay at the same view position,
# rendered by the same OpenGL.
#   play_test.sh <build folder>
set -uo pipefail
source "$(dirname "$0")/lib.sh"
build=${1:?usage: play_test.sh <build folder>}
climber=$build/game/climber
replay=$build/tools/climber-replay
wm_close=$build/tests/wm_close
make_work_dir

# On failure, keep the pictures for a look.
keep_pictures() {
  local keep=${TMPDIR:-/tmp}/climber-play-test-failure
  rm -rf "$keep" && cp -r "$work" "$keep" && echo "screenshots kept in $keep" >&2
}
on_failure keep_pictures

# --- picture helpers (ImageMagick) ----------------------------------------
# A screenshot of the game's window in $work/now.png (named in `file`);
# keep() copies it under a name of its own.
shot() {
  file=$work/now.png
  screenshot "$window" "$file"
}
keep() { cp "$file" "$work/$1.png" && echo "$work/$1.png"; }
white_box() {  # <png> <x> <y> <w> <h> -> "W H X Y count" of the pure white pixels there
  /usr/bin/convert "$1" -crop "$4x$5+$2+$3" +repage -fill black +opaque white \
    -format '%@ %[fx:int(mean*w*h+0.5)]' info: 2>/dev/null | tr 'x+' '  '
}
white_mask_diff() {  # <png> <png> <x> <y> <w> <h> -> pixels whose whiteness differs
  local g
  for g in 1 2; do
    /usr/bin/convert "${!g}" -crop "$5x$6+$3+$4" +repage -fill black +opaque white \
      "$work/mask$g.png"
  done
  /usr/bin/compare -metric AE "$work/mask1.png" "$work/mask2.png" null: 2>&1
}
# The player's square in the shaft (x 200..599): "X Y" of its top-left corner
# when all of its outline is in sight and upright, else nothing. Plants drawn
# in front of it may hide inner pixels, so the box decides, not the count.
player_at() {
  local w h x y n
  read -r w h x y n <<<"$(white_box "$1" 200 0 400 600)"
  [[ $w == 20 && $h == 20 ]] && echo "$((x + 200)) $y"
}
you_lost_pixels() { local r; read -r -a r <<<"$(white_box "$1" 80 200 640 140)"; echo "${r[4]:-0}"; }

# Takes a screenshot and sets `state`: "play" for a frame of a round (the
# walls reach up to the top of the view in every frame), "over" for the
# game-over screen (the bare gradient where the walls were), else "other"
# (the display's first pictures); and `px py` to the square's corner when it
# is in sight (else empty).
look() {
  state=other px= py=
  shot || return 0
  local open left right
  IFS='|' read -r open left right <<<"$(/usr/bin/convert "$file" \
    -format '%[pixel:p{60,40}]|%[pixel:p{180,40}]|%[pixel:p{620,40}]' info:)"
  if [[ $open == white || $open == *'(255,255,255)' ]]; then
    state=other
  elif [[ $left == "$open" && $right == "$open" ]]; then
    state=over
  elif [[ $left != "$open" && $right != "$open" ]]; then
    state=play
  fi
  local pos
  if [[ $state == play ]] && pos=$(player_at "$file"); then read -r px py <<<"$pos"; fi
  return 0
}

# Waits for a frame of a round with the square standing at its start (x 300,
# on the floor: the floor leaves the view when the square is 80 px above the
# bottom edge). A round may end while the test works (a slow machine plays
# fewer frames per check): on the game-over screen it presses R for the next.
await_round_start() {
  local deadline=$((SECONDS + 90))
  while ((SECONDS < deadline)); do
    look
    if [[ $state == over ]]; then
      xdotool key r
    elif [[ $state == play && $px == 300 ]] && ((py < 560)); then
      return 0
    fi
    sleep 0.1
  done
  fail "no frame of a round with the square at its start position (last: $state $px $py)"
}

# --- the window -----------------------------------------------------------
start_private_xvfb

start_game() {
  "$climber" >"$work/game.out" 2>&1 &
  game_pid=$!
  stop_on_exit $game_pid
  window=$(find_window 'Ombrix Application' 60 $game_pid) || fail "no window titled 'Ombrix Application'"
  focus_window "$window"
}
# Waits (up to 60 s) for the game to end and sets `code` to its exit code.
await_end() {
  await_exit $game_pid 60 || fail "climber did not end"
}

start_game

# --- the round's first frames ---------------------------------------------
# The floor's top edge on screen tells how far the view has climbed: screen
# y = world y + 600 - ViewBottom, and the standing square's top is world 480.
await_round_start
first=$(keep first)
view_bottom=$((600 - (py - 480)))
echo "a round's early frame: square at ($px, $py), ViewBottom $view_bottom"

# --- running right: 4 px per frame --------------------------------------
moved=
for ((attempt = 0; attempt < 4 && !moved; attempt++)); do
  await_round_start
  xdotool keydown Right
  sleep 1
  xdotool keyup Right
  deadline=$((SECONDS + 20))
  while ((SECONDS < deadline)); do
    look
    [[ $state == over || -n $px ]] && break
  done
  [[ -n $px ]] || continue  # the round ended meanwhile: again in the next one
  echo "after holding Right for a second: square at ($px, $py)"
  ((px > 300)) || fail "the square did not move right (x $px)"
  (((px - 300) % 4 == 0)) || fail "the square moved by $((px - 300)) px, not whole frames of 4 px"
  moved=1
done
[[ -n $moved ]] || fail "the square was never seen after running right"

# --- a jump: the square rises ---------------------------------------------
jumped=
for ((attempt = 0; attempt < 6 && ${#jumped} == 0; attempt++)); do
  # Where it is now, in a round (it may have landed on a ledge after a jump).
  deadline=$((SECONDS + 20))
  while ((SECONDS < deadline)); do
    look
    [[ $state == over ]] && await_round_start
    [[ -n $px ]] && break
  done
  [[ -n $px ]] || continue
  stand=$py
  xdotool key Up
  for ((i = 0; i < 6; i++)); do
    shot || continue
    read -r w h x y n <<<"$(white_box "$file" 200 0 400 600)"
    # A jump rises up to 100 px; the view moves things down only a few px
    # meanwhile, and nothing else in a round moves the square up.
    if [[ -n $y ]] && ((n > 100 && y + h <= stand + 20 - 30)); then
      jumped=$(keep jumped)
      break
    fi
  done
done
[[ -n $jumped ]] || fail "Up did not make the square jump"
echo "jumped: square seen at y $y (stood at $stand)"

# --- waiting: the view climbs away and the game-over screen blinks -------
over=
deadline=$((SECONDS + 150))
while ((SECONDS < deadline)); do
  look
  [[ $state == over ]] && { over=$(keep over); break; }
  sleep 0.2
done
[[ -n $over ]] || fail "no game-over screen within 150 s"
lit= unlit=
for ((i = 0; i < 60 && (${#lit} == 0 || ${#unlit} == 0); i++)); do
  look
  [[ $state == over ]] || fail "the game-over screen went away without R"
  if (($(you_lost_pixels "$file") > 5000)); then lit=$(keep lit); else unlit=$(keep unlit); fi
done
[[ -n $lit && -n $unlit ]] || fail "\"YOU LOST\" does not blink (lit: ${lit:-never}, unlit: ${unlit:-never})"
echo "game-over screen: \"YOU LOST\" shown and hidden"

# --- R: the next round ----------------------------------------------------
xdotool key r
await_round_start
echo "R: new round, square at ($px, $py)"

# --- Escape ends the program with exit code 0 ---------------------------
xdotool key Escape
await_end
[[ $code == 0 ]] || fail "exit code $code after Escape"
echo "Escape: exit code 0"

# --- the pictures against the same frames rendered by climber-replay ------
# Same clock or not, the backdrop (outside the walls), the height text and
# the game-over screen depend only on the view's position and the player's.
: >"$work/empty.script"
SDL_VIDEODRIVER=offscreen "$replay" --clock 1000 --script "$work/empty.script" --flips 400 \
  --trace "$work/ref.csv" >/dev/null 2>&1 || fail "climber-replay (trace) failed"
ref_first=$(awk -F, -v vb="$view_bottom" '$3 == "play" && $5 == vb && $11 == 300 && $12 == 480 { print $1; exit }' "$work/ref.csv")
ref_unlit=$(awk -F, '$3 == "over" { print $1; exit }' "$work/ref.csv")
[[ -n $ref_first && -n $ref_unlit ]] || fail "climber-replay: no frame with ViewBottom $view_bottom or no game-over screen"
ref_lit=$((ref_unlit + 1))
SDL_VIDEODRIVER=offscreen "$replay" --clock 1000 --script "$work/empty.script" --flips 400 \
  --png-dir "$work/ref" --png-flips "$ref_first,$ref_unlit,$ref_lit" >/dev/null 2>&1 ||
  fail "climber-replay (screenshots) failed"
ref() { printf '%s/ref/flip_%06d.png' "$work" "$1"; }
# Fails unless two pictures have the same colour at each point "x y".
expect_same_pixels() {  # <what> <screenshot> <reference> <point>...
  local what=$1 got_png=$2 want_png=$3 point x y got want
  shift 3
  for point in "$@"; do
    read -r x y <<<"$point"
    got=$(pixel_at "$got_png" "$x" "$y") want=$(pixel_at "$want_png" "$x" "$y")
    [[ $got == "$want" ]] || fail "$what at ($x, $y): $got, expected $want"
  done
}

# The backdrop is the strip tinted by how near the bottom the square is: at
# these points (clear of walls, vines and floor blossoms) nothing else is drawn.
expect_same_pixels "backdrop (ViewBottom $view_bottom)" "$first" "$(ref "$ref_first")" \
  "20 20" "60 150" "100 300" "740 60" "700 250" "780 350"
# "Height: " in white at the top left, pixel for pixel.
diff=$(white_mask_diff "$first" "$(ref "$ref_first")" 0 0 64 16)
[[ $diff == 0 ]] || fail "the \"Height: \" text differs in $diff pixels"
# The game-over screen: the bare gradient and the large "YOU LOST".
expect_same_pixels "game-over screen" "$unlit" "$(ref "$ref_unlit")" \
  "20 20" "180 40" "400 150" "760 560"
diff=$(white_mask_diff "$lit" "$(ref "$ref_lit")" 80 200 640 140)
[[ $diff == 0 ]] || fail "\"YOU LOST\" differs in $diff pixels"
echo "pictures match climber-replay's frames (flips $ref_first, $ref_unlit, $ref_lit)"

# --- a close request during play ends a second run with exit code 0 ------
# (On the game-over screen a close request waits for the next round: R.)
start_game
await_round_start
"$wm_close" "$window" || fail "wm_close could not send the close request"
for ((i = 0; i < 600; i++)); do
  is_running $game_pid || break
  ((i % 10 == 0)) && look && [[ $state == over ]] && xdotool key r
  sleep 0.1
done
await_end
[[ $code == 0 ]] || fail "exit code $code after the close request"
echo "close request: exit code 0"
echo "PASS"
