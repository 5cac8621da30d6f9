#!/usr/bin/env bash
# End to end: the spine program (open the display, clear to white, present,
# paced by the frame timer) in a real window under a private Xvfb with no
# window manager. One window titled "Ombrix Application" whose 800x600 client
# area is centred on the 1280x1024 screen, all white on screen; Escape ends
# it with code 0, and so does the window manager's close request. The game
# started with no display at all says so in one line and exits with 255.
# Usage: spine_window_test.sh <build folder>
set -euo pipefail

build=${1:?usage: spine_window_test.sh <build folder>}
spine=$build/tests/spine_app
wm_close=$build/tests/wm_close
climber=$build/game/climber
work=$(mktemp -d)
xvfb_pid=
app_pid=

cleanup() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  for f in "$work"/*.out; do
    [[ -e $f ]] || continue
    echo "--- $(basename "$f") ---" >&2
    cat "$f" >&2
  done
  exit 1
}

# Waits (up to 30 s) for the program started last to end; sets `status`.
wait_for_end() {
  for ((i = 0; i < 300; i++)); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app_pid" 2>/dev/null && fail "the program did not end"
  status=0
  wait "$app_pid" || status=$?
  app_pid=
}

# Starts the spine and finds its window; sets `window`.
start_spine() {
  "$spine" >"$work/spine.out" 2>&1 &
  app_pid=$!
  window=
  for ((i = 0; i < 300; i++)); do
    window=$(xdotool search --onlyvisible --name '^Ombrix Application$' 2>/dev/null || true)
    [[ -n $window ]] && break
    kill -0 "$app_pid" 2>/dev/null || fail "the spine ended before showing its window"
    sleep 0.1
  done
  [[ -n $window ]] || fail "no window titled Ombrix Application"
  [[ $(wc -l <<<"$window") -eq 1 ]] || fail "more than one window: $window"
}

# A private X server on a free display number, no window manager.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.out" &
xvfb_pid=$!
for ((i = 0; i < 200; i++)); do
  [[ -s $work/display ]] && break
  sleep 0.05
done
[[ -s $work/display ]] || fail "Xvfb did not start"
export DISPLAY=:$(head -n1 "$work/display")
unset SDL_VIDEODRIVER WAYLAND_DISPLAY

# --- the window, its picture, and Escape ---------------------------------
start_spine
info=$(xwininfo -id "$window")
grep -q 'Absolute upper-left X:  240$' <<<"$info" || fail "client area x: $info"
grep -q 'Absolute upper-left Y:  212$' <<<"$info" || fail "client area y: $info"
grep -q 'Width: 800$' <<<"$info" || fail "client width: $info"
grep -q 'Height: 600$' <<<"$info" || fail "client height: $info"
xprop -id "$window" WM_NAME | grep -q '"Ombrix Application"' || fail "title"

# Every pixel white (allow the first frames to arrive).
white=
for ((i = 0; i < 50; i++)); do
  if /usr/bin/import -window "$window" "$work/shot.png" 2>/dev/null; then
    size=$(/usr/bin/convert "$work/shot.png" -format '%w %h' info:)
    darkest=$(/usr/bin/convert "$work/shot.png" -format '%[fx:minima]' info:)
    if [[ $size == '800 600' && $darkest == 1 ]]; then
      white=1
      break
    fi
  fi
  sleep 0.1
done
[[ -n $white ]] || fail "the window is not all white (size $size, darkest $darkest)"

xdotool windowfocus --sync "$window"
xdotool key Escape
wait_for_end
[[ $status -eq 0 ]] || fail "exit code $status after Escape, wanted 0"
xdotool search --onlyvisible --name '^Ombrix Application$' >/dev/null 2>&1 && fail "a window is left"

# --- the window manager's close request -------------------------------------
start_spine
"$wm_close" "$window" || fail "wm_close could not send"
wait_for_end
[[ $status -eq 0 ]] || fail "exit code $status after the close request, wanted 0"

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
