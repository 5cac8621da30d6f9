#!/usr/bin/env bash
# End to end: what the desktop offers a program on the SDL host, under a
# private Xvfb. The pointer over the window is hidden and shown again (the X
# server's own cursor image says so); Confirm and Proceed show real message
# boxes that Enter and Escape answer; the file and folder choosers run the
# desktop's chooser with the request's title, start and filter, and give
# back its path, or "" when it is cancelled or there is none; an address goes
# to xdg-open as one argument, whatever it holds. The chooser and xdg-open
# are stand-ins that write down their arguments.
# Usage: desktop_test.sh <build folder>
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build=${1:?usage: desktop_test.sh <build folder>}
probe=$build/tests/desktop_probe
x_cursor=$build/tests/x_cursor
make_work_dir

# The stand-ins: each argument on a line of its own in <name>.args.
mkdir -p "$work/bin" "$work/nobin"
cat >"$work/bin/zenity" <<'STUB'
#!/bin/sh
args=$(dirname "$0")/../zenity.args
: >"$args"
for a in "$@"; do printf '%s\n' "$a" >>"$args"; done
case "$*" in
  *"--title=Save the game"*) exit 1 ;;  # the player cancels
  *--directory*) echo /home ;;
  *) echo "/tmp/picked one.png" ;;
esac
STUB
cat >"$work/bin/xdg-open" <<'STUB'
#!/bin/sh
args=$(dirname "$0")/../xdg-open.args
: >"$args"
for a in "$@"; do printf '%s\n' "$a" >>"$args"; done
STUB
chmod +x "$work/bin/zenity" "$work/bin/xdg-open"

start_private_xvfb

# Starts the probe with PATH as given, focused, and sets probe_pid and window.
start_probe() {  # <PATH> <log name>
  log=$work/$2.out
  PATH=$1 "$probe" >"$log" 2>&1 &
  probe_pid=$!
  stop_on_exit $probe_pid
  expect_line "$log" '^Ready$' 30
  window=$(find_window 'Desktop probe' 30 $probe_pid) || fail "probe window not found"
  focus_window "$window"
}
press() { xdotool key "$1"; }  # to the focused window, through XTEST
says() { expect_line "$log" "$1" 20; }
cursor() { "$x_cursor" | cut -d' ' -f1; }

start_probe "$work/bin:$PATH" probe
progress "pointer"
read -r x y width height < <(window_geometry "$window")
xdotool mousemove $((x + width / 2)) $((y + height / 2))
wait_for 10 test "$(cursor)" = shown || fail "the pointer over the window: $(cursor), wanted shown"
press h
says '^Hidden$'
wait_for 10 test "$(cursor)" = blank || fail "after HideMouse: $(cursor), wanted blank"
press s
says '^Shown$'
wait_for 10 test "$(cursor)" = shown || fail "after ShowMouse: $(cursor), wanted shown"

progress "message boxes"
# SDL draws its boxes with the X server's core fonts (xfonts-base) in a
# process of its own; xdotool's search does not see that window, xwininfo does.
box_id() { xwininfo -root -tree | awk '/^ *0x[0-9a-f]+ "Question":/ { print $1; exit }'; }
has_box() { [[ -n $(box_id) ]]; }
# Answers the box titled Question with a key; the probe prints the answer.
answer_box() {  # <probe key> <answer key> <line expected>
  press "$1"
  wait_for 20 has_box || fail "no message box after $1"
  local box
  box=$(box_id)
  xdotool windowfocus --sync "$box" || fail "cannot focus the box"
  xdotool key "$2"
  says "$3"
  wait_for 10 eval '! has_box' || fail "the box stayed open"
  # The box took the focus: the next key is the probe's once it has it back.
  local resumed
  resumed=$(grep -c '^Resumed$' "$log" || true)
  focus_window "$window"
  wait_for 20 eval '[[ $(grep -c "^Resumed$" "$log") -gt $resumed ]]' ||
    fail "the probe did not get the focus back"
}
answer_box c Return '^Confirm 1$'
answer_box c Escape '^Confirm 0$'
answer_box p Return '^Proceed 1$'
answer_box p Escape '^Proceed -1$'

progress "choosers and addresses"
press f
says '^File /tmp/picked one.png$'
diff <(printf '%s\n' --file-selection '--title=Open a picture' --filename=/tmp/ \
  '--file-filter=Pictures | *.png *.jpg' '--file-filter=All | *') "$work/zenity.args" ||
  fail "the file chooser's arguments"
press w
says '^Save $'
grep -qx -- --save "$work/zenity.args" || fail "no --save for a file to write"
grep -qx -- '--filename=/tmp/game one.sav' "$work/zenity.args" || fail "the file to write's start"
press d
says '^Folder /home$'
grep -qx -- --directory "$work/zenity.args" || fail "no --directory for a folder"
press u
says '^URL 1$'
wait_for 10 test -s "$work/xdg-open.args" || fail "xdg-open did not run"
[[ $(cat "$work/xdg-open.args") == 'https://example.org/a b?x=1&y=2' ]] ||
  fail "xdg-open was given: $(cat "$work/xdg-open.args")"
press Escape
await_exit $probe_pid 20 || fail "the probe did not end after Escape"
[[ $code == 0 ]] || fail "the probe ended with $code"

progress "no chooser, no xdg-open"
start_probe "$work/nobin" bare
press f
says '^File $'
press u
says '^URL 0$'
press Escape
await_exit $probe_pid 20 || fail "the bare probe did not end after Escape"
