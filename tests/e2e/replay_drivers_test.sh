#!/usr/bin/env bash
# The two drawing drivers replay the game to the same bytes: the demo, and a
# 5,000-present run with random keys, each with --driver gl1 and --driver
# gles2, give identical traces and screenshots; without --driver the replay
# draws as the game does (OpenGL 1.1 here); an unknown driver is refused.
#   replay_drivers_test.sh <build folder>
set -uo pipefail
source "$(dirname "$0")/lib.sh"
build=${1:?usage: replay_drivers_test.sh <build folder>}
here=$(cd "$(dirname "$0")" && pwd)
replay=$build/tools/climber-replay
demo=$here/../../demo/demo.script
export SDL_VIDEODRIVER=offscreen
make_work_dir

# Runs the replay into folder $1 with the remaining options.
run() {
  local out=$1
  shift
  mkdir -p "$work/$out"
  "$replay" "$@" --trace "$work/$out/trace.csv" --png-dir "$work/$out" >"$work/$out.log" 2>&1 ||
    note_failure "$out: the replay failed: $(cat "$work/$out.log")"
}
# Compares every file of two run folders byte for byte.
same_runs() {
  local a=$1 b=$2 file count=0
  for file in "$work/$a"/*; do
    count=$((count + 1))
    cmp -s "$file" "$work/$b/${file##*/}" || note_failure "$a and $b: ${file##*/} differs"
  done
  ((count > 1)) || note_failure "$a: no screenshots were written"
}

# --- The demo ---------------------------------------------------------------
progress "the demo with each driver"
demo_options=(--clock 1000 --script "$demo" --flips 430 --png-flips 110,250,357,400)
run demo-gl1 "${demo_options[@]}" --driver gl1
run demo-gles2 "${demo_options[@]}" --driver gles2
run demo-default "${demo_options[@]}"
same_runs demo-gl1 demo-gles2
same_runs demo-gl1 demo-default

# --- 5,000 presents with random keys -----------------------------------------
# Arrows, jumps and R (a new round after each loss), held for random times;
# the same script every run (awk's generator with a fixed seed).
awk 'BEGIN {
  srand(12); t = 1100
  split("37 38 39 40 82 39 37 38", keys, " ")
  while (t < 81000) {
    key = keys[1 + int(rand() * 8)]
    hold = 30 + int(rand() * 600)
    printf "%d down %d\n%d up %d\n", t, key, t + hold, key
    t += hold + 10 + int(rand() * 300)
  }
}' >"$work/random.script"
progress "5,000 presents with random keys, OpenGL 1.1"
random_options=(--clock 4321 --script "$work/random.script" --flips 5000
                --png-flips 1,499,999,1499,1999,2499,2999,3499,3999,4499,4999)
run random-gl1 "${random_options[@]}" --driver gl1
progress "5,000 presents with random keys, OpenGL ES 2.0"
run random-gles2 "${random_options[@]}" --driver gles2
same_runs random-gl1 random-gles2
rounds=$(awk -F, '$3 == "over" && last != "over" { n++ } { last = $3 } END { print n + 0 }' \
  "$work/random-gl1/trace.csv")
((rounds >= 1)) || note_failure "the random run should lose a round at least once"

# --- A driver that is not one ---------------------------------------------------
"$replay" --clock 1000 --script "$demo" --flips 5 --driver vulkan >/dev/null 2>"$work/bad.err"
code=$?
[[ $code -eq 2 ]] || note_failure "--driver vulkan: exit code $code, expected 2"
grep -q 'neither gl1 nor gles2' "$work/bad.err" || note_failure "--driver vulkan: $(cat "$work/bad.err")"

exit_if_failed
echo "replay drivers: all checks passed (rounds lost in the random run: $rounds)"
