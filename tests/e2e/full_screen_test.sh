#!/usr/bin/env bash
# End to end: the full-screen view in a real window under a private 1280x1024
# Xvfb with a window manager (openbox, which shows a window full screen when
# it asks). The view probe draws four coloured quadrants; F11 and Alt+Enter
# must toggle the view (never reaching the program), the screen must show the
# picture scaled by 1.6 to 1280x960 between black bars of 32 rows, pixel
# edges where nearest scaling puts them, a click must come back in the
# picture's coordinates, and the window must come back at 800x600. Then the
# same on a desktop scaled by 1.5: the window opens at 1200x900.
# Usage: full_screen_test.sh <build folder>
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build=${1:?usage: full_screen_test.sh <build folder>}
make_work_dir
log=$work/probe.out

start_private_xvfb
openbox --sm-disable >"$work/openbox.log" 2>&1 &
stop_on_exit $!
wait_for 10 xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 || fail "openbox did not start"

start_probe "$log" 'View probe' "$build/tests/view_probe"

# Checks the pixels of a picture given on standard input, "x y r,g,b" a line.
expect_pixels() {  # <png> <what it shows>
  local x y want got
  while read -r x y want; do
    got=$(pixel_at "$1" "$x" "$y")
    [[ $got == "$want" ]] || note_failure "$2 ($x, $y) is $got, not $want"
  done
}
pixels_match() {  # <png>, the samples on standard input
  local x y want
  while read -r x y want; do
    [[ $(pixel_at "$1" "$x" "$y") == "$want" ]] || return 1
  done
}
# Takes a screenshot with <command...> (which writes <png>) until the
# samples on standard input match, for up to 20 s: the first frame at a new
# size can come late on a busy machine. Then names the samples that differ.
expect_pixels_soon() {  # <png> <what it shows> <command...>
  local png=$1 what=$2 samples deadline=$((SECONDS + 20))
  shift 2
  samples=$(cat)
  while "$@" || fail "no screenshot of the $what"; do
    pixels_match "$png" <<<"$samples" || ((SECONDS >= deadline)) || { sleep 0.2; continue; }
    break
  done
  expect_pixels "$png" "$what" <<<"$samples"
}

# "x y width height" of the window, once it is <want> (the window manager
# moves it a little after the request).
geometry_is() { [[ $(window_geometry "$window" | cut -d' ' -f3-) == "$1" ]]; }
wait_for 20 geometry_is "800 600" || fail "the window is not 800x600: $(window_geometry "$window")"

# Full screen: the quadrants scaled to 1280x960 at y 32.
xdotool key F11
expect_line "$log" '^View 1$' 20
wait_for 20 geometry_is "1280 1024" || fail "not full screen: $(window_geometry "$window")"
# x y expected-colour, in screen pixels: the quadrants' insides, the bars,
# and the screen pixels either side of picture columns 399/400 (screen x
# 640), rows 299/300 (screen y 512) and the picture's top and bottom edges.
expect_pixels_soon "$work/full.png" screen timeout 20 /usr/bin/import -window root "$work/full.png" <<'SAMPLES'
100 100 255,0,0
1180 100 0,255,0
100 950 0,0,255
1180 950 255,255,255
640 10 0,0,0
640 1015 0,0,0
100 511 255,0,0
100 512 0,0,255
100 31 0,0,0
100 32 255,0,0
639 600 0,0,255
640 600 255,255,255
100 991 0,0,255
100 992 0,0,0
0 600 0,0,255
1279 600 255,255,255
SAMPLES
exit_if_failed

# A click at screen (656, 48) is picture pixel (410, 10).
xdotool mousemove 656 48 click 1
expect_line "$log" '^Mouse 410 10$' 20

# Back to the window, and again with Alt+Enter.
xdotool key F11
expect_line "$log" '^View 0$' 20
wait_for 20 geometry_is "800 600" || fail "not a window again: $(window_geometry "$window")"
xdotool key alt+Return
wait_for 20 geometry_is "1280 1024" || fail "Alt+Enter: not full screen: $(window_geometry "$window")"
xdotool key alt+Return
wait_for 20 geometry_is "800 600" || fail "Alt+Enter: not a window again: $(window_geometry "$window")"
# The quadrants at one pixel per pixel.
expect_pixels_soon "$work/window.png" window screenshot "$window" "$work/window.png" <<'SAMPLES'
399 299 255,0,0
400 300 255,255,255
SAMPLES
exit_if_failed

xdotool key Escape
await_exit $probe_pid 20 || fail "the probe did not end after Escape"
[[ $code == 0 ]] || fail "the probe ended with $code"
! grep -q '^Key ' "$log" || fail "a toggle key reached the program: $(grep '^Key ' "$log")"
[[ $(grep -c '^View 1$' "$log") == 2 ]] || fail "two full-screen views expected: $(cat "$log")"

# --- A desktop scaled by 1.5 (Xft.dpi 144) ---------------------------------
# The window opens at 1200x900 with the picture scaled into it; clicks come
# back in the picture's coordinates; the view and the way back work as
# before.
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t144\n')"
log=$work/scaled.out
start_probe "$log" 'View probe' "$build/tests/view_probe"
wait_for 20 geometry_is "1200 900" || fail "the scaled window is not 1200x900: $(window_geometry "$window")"
expect_pixels_soon "$work/scaled.png" "scaled window" screenshot "$window" "$work/scaled.png" <<'SAMPLES'
0 0 255,0,0
599 100 255,0,0
600 100 0,255,0
100 449 255,0,0
100 450 0,0,255
1199 899 255,255,255
SAMPLES
exit_if_failed
xdotool mousemove --window "$window" 615 15 click 1
expect_line "$log" '^Mouse 410 10$' 20
xdotool key F11
wait_for 20 geometry_is "1280 1024" || fail "scaled: not full screen: $(window_geometry "$window")"
xdotool key F11
wait_for 20 geometry_is "1200 900" || fail "scaled: not the scaled window again: $(window_geometry "$window")"
xdotool key Escape
await_exit $probe_pid 20 || fail "the scaled probe did not end after Escape"
[[ $code == 0 ]] || fail "the scaled probe ended with $code"
