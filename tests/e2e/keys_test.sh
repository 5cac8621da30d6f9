#!/usr/bin/env bash
# End to end: a real window of the SDL host under a private Xvfb. Real key
# presses (xdotool, through the XTEST extension) must arrive with their
# virtual-key codes, PC scan codes and extended flags, typed text as
# characters, a held key as repeats, the window manager's close request as a
# Close message that leaves the window open, and Ctrl+C must end the program
# with code 130. The window must sit centred with a fixed size.
# Usage: keys_test.sh <build folder>
set -euo pipefail

build=${1:?usage: keys_test.sh <build folder>}
probe=$build/tests/key_probe
wm_close=$build/tests/wm_close
work=$(mktemp -d)
xvfb_pid=
probe_pid=

cleanup() {
  [[ -n $probe_pid ]] && kill "$probe_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- probe output ---" >&2
  cat "$work/probe.out" >&2 || true
  exit 1
}

# Waits (up to 20 s) for a line of the probe's output matching a pattern.
expect_line() {
  local pattern=$1
  for ((i = 0; i < 200; i++)); do
    grep -qE -- "$pattern" "$work/probe.out" && return 0
    sleep 0.1
  done
  fail "no line matching '$pattern'"
}

# A private X server on a free display number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for ((i = 0; i < 200; i++)); do
  [[ -s $work/display ]] && break
  sleep 0.05
done
[[ -s $work/display ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(head -n1 "$work/display")
unset SDL_VIDEODRIVER WAYLAND_DISPLAY

"$probe" >"$work/probe.out" 2>&1 &
probe_pid=$!
expect_line '^Ready$'
window=$(xdotool search --sync --onlyvisible --name '^Key probe$' | head -n1)
[[ -n $window ]] || fail "window not found"

# Centred on the 1280x1024 desktop: 640 - 160, 512 - 120; fixed size.
info=$(xwininfo -id "$window")
grep -q 'Absolute upper-left X:  480' <<<"$info" || fail "window x: $info"
grep -q 'Absolute upper-left Y:  392' <<<"$info" || fail "window y: $info"
grep -q 'Width: 320' <<<"$info" || fail "window width: $info"
grep -q 'Height: 240' <<<"$info" || fail "window height: $info"
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
grep -q 'minimum size: 320 by 240' <<<"$hints" || fail "no fixed minimum: $hints"
grep -q 'maximum size: 320 by 240' <<<"$hints" || fail "no fixed maximum: $hints"
xprop -id "$window" WM_NAME | grep -q '"Key probe"' || fail "title"

xdotool windowfocus --sync "$window"
expect_line '^Activate minimized=0'

# Keys, one at a time: "<keysym>|<line expected>|<line expected>...".
checks=(
  'Escape|^KeyDown 27 scan=1 ext=0 repeat=0$|^Char 27$|^KeyUp 27 scan=1 ext=0'
  'Right|^KeyDown 39 scan=77 ext=1 repeat=0$|^KeyUp 39 scan=77 ext=1'
  'Left|^KeyDown 37 scan=75 ext=1'
  'Up|^KeyDown 38 scan=72 ext=1'
  'r|^KeyDown 82 scan=19 ext=0 repeat=0$|^Char 114$'
  'Shift_L|^KeyDown 16 scan=42 ext=0'
  'ISO_Level3_Shift|^SysKeyDown 18 scan=56 ext=1|^SysKeyUp 18 scan=56 ext=1'
  'Control_R|^KeyDown 17 scan=29 ext=1'
  'F1|^KeyDown 112 scan=59 ext=0'
  'KP_Enter|^KeyDown 13 scan=28 ext=1'
)
for check in "${checks[@]}"; do
  IFS='|' read -r -a parts <<<"$check"
  xdotool key "${parts[0]}"
  for pattern in "${parts[@]:1}"; do expect_line "$pattern"; done
done

# A held key repeats (the X server's auto-repeat starts after 660 ms).
xdotool keydown space
sleep 1.5
xdotool keyup space
expect_line '^KeyDown 32 scan=57 ext=0 repeat=1$'
expect_line '^KeyUp 32 '

# The window manager's close request: a Close message, the window stays.
"$wm_close" "$window" || fail "wm_close could not send"
expect_line '^Close$'
sleep 0.2
kill -0 "$probe_pid" 2>/dev/null || fail "the probe ended on the close request"
xwininfo -id "$window" >/dev/null 2>&1 || fail "the window went away on the close request"

# Ctrl+C ends the blocked wait promptly with 128 + SIGINT.
kill -INT "$probe_pid"
status=0
for ((i = 0; i < 100; i++)); do
  kill -0 "$probe_pid" 2>/dev/null || break
  sleep 0.1
done
wait "$probe_pid" || status=$?
probe_pid=
[[ $status -eq 130 ]] || fail "exit status $status after SIGINT, wanted 130"
expect_line '^End 130$'
echo "PASS"
