#!/usr/bin/env bash
# End to end: the spine program (open the display, clear to white, present,
# paced by the frame timer) in a real window under a private Xvfb with no
# window manager. One window titled "Ombrix Application" whose 800x600 client
# area is centred on the 1280x1024 screen, all white on screen; Escape ends
# it with code 0, and so does the window manager's close request. When the X
# server goes away under it, it says so and ends with a failure. The game
# started with no display at all says so in one line and exits with 255.
# Usage: spine_window_test.sh <build folder>
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build=${1:?usage: spine_window_test.sh <build folder>}
spine=$build/tests/spine_app
wm_close=$build/tests/wm_close
climber=$build/game/climber
make_work_dir

# Starts the spine and finds its window; sets `window` and `app_pid`.
start_spine() {
  "$spine" >"$work/spine.out" 2>&1 &
  app_pid=$!
  stop_on_exit $app_pid
  if ! window=$(find_window 'Ombrix Application' 30 $app_pid); then
    is_running $app_pid || fail "the spine ended before showing its window"
    fail "no window titled Ombrix Application"
  fi
  local all
  all=$(visible_windows 'Ombrix Application' || true)
  [[ $all == "$window" ]] || fail "more than one window: $(xargs <<<"$all")"
}

# Waits (up to 30 s) for the spine to end; sets `code`.
await_spine_end() {
  await_exit $app_pid 30 || fail "the program did not end"
}

# A private X server with no window manager: the client area is the window.
start_private_xvfb

# --- the window, its picture, and Escape ---------------------------------
start_spine
geometry=$(window_geometry "$window")
[[ $geometry == '240 212 800 600' ]] ||
  fail "client area x y width height: $geometry, wanted 240 212 800 600"
xprop -id "$window" WM_NAME | grep -q '"Ombrix Application"' || fail "title"

# Every pixel white (allow the first frames to arrive).
white=
for ((i = 0; i < 50; i++)); do
  if screenshot "$window" "$work/shot.png"; then
    size=$(/usr/bin/convert "$work/shot.png" -format '%w %h' info:)
    darkest=$(/usr/bin/convert "$work/shot.png" -format '%[fx:minima]' info:)
    if [[ $size == '800 600' && $darkest == 1 ]]; then
      white=1
      break
    fi
  fi
  sleep 0.1
done
[[ -n $white ]] || fail "the window is not all white (size ${size:-?}, darkest ${darkest:-?})"

focus_window "$window"
xdotool key Escape
await_spine_end
[[ $code -eq 0 ]] || fail "exit code $code after Escape, wanted 0"
[[ -z $(visible_windows 'Ombrix Application') ]] || fail "a window is left"

# --- the window manager's close request -------------------------------------
start_spine
"$wm_close" "$window" || fail "wm_close could not send"
await_spine_end
[[ $code -eq 0 ]] || fail "exit code $code after the close request, wanted 0"

# --- the X server goes away ----------------------------------------------------
start_spine
kill "$xvfb_pid"
await_spine_end
[[ $code -ne 0 ]] || fail "exit code 0 after the X server went away, wanted a failure"
[[ $(wc -l <"$work/spine.out") -eq 1 ]] && has_line "$work/spine.out" \
  "^spine_app: lost the connection to the display \\(DISPLAY=$DISPLAY\\)\$" ||
  fail "wanted one line of the lost display: $(cat "$work/spine.out")"

# --- no display at all ------------------------------------------------------
code=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60 "$climber" \
  >"$work/climber_stdout.out" 2>"$work/climber_stderr.out" || code=$?
[[ $code -eq 255 ]] || fail "climber without a display: exit code $code, wanted 255"
[[ ! -s $work/climber_stdout.out ]] || fail "climber without a display wrote to standard output"
[[ $(wc -l <"$work/climber_stderr.out") -eq 1 ]] ||
  fail "climber without a display: wanted one line on standard error"
grep -qE '^climber: cannot open an 800x600 OpenGL window: .+$' "$work/climber_stderr.out" ||
  fail "climber without a display: unexpected message"
echo "PASS"
