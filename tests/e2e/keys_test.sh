#!/usr/bin/env bash
# End to end: a real window of the SDL host under a private Xvfb. Real key
# presses (xdotool, through the XTEST extension) must arrive with their
# virtual-key codes, PC scan codes and extended flags, typed text as
# characters, a held key as repeats, the window manager's close request as a
# Close message that leaves the window open, and Ctrl+C must end the program
# with code 130. The window must sit centred with a fixed size. The pointer
# entering and leaving the client area must be seen as such. A key held
# while the focus goes to another program and comes back must read as not
# held until it is released and pressed again; one released while the other
# program had the focus must count at its next press.
# Usage: keys_test.sh <build folder>
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build=${1:?usage: keys_test.sh <build folder>}
probe=$build/tests/key_probe
wm_close=$build/tests/wm_close
make_work_dir

# Waits (up to 20 s) for a line of the probe's output matching a pattern.
probe_says() { expect_line "$work/probe.out" "$1" 20; }

start_private_xvfb
"$probe" >"$work/probe.out" 2>&1 &
probe_pid=$!
stop_on_exit $probe_pid
probe_says '^Ready$'
window=$(find_window 'Key probe' 60 $probe_pid) || fail "window not found"

# Centred on the 1280x1024 desktop: 640 - 160, 512 - 120; fixed size.
geometry=$(window_geometry "$window")
[[ $geometry == '480 392 320 240' ]] || fail "window x y width height: $geometry, wanted 480 392 320 240"
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
grep -q 'minimum size: 320 by 240' <<<"$hints" || fail "no fixed minimum: $hints"
grep -q 'maximum size: 320 by 240' <<<"$hints" || fail "no fixed maximum: $hints"
xprop -id "$window" WM_NAME | grep -q '"Key probe"' || fail "title"

focus_window "$window"
probe_says '^Activate minimized=0'

# Keys, one at a time: "<keysym>|<line expected>|<line expected>...". The raw
# message comes first, then the event the system makes of it (513 KeyDown,
# 514 KeyUp, 515 KeyChar) with the side-specific codes of the modifier keys.
checks=(
  'Escape|^KeyDown 27 scan=1 ext=0 repeat=0$|^Event 513 27 mods=0$|^Char 27$|^Event 515 27 mods=0$|^KeyUp 27 scan=1 ext=0|^Event 514 27 mods=0$'
  'Right|^KeyDown 39 scan=77 ext=1 repeat=0$|^Event 513 39 mods=0$|^KeyUp 39 scan=77 ext=1'
  'Left|^KeyDown 37 scan=75 ext=1|^Event 513 37 mods=0$'
  'Up|^KeyDown 38 scan=72 ext=1|^Event 513 38 mods=0$'
  'r|^KeyDown 82 scan=19 ext=0 repeat=0$|^Event 513 82 mods=0$|^Char 114$|^Event 515 114 mods=0$'
  'Shift_L|^KeyDown 16 scan=42 ext=0|^Event 513 160 mods=1$|^Event 514 160 mods=0$'
  'Shift_R|^KeyDown 16 scan=54 ext=0|^Event 513 161 mods=1$'
  'Control_L|^KeyDown 17 scan=29 ext=0|^Event 513 162 mods=2$'
  'Control_R|^KeyDown 17 scan=29 ext=1|^Event 513 163 mods=2$'
  'Alt_L|^SysKeyDown 18 scan=56 ext=0|^Event 513 164 mods=4$'
  'ISO_Level3_Shift|^SysKeyDown 18 scan=56 ext=1|^Event 513 165 mods=4$|^SysKeyUp 18 scan=56 ext=1|^Event 514 165 mods=0$'
  'ctrl+a|^KeyDown 65 scan=30 ext=0|^Event 513 65 mods=2$|^Char 1$|^Event 515 1 mods=2$'
  'F1|^KeyDown 112 scan=59 ext=0'
  'KP_Enter|^KeyDown 13 scan=28 ext=1'
)
for check in "${checks[@]}"; do
  IFS='|' read -r -a parts <<<"$check"
  xdotool key "${parts[0]}"
  for pattern in "${parts[@]:1}"; do probe_says "$pattern"; done
done

# A held key repeats (the X server's auto-repeat starts after 660 ms).
xdotool keydown space
sleep 1.5
xdotool keyup space
probe_says '^KeyDown 32 scan=57 ext=0 repeat=1$'
probe_says '^KeyUp 32 '

# The pointer entering the client area (1029 MouseEnter, 1027 MouseMove at
# client coordinates) and leaving it (1030 MouseLeave).
xdotool mousemove 600 500
probe_says '^MouseMove 120,108$'
probe_says '^Event 1029 0 mods=0$'
probe_says '^Event 1027 0 mods=0$'
xdotool mousemove 10 10
probe_says '^MouseLeave$'
probe_says '^Event 1030 0 mods=0$'

# A key held while another program has the focus reads as not held when the
# focus is back, until it is released and pressed again: SDL presses a held
# shift again at focus-in (also one pressed after the focus left), and the X
# server's auto-repeat (on, as by default) sends a held arrow to the window
# with the focus as new presses. The right button asks the probe for
# IsKeyDown/KeyHitCount of left shift and Right.
queries=0
polled_keys() {  # <expected "160=<down>/<hits> 39=<down>/<hits>", or -> <after what>
  queries=$((queries + 1))
  xdotool click 3
  probe_says "^Polled $queries "
  [[ $1 == - ]] || has_line "$work/probe.out" "^Polled $queries $1\$" ||
    fail "after $2: $(grep "^Polled $queries " "$work/probe.out"), wanted $1"
}
# Waits for a line of the probe's output after its first <lines> lines.
says_since() { tail -n "+$(($1 + 1))" "$work/probe.out" | grep -E -- "$2" >/dev/null; }
xmessage -geometry +0+0 -title 'Other client' 'another program' >"$work/xmessage.out" 2>&1 &
other_pid=$!
stop_on_exit $other_pid
other=$(find_window 'Other client' 20 $other_pid) || fail "the other client's window not found"
# The focus to the other client's window, then back after <action> (a
# command, or "-") and a second (a held Right repeats every 40 ms).
away_and_back() {  # <action>
  local lines
  lines=$(wc -l <"$work/probe.out")
  focus_window "$other"
  wait_for 20 says_since "$lines" '^Deactivate minimized=0 ours=0$' || fail "no Deactivate"
  [[ $1 == - ]] || $1
  sleep 0.5
  lines=$(wc -l <"$work/probe.out")
  focus_window "$window"
  wait_for 20 says_since "$lines" '^Activate minimized=0 ours=0$' || fail "no Activate"
  sleep 1
}
xdotool mousemove 600 500
polled_keys - 'nothing'  # the hit counts from 0
xdotool keydown Shift_L keydown Right
polled_keys '160=1/1 39=1/1' 'pressing left shift and Right'
away_and_back -
polled_keys '160=0/0 39=0/0' 'the focus came back with both keys held'
xdotool keyup Right keyup Shift_L
xdotool keydown Shift_L keydown Right
polled_keys '160=1/1 39=1/1' 'releasing both and pressing them again'
xdotool keyup Right keyup Shift_L
polled_keys '160=0/0 39=0/0' 'releasing both'
away_and_back 'xdotool keydown Shift_L'
polled_keys '160=0/0 39=0/0' 'the focus came back with left shift pressed meanwhile'
xdotool keyup Shift_L
polled_keys '160=0/0 39=0/0' 'releasing left shift'
# Right released while the other client has the focus sends our window no
# key-up: its next press after the return is a new press all the same. Left
# shift, held all along, still reads as not held, also in the modifier state
# that left control pressed then gives the events.
xdotool keydown Shift_L keydown Right
polled_keys '160=1/1 39=1/1' 'pressing left shift and Right again'
away_and_back 'xdotool keyup Right'
xdotool keydown Right
polled_keys '160=0/0 39=1/1' 'Right released while away (left shift held) and pressed after the return'
lines=$(wc -l <"$work/probe.out")
xdotool keydown Control_L
wait_for 20 says_since "$lines" '^Event 513 162 ' || fail "no event of left control pressed after the return"
says_since "$lines" '^Event 513 162 mods=2$' ||
  fail "left control pressed with left shift held over: $(tail -n "+$((lines + 1))" "$work/probe.out" | grep -m1 '^Event 513 162'), wanted mods=2"
xdotool keyup Control_L keyup Right keyup Shift_L
polled_keys '160=0/0 39=0/0' 'releasing the three'

# The window manager's close request: a Close message, the window stays.
"$wm_close" "$window" || fail "wm_close could not send"
probe_says '^Close$'
probe_says '^Event 259 0 mods=0$'
sleep 0.2
is_running $probe_pid || fail "the probe ended on the close request"
xwininfo -id "$window" >/dev/null 2>&1 || fail "the window went away on the close request"

# Ctrl+C ends the blocked wait promptly with 128 + SIGINT.
kill -INT $probe_pid
await_exit $probe_pid 60 || fail "the probe did not end within 60 s of SIGINT"
[[ $code -eq 130 ]] || fail "exit status $code after SIGINT, wanted 130"
probe_says '^End 130$'
echo "PASS"
