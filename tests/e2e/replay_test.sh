#!/usr/bin/env bash
# climber-replay as its users run it: the trace's first frames against the
# frame order and the timer's rules, byte-identical traces and screenshots for
# the same clock and script, another layout for another clock, screenshots
# the right way up, and the refusals (exit code 2) of bad options and scripts.
#   replay_test.sh <build folder>
set -uo pipefail
source "$(dirname "$0")/lib.sh"
build=${1:?usage: replay_test.sh <build folder>}
here=$(cd "$(dirname "$0")" && pwd)
replay=$build/tools/climber-replay
demo=$here/../../demo/demo.script
export SDL_VIDEODRIVER=offscreen
make_work_dir

# Field n (1-based) of trace line `row` (0-based data row).
field() { awk -F, -v r=$(($2 + 2)) -v f="$3" 'NR == r { print $f }' "$1"; }

: >"$work/empty.script"

# --- The first frames of a run with no keys --------------------------------
if ! "$replay" --clock 1000 --script "$work/empty.script" --flips 40 --trace "$work/a.csv" \
  --png-dir "$work/a" --png-flips 0,1,39; then
  note_failure "a run of 40 flips did not end with exit code 0"
fi
header='flip,clock,screen,RoundTime,ViewBottom,ClimbRate,RowCount,RowColumn,RowWidth,NextBlossomTime,PlayerX,PlayerY,PlayerVX,PlayerVY,PlayerAngle,AirFrames,Ledges,Blossoms,Seed'
[[ $(head -1 "$work/a.csv") == "$header" ]] || note_failure "trace header: $(head -1 "$work/a.csv")"
[[ $(wc -l <"$work/a.csv") -eq 41 ]] || note_failure "40 flips should give 40 rows, got $(($(wc -l <"$work/a.csv") - 1))"
# Flip 0 is the start-up present at the start clock; the first frame of the
# round follows the pacing of that present (16 ms) and one full timer period,
# as the frame timer's wait always waits for a new tick.
[[ $(field "$work/a.csv" 0 1),$(field "$work/a.csv" 0 2),$(field "$work/a.csv" 0 3) == 0,1000,start ]] ||
  note_failure "row 0: $(sed -n 2p "$work/a.csv")"
row1=$(awk -F, 'NR == 3 { print $1, $2, $3, $4, $5, $7, $11, $12 }' "$work/a.csv")
[[ $row1 == "1 1032 play 0 600 8 300 480" ]] ||
  note_failure "row 1 (flip clock screen RoundTime ViewBottom RowCount PlayerX PlayerY): $row1"
bad=$(awk -F, 'NR > 3 && ($3 != "play" || $2 - last != 16) { print $1 } { last = $2 }' "$work/a.csv")
[[ -z $bad ]] || note_failure "play rows not 16 ms apart: flips $bad"

# Screenshots: 800x600 RGB, top row first. On the round's first frame the
# white player square covers (300..319, 480..499) and the floor starts at 500.
for shot in 000000 000001 000039; do
  [[ $(/usr/bin/identify -format '%w %h %[channels]' "$work/a/flip_$shot.png" 2>&1) == "800 600 srgb" ]] ||
    note_failure "flip_$shot.png: $(/usr/bin/identify "$work/a/flip_$shot.png" 2>&1)"
done
[[ $(pixel_at "$work/a/flip_000001.png" 300 480) == 255,255,255 ]] || note_failure "player's top left corner not white"
[[ $(pixel_at "$work/a/flip_000001.png" 319 499) == 255,255,255 ]] || note_failure "player's bottom right corner not white"
[[ $(pixel_at "$work/a/flip_000001.png" 310 478) != 255,255,255 ]] || note_failure "white above the player"
[[ $(pixel_at "$work/a/flip_000001.png" 310 501) != 255,255,255 ]] || note_failure "white below the player"
# The start-up picture: the gradient strip at x 300..399 (blue at its top),
# white to its right.
top=$(pixel_at "$work/a/flip_000000.png" 350 0)
IFS=, read -r r g b <<<"$top"
((b > r + 100)) || note_failure "start-up picture: gradient's top is $top, not blue"
[[ $(pixel_at "$work/a/flip_000000.png" 600 300) == 255,255,255 ]] || note_failure "start-up picture: right half not white"

# --- Same clock and script: the same bytes; another clock: other ledges ----
# Run b is the headless demo as the README's run command starts it without a
# display; run c replays the same clock and script directly.
(unset DISPLAY WAYLAND_DISPLAY; bash "$here/../../scripts/demo.sh" "$replay" "$work/b") >"$work/demo.out" 2>&1 ||
  note_failure "the headless demo failed: $(cat "$work/demo.out")"
grep -qF "Wrote $work/b/:" "$work/demo.out" || note_failure "the demo does not say where it wrote: $(cat "$work/demo.out")"
mv "$work/b/trace.csv" "$work/b.csv" 2>/dev/null || note_failure "the demo wrote no trace"
[[ $(wc -l <"$work/b.csv") -eq 431 ]] || note_failure "the demo's trace should have 430 rows"
"$replay" --clock 1000 --script "$demo" --flips 430 --trace "$work/c.csv" \
  --png-dir "$work/c" --png-flips 110,250,357,400 || note_failure "replay of the demo did not end with exit code 0"
cmp -s "$work/b.csv" "$work/c.csv" || note_failure "two runs with the same clock and script: traces differ"
for shot in 000110 000250 000357 000400; do
  [[ -s $work/b/flip_$shot.png ]] || note_failure "the demo left no flip_$shot.png"
  cmp -s "$work/b/flip_$shot.png" "$work/c/flip_$shot.png" || note_failure "two runs: flip_$shot.png differs"
done
[[ $(field "$work/b.csv" 357 3),$(field "$work/b.csv" 400 3) == over,play ]] ||
  note_failure "the demo's screenshots: flip 357 should show the game-over screen and 400 the next round"
# The demo's round is lost: game-over passes every 200 ms, and then the next round.
over=$(awk -F, '$3 == "over"' "$work/b.csv" | wc -l)
((over >= 3)) || note_failure "the demo should reach the game-over screen, saw $over passes"
bad=$(awk -F, '$3 == "over" && last == "over" && $2 - clock != 200 { print $1 } { last = $3; clock = $2 }' "$work/b.csv")
[[ -z $bad ]] || note_failure "game-over passes not 200 ms apart: flips $bad"

"$replay" --clock 2000 --script "$work/empty.script" --flips 40 --trace "$work/d.csv" \
  --png-dir "$work/d" --png-flips 1 || note_failure "clock 2000 run did not end with exit code 0"
same=$(paste -d, <(cut -d, -f19 "$work/a.csv") <(cut -d, -f19 "$work/d.csv") |
  awk -F, 'NR > 2 && $1 == $2 { print NR - 2 }')
[[ -z $same ]] || note_failure "clock 1000 and 2000 share the generator state at flips $same"
[[ $(field "$work/a.csv" 0 19) == $(field "$work/d.csv" 0 19) ]] ||
  note_failure "row 0 is presented before seeding: its Seed should not depend on the clock"
cmp -s "$work/a/flip_000001.png" "$work/d/flip_000001.png" &&
  note_failure "clock 1000 and 2000 draw the same first frame (same ledges)"

# --- The full-screen view and a context back from a loss change nothing ---
# The demo again with F11 and Alt+Enter pressed in play and on the game-over
# screen (the view switches, in a window of SDL's offscreen driver), and the
# OpenGL context coming back from a loss (textures and the drivers' objects
# made anew), with each driver: the trace and the screenshots are those of
# the demo without them.
{
  grep -v '^#' "$demo"
  printf '%s\n' '1500 press F11' '2600 down LeftAlt' '2610 press Enter' '2620 up LeftAlt' \
    '3000 press F11' '6700 press F11' '7300 press F11' '2000 restore' '7000 restore' '8100 restore'
} | sort -n -s -k1,1 >"$work/views.script"
for driver in gl1 gles2; do
  "$replay" --clock 1000 --script "$work/views.script" --flips 430 --driver $driver \
    --trace "$work/f-$driver.csv" --png-dir "$work/f-$driver" --png-flips 110,250,357,400 ||
    note_failure "$driver: the demo with views and restores did not end with exit code 0"
  cmp -s "$work/c.csv" "$work/f-$driver.csv" || note_failure "$driver: views and restores changed the demo's trace"
  for shot in 000110 000250 000357 000400; do
    cmp -s "$work/c/flip_$shot.png" "$work/f-$driver/flip_$shot.png" ||
      note_failure "$driver: views and restores changed flip_$shot.png"
  done
done

# --- The program's own end comes before N flips --------------------------
printf '1300 press 27\n' >"$work/escape.script"
"$replay" --clock 1000 --script "$work/escape.script" --flips 1000 --trace "$work/e.csv" 2>"$work/e.err"
code=$?
[[ $code -eq 0 ]] || note_failure "Escape should end the run with exit code 0, got $code"
last=$(tail -1 "$work/e.csv" | cut -d, -f2)
((last >= 1300 && last <= 1340)) || note_failure "Escape at 1300: the last frame was presented at $last"
grep -q 'ended after' "$work/e.err" || note_failure "a run ending early should say so: $(cat "$work/e.err")"

# --- Refusals: exit code 2, a reason, and nothing run or written ----------
expect_refusal() {  # <pattern in stderr> <args...>
  local pattern=$1
  shift
  rm -f "$work/r.csv"
  "$replay" "$@" >"$work/r.out" 2>"$work/r.err"
  local code=$?
  [[ $code -eq 2 ]] || note_failure "'$*': exit code $code, expected 2"
  grep -q -- "$pattern" "$work/r.err" || note_failure "'$*': no '$pattern' in: $(cat "$work/r.err")"
  [[ ! -e $work/r.csv ]] || note_failure "'$*': wrote a trace although refused"
}
printf '# keys\n1100 down 39\n1200 jump 38\n' >"$work/bad.script"
printf '1200 down 39\n1100 up 39\n' >"$work/backwards.script"
expect_refusal 'bad.script: line 3' --clock 1000 --script "$work/bad.script" --flips 5 --trace "$work/r.csv"
expect_refusal 'backwards.script: line 2' --clock 1000 --script "$work/backwards.script" --flips 5 --trace "$work/r.csv"
expect_refusal "$work: cannot be read" --clock 1000 --script "$work" --flips 5 --trace "$work/r.csv"
expect_refusal '/proc/self/mem: cannot be read' --clock 1000 --script /proc/self/mem --flips 5 --trace "$work/r.csv"
expect_refusal 'missing.script' --clock 1000 --script "$work/missing.script" --flips 5 --trace "$work/r.csv"
expect_refusal 'usage:' --clock 1000 --script "$work/empty.script" --trace "$work/r.csv"
expect_refusal 'usage:' --clock ten --script "$work/empty.script" --flips 5 --trace "$work/r.csv"
expect_refusal 'usage:' --clock 4294967296 --script "$work/empty.script" --flips 5 --trace "$work/r.csv"
expect_refusal 'usage:' --clock 1000 --script "$work/empty.script" --flips 0 --trace "$work/r.csv"
expect_refusal 'usage:' --clock 1000 --script "$work/empty.script" --flips 5 --frobnicate 1
expect_refusal 'usage:' --clock 1000 --script "$work/empty.script" --flips 5 --png-flips 1
expect_refusal 'usage:' --clock 1000 --script "$work/empty.script" --flips 5 --png-dir "$work/p" --png-flips 1,x
expect_refusal 'usage:' --clock 1000 --script "$work/empty.script" --flips 5 --png-dir "$work/p" --png-flips 5
expect_refusal 'usage:' --clock 1000 --script "$work/empty.script" --flips

exit_if_failed
echo "replay: all checks passed"
