#!/usr/bin/env bash
# End to end under Wayland: a real compositor (weston, its x11 backend showing
# its output as a window of a private Xvfb, which gives it a keyboard) and
# the programs as pure Wayland clients (no DISPLAY):
#   - the spine's window is 800x600, all white, under a title bar drawn by
#     the decoration plugin, with the window's controls at its right end;
#     Escape pressed on the compositor's window reaches it and ends it with 0;
#   - the game opens its window and Escape ends it with 0;
#   - F11 shows the view probe's picture over the whole output, scaled with
#     its aspect, and a second F11 the window again; on an output scaled by
#     2 the window has twice the pixels, and so does the picture;
#   - a key held while another client takes the focus and released there
#     counts at its first press once the focus is back (the key probe);
#   - the compositor stopped under the game ends it at once with one line and
#     a non-zero exit code;
#   - the game as an X11 client of the compositor's Xwayland: the compositor
#     (and with it Xwayland) stopped ends it with one line as well.
# Usage: wayland_test.sh <build folder>. Exit code 77: skipped, no weston.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build=${1:?usage: wayland_test.sh <build folder>}
spine=$build/tests/spine_app
probe=$build/tests/key_probe
climber=$build/game/climber
for tool in weston Xwayland; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/deps.sh test installs weston and xwayland)"
    exit 77
  fi
done
make_work_dir
start_private_xvfb
export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=climber-test

# Weston's settings: no screen lock, no panel (its launcher would start a
# terminal on a stray click), a plain background, no animations, and no
# on-screen keyboard as input method (it would take the keyboard from the
# windows that ask for text input, as SDL's do).
cat >"$work/weston.ini" <<'EOF'
[core]
idle-time=0

[shell]
locking=false
panel-position=none
background-color=0xff204060
animation=none
startup-animation=none

[input-method]
path=
EOF

# Starts weston (its output 1024x768 in its own units) with Xwayland; sets `weston_pid`, `weston_window` (its output
# window in Xvfb) and `xwayland_display`. Returns when the shell has drawn
# the background, so that it is there to give a new window the focus.
start_weston() {  # [<more weston options>]
  rm -f "$work/weston.out"
  weston -c "$work/weston.ini" -B x11-backend.so --socket="$socket" --width=1024 --height=768 --xwayland "$@" \
    >"$work/weston.out" 2>&1 &
  weston_pid=$!
  stop_on_exit $weston_pid
  wait_for 30 test -S "$XDG_RUNTIME_DIR/$socket" || fail "weston did not open its socket"
  expect_line "$work/weston.out" 'xserver listening on display :[0-9]+' 30
  xwayland_display=$(sed -nE 's/.*xserver listening on display (:[0-9]+).*/\1/p' "$work/weston.out" | tail -n1)
  wait_for 30 weston_window_id >/dev/null || fail "no weston window in the X server"
  weston_window=$(weston_window_id)
  wait_for 60 background_shown || fail "weston's shell did not draw the background"
  # The X focus goes to weston's window now, before any Wayland window is
  # there, and stays: weston takes the keyboard from its windows when its own
  # window loses the X focus, and can miss giving it back when it returns.
  focus_window "$weston_window"
}
background_shown() {
  screenshot "$weston_window" "$work/background.png" && [[ $(pixel_at "$work/background.png" 512 400) == 32,64,96 ]]
}
weston_window_id() { xwininfo -root -tree | awk '/"Weston Compositor/ { print $1; found = 1; exit } END { exit !found }'; }

# Starts a program as a pure Wayland client of weston; sets `app_pid`.
start_wayland_client() {  # <program> <log name>
  env -u DISPLAY -u SDL_VIDEODRIVER WAYLAND_DISPLAY="$socket" "$1" >"$work/$2.out" 2>&1 &
  app_pid=$!
  stop_on_exit $app_pid
}

# Ends the Wayland client `app_pid` with Escape pressed on the compositor's
# window (which has the X focus), which hands it to the Wayland window with
# the keyboard focus: a new window gets it when weston shows it. Escape is
# pressed again while the program runs on, in case it came before that.
end_with_escape() {  # <what>
  local try
  for ((try = 0; try < 10; try++)); do
    [[ $(xdotool getwindowfocus) == "$((weston_window))" ]] || fail "weston's window lost the X focus"
    xdotool key Escape || fail "cannot press Escape"
    await_exit $app_pid 3 && break
  done
  is_ended $app_pid || fail "Escape did not end the $1"
  [[ $code -eq 0 ]] || fail "Escape ended the $1 with $code: $(cat "$work"/*.out)"
}

# Checks the one line a program prints when its display goes away.
expect_lost_display_line() {  # <log> <what the line names>
  [[ $(wc -l <"$1") -eq 1 ]] && has_line "$1" "^climber: lost the connection to the display \\($2\\)\$" ||
    fail "wanted one line of the lost display ($2): $(cat "$1")"
}

start_weston

# --- the spine: the window, its title bar, a key -----------------------------
start_wayland_client "$spine" spine
# The white client area in weston's output: the box of the pure white
# pixels, after an erosion that leaves out thin white lines (the title's
# letters) and shrinks the area by 3 pixels at each side.
white_box() {
  local box
  box=$(/usr/bin/convert "$1" -fill black +opaque '#ffffff' -morphology Erode Square:3 -format '%@' info: 2>/dev/null)
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 0
  echo "$((BASH_REMATCH[1] + 6))x$((BASH_REMATCH[2] + 6))+$((BASH_REMATCH[3] - 3))+$((BASH_REMATCH[4] - 3))"
}
box=
for ((i = 0; i < 300; i++)); do
  if screenshot "$weston_window" "$work/spine.png"; then
    box=$(white_box "$work/spine.png")
    [[ $box == 800x600+* ]] && break
  fi
  is_running $app_pid || fail "the spine ended before showing its window"
  sleep 0.1
done
[[ $box =~ ^800x600\+([0-9]+)\+([0-9]+)$ ]] || {
  cp "$work/spine.png" "${TMPDIR:-/tmp}/wayland-test-failure.png"
  fail "no white 800x600 client area in weston's output: $box (picture: ${TMPDIR:-/tmp}/wayland-test-failure.png)"
}
left=${BASH_REMATCH[1]}
top=${BASH_REMATCH[2]}
((top >= 20)) || fail "no room for a title bar above the client area at $box"
# The title bar: a dark band across the window with the title in light
# letters, and the window's buttons at its right end.
bar="800x20+$left+$((top - 20))"
buttons="80x20+$((left + 720))+$((top - 20))"
bar_mean=$(/usr/bin/convert "$work/spine.png" -crop "$bar" +repage -colorspace Gray -format '%[fx:mean]' info:)
bar_max=$(/usr/bin/convert "$work/spine.png" -crop "$bar" +repage -colorspace Gray -format '%[fx:maxima]' info:)
buttons_max=$(/usr/bin/convert "$work/spine.png" -crop "$buttons" +repage -colorspace Gray -format '%[fx:maxima]' info:)
awk -v m="$bar_mean" -v x="$bar_max" -v b="$buttons_max" 'BEGIN { exit !(m < 0.3 && x > 0.7 && b > 0.5) }' ||
  fail "no title bar above the window (mean $bar_mean, brightest $bar_max, buttons $buttons_max)"
has_line "$work/spine.out" 'No plugins found' && fail "SDL found no decoration plugin"
end_with_escape spine
echo "spine: 800x600 at $left,$top under a title bar; Escape ended it with 0"

# --- the game: Escape -----------------------------------------------------------
start_wayland_client "$climber" game
sleep 3
is_running $app_pid || fail "the game ended on its own: $(cat "$work/game.out")"
end_with_escape game
echo "game: Escape ended it with 0"

# --- the full-screen view: F11 fills weston's 1024x768 output ------------------
# 800x600 fits it exactly at 1.28 (no bars): the view probe's quadrants reach
# the output's corners, and the background shows again after a second F11.
start_wayland_client "$build/tests/view_probe" view
expect_line "$work/view.out" '^Ready$' 30
# F11 again until the window has the keyboard (a new window gets it when
# weston shows it), but never once the view is on.
for ((try = 0; try < 10; try++)); do
  xdotool key F11 || fail "cannot press F11"
  wait_for 3 has_line "$work/view.out" '^View 1$' && break
done
has_line "$work/view.out" '^View 1$' || fail "F11 did not switch the view on: $(cat "$work/view.out")"
# x y colour in the output, once the full-screen frame is there.
view_shows() {  # <samples>
  screenshot "$weston_window" "$work/view.png" || return 1
  local x y want
  while read -r x y want; do
    [[ $(pixel_at "$work/view.png" "$x" "$y") == "$want" ]] || return 1
  done <<<"$1"
}
full='2 2 255,0,0
1021 2 0,255,0
2 765 0,0,255
1021 765 255,255,255
511 100 255,0,0
512 100 0,255,0
100 383 255,0,0
100 384 0,0,255'
wait_for 20 view_shows "$full" || fail "the output does not show the picture scaled by 1.28 (last: $work/view.png)"
xdotool key F11
expect_line "$work/view.out" '^View 0$' 20
wait_for 20 view_shows '2 2 32,64,96' || fail "the background did not come back after the second F11"
end_with_escape "view probe"
! has_line "$work/view.out" '^Key ' || fail "F11 reached the program under Wayland"
echo "view probe: F11 showed the picture over weston's whole output and the window again"

# --- a key released while another client has the focus ------------------------
# Right held in the key probe's window, the focus to a second probe (a new
# window gets it) and back when that one ends; Right is released meanwhile.
# Its next press reaches the first probe: the compositor repeats no keys, so
# there is no repeat of a held key to drop after the return.
start_wayland_client "$probe" probe
probe_pid=$app_pid
expect_line "$work/probe.out" '^Activate minimized=0 ours=0$' 30
lines_after() { tail -n "+$(($1 + 1))" "$work/probe.out" | grep -E -- "$2" >/dev/null; }
xdotool keydown Right
expect_line "$work/probe.out" '^KeyDown 39 ' 10
lines=$(wc -l <"$work/probe.out")
start_wayland_client "$probe" other-probe
wait_for 30 lines_after "$lines" '^Deactivate minimized=0 ours=0$' || fail "the second probe did not take the focus"
xdotool keyup Right
lines=$(wc -l <"$work/probe.out")
kill "$app_pid"
await_exit "$app_pid" 30 || fail "the second probe did not end"
wait_for 30 lines_after "$lines" '^Activate minimized=0 ours=0$' || fail "the focus did not come back"
xdotool key Right
wait_for 10 lines_after "$lines" '^KeyDown 39 ' || fail "Right released while away: its next press did not count"
app_pid=$probe_pid
kill "$app_pid"
await_exit "$app_pid" 30 || fail "the key probe did not end"
echo "key probe: Right released while another client had the focus counted at its next press"

# Stops weston under the running game `app_pid` (logging to <log>) and
# checks that the game ends at once with a failure and one line naming the
# display.
expect_end_when_weston_stops() {  # <log> <what the line names> <what runs>
  sleep 3
  is_running $app_pid || fail "$3 ended on its own: $(cat "$1")"
  kill "$weston_pid"
  await_exit $app_pid 30 || fail "$3 runs on after the compositor stopped"
  ((code != 0)) || fail "$3 ended with 0 after the compositor stopped"
  expect_lost_display_line "$1" "$2"
  wait "$weston_pid" 2>/dev/null || true
  echo "$3: the compositor stopped, it ended with $code and one line"
}

# --- the compositor goes away under the game -----------------------------------
start_wayland_client "$climber" game-lost
expect_end_when_weston_stops "$work/game-lost.out" "WAYLAND_DISPLAY=$socket" "the game"

# --- Xwayland goes away under the game -------------------------------------------
start_weston
env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY="$xwayland_display" "$climber" >"$work/game-x.out" 2>&1 &
app_pid=$!
stop_on_exit $app_pid
# Weston starts Xwayland when the first X client connects.
wait_for 60 pgrep -f "Xwayland $xwayland_display " >/dev/null || fail "Xwayland did not start"
expect_end_when_weston_stops "$work/game-x.out" "DISPLAY=$xwayland_display" "the game on Xwayland"

# --- an output scaled by 2 -------------------------------------------------------
# In a larger X server, weston's output has twice the pixels of its units
# (2048x1536). The view probe's window has them too: each 400x300 quadrant
# is 800x600 pixels; in the full-screen view the picture fills the output
# (2.56 times, nearest pixel): the red quadrant is 1024x768 at the corner.
start_private_xvfb 2560x1600
start_weston --scale=2
start_wayland_client "$build/tests/view_probe" view-scaled
expect_line "$work/view-scaled.out" '^Ready$' 30
red_box() { screenshot "$weston_window" "$work/scaled.png" && /usr/bin/convert "$work/scaled.png" -fill black +opaque '#ff0000' -format '%@' info: 2>/dev/null; }
red_box_is() { [[ $(red_box) == $1 ]]; }
wait_for 20 red_box_is '800x600+*' || fail "the scaled output does not show a red quadrant of 800x600 pixels: $(red_box)"
for ((try = 0; try < 10; try++)); do
  xdotool key F11 || fail "cannot press F11"
  wait_for 3 has_line "$work/view-scaled.out" '^View 1$' && break
done
wait_for 20 red_box_is '1024x768+0+0' || fail "scaled output: the full-screen view's red quadrant is $(red_box)"
end_with_escape "view probe on the scaled output"
echo "view probe: an output scaled by 2 shows the picture at twice its size, and full screen"
echo "PASS"
