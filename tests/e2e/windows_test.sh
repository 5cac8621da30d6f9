#!/usr/bin/env bash
# End to end on Windows: cross-builds the Windows program (the "windows"
# preset, mingw-w64) into a folder beside the Linux build and runs it under
# Wine in a private Xvfb, with a fresh Wine prefix used for every check of
# this run:
#   - the unit tests that need no OpenGL, built for Windows, pass (the image
#     loader's decode the corpus of tests/images/make_corpus.sh to the Linux
#     build's pixels), and so do
#     the Windows host's own tests (tests/win32, real Win32 calls);
#   - win_probe: exact key codes (sided shift, control and alt sent by X key
#     code), auto-repeat as KeyRepeat, the close request as AppTerminate with
#     the window kept, Escape ending with 0; the window centred, 800x600,
#     titled, fixed size without a maximise box; 60 Hz timer ticks 16 ms
#     apart, all delivered while the main thread pumps; an uncaught runtime
#     error printing its message and exiting with -1; a crash reported in a
#     "Windows exception" box and ending with a non-zero code; the working
#     directory moved to the program's folder; full screens opening or
#     failing with the display-mode error;
#   - climber.exe: the first frame shows the backdrop gradient, the brick
#     walls and floor and the white player; holding Right moves the player;
#     Escape ends with 0, and so does the window manager's close request;
#   - view_probe.exe: F11 shows its picture full screen, scaled between
#     black bars, and F11 again the window;
#   - climber-lua.exe: the Lua example game on the virtual host, with keys
#     and a pad scripted, presents the same frames (by their digests) as the
#     Linux build's climber-lua.
# Usage: windows_test.sh <Linux build folder> (its tests/xtest_key and
# tests/wm_close send the X input). Exit code 77: skipped, no Wine here.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build=$(cd "${1:?usage: windows_test.sh <build folder>}" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
win_build=${build}-windows
xtest_key=$build/tests/xtest_key
wm_close=$build/tests/wm_close

skip_unless_installed wine wineserver x86_64-w64-mingw32-g++-posix

make_work_dir
fail_log_lines=40

# --- the Windows build ---------------------------------------------------------
progress "building the Windows program"
started=$SECONDS
(cd "$source_dir" && cmake --preset windows -B "$win_build" >"$work/configure.out" 2>&1) ||
  fail "configuring the windows preset"
cmake --build "$win_build" -j "$(nproc)" >"$work/build.out" 2>&1 || fail "building for Windows"
progress "Windows build: $((SECONDS - started)) s; making a Wine prefix"
probe=$win_build/tests/win_probe.exe
game=$win_build/game/climber.exe
# A window program that needs only the system's DLLs (a dynamically linked
# C++ runtime or thread library would keep it from starting elsewhere).
kind=$(file "$game")
[[ $kind == *"PE32+ executable (GUI) x86-64"* ]] || fail "climber.exe: $kind"
dlls=$(x86_64-w64-mingw32-objdump -p "$game" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort | xargs)
[[ " $dlls " == *" opengl32.dll "* && ! " $dlls " =~ \ (lib|sdl) ]] ||
  fail "climber.exe needs DLLs that are not the system's: $dlls"
[[ -x $xtest_key && -x $wm_close ]] || fail "the Linux helpers xtest_key and wm_close are not built in $build"

# --- a private X server, sound server and a fresh Wine prefix ----------------
start_private_xvfb
# Wine plays the Windows host's waveOut output through it (win32_host_test).
start_private_sound_server
started=$SECONDS
make_wine_prefix
progress "Wine prefix: $((SECONDS - started)) s; unit tests under Wine"

# --- unit tests and the Windows host's tests ----------------------------------
# The image and sound loader tests decode the corpora made here, on the
# Linux side: the same files give the same pixels and samples in both builds.
# The Linux build decodes it first and leaves a digest of each picture there,
# which the Windows build's pixels must match (JPEG's too, exactly).
make_corpus_with_digests "$work/image-corpus" "$build"
export CLIMBER_IMAGE_CORPUS="Z:$work/image-corpus"
# And the sound files to the same samples.
make_corpus_with_digests sounds "$work/sound-corpus" "$build"
export CLIMBER_SOUND_CORPUS="Z:$work/sound-corpus"
# The font the font tests draw, by its Windows name.
export CLIMBER_TEST_FONT="Z:/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
passed=0
for test_exe in "$win_build"/tests/*_test.exe; do
  name=$(basename "$test_exe" .exe)
  timeout 300 wine "$test_exe" --gtest_brief=1 >"$work/$name.out" 2>&1 ||
    fail "$name failed under Wine"
  passed=$((passed + 1))
done
((passed > 0)) || fail "no unit tests were built for Windows"
# The sound server above is there: waveOut must have played into it.
if grep -q 'no sound output here' "$work/win32_host_test.out"; then
  fail "waveOut found no sound output under Wine: $(grep 'no sound output' "$work/win32_host_test.out")"
fi
progress "unit test programs passed under Wine: $passed; the probe: timer, errors, paths"

# --- a Lua game: the same frames as on Linux ------------------------------------
lua_game=$source_dir/examples/lua-game/game
lua_script=$source_dir/tests/e2e/lua_game.script
SDL_VIDEODRIVER=offscreen "$build/lua/climber-lua" --clock 1000 --presents 100 --script "$lua_script" \
  --trace "$work/lua-linux.csv" "$lua_game" >"$work/lua-linux.out" 2>&1 ||
  fail "climber-lua failed: $(cat "$work/lua-linux.out")"
timeout 300 wine "$win_build/lua/climber-lua.exe" --clock 1000 --presents 100 --script "Z:$lua_script" \
  --trace "Z:$work/lua-windows.csv" "Z:$lua_game" >"$work/lua-windows.out" 2>&1 ||
  fail "climber-lua.exe failed under Wine: $(cat "$work/lua-windows.out")"
tr -d '\r' <"$work/lua-windows.csv" >"$work/lua-windows-lf.csv"
cmp -s "$work/lua-linux.csv" "$work/lua-windows-lf.csv" ||
  fail "the Lua game's frames differ between Linux and Windows: $(diff "$work/lua-linux.csv" "$work/lua-windows-lf.csv" | head -n 5)"
[[ $(wc -l <"$work/lua-linux.csv") -eq 101 ]] || fail "the Lua game's trace: $(head -n 3 "$work/lua-linux.csv")"
progress "the Lua game: 100 presents alike on Linux and Windows"

# --- the probe: timer, errors, paths -----------------------------------------
timeout 60 wine "$probe" timer >"$work/timer.out" 2>&1 || fail "timer probe"
# 1000 / 60 truncated: 16 ms periods (not 16.67); every tick runs inside the
# pump. The period is the rounded mean over 119 intervals, which a busy
# machine's late deliveries do not move; the median is shown.
expect_line "$work/timer.out" '^ticks 130 in-pump 130 period 16 median ' 30

echo "timer: $(cat "$work/timer.out")"

code=0
timeout 60 wine "$probe" error >"$work/error.out" 2>&1 || code=$?
[[ $code -eq 255 ]] || fail "an uncaught runtime error ended with $code, wanted -1 (255)"
expect_line "$work/error.out" '^Probe error: nothing caught this$' 30

# Started elsewhere, the program works in its own folder.
mkdir -p "$work/elsewhere/app"
cp "$probe" "$work/elsewhere/app/"
(cd "$work/elsewhere" && timeout 60 wine app/win_probe.exe paths) >"$work/paths.out" 2>&1 ||
  fail "paths probe"
expect_line "$work/paths.out" "^AppDir Z:$work/elsewhere/app\$" 30
expect_line "$work/paths.out" "^Cwd Z:$work/elsewhere/app\$" 30
expect_line "$work/paths.out" "^LaunchDir Z:$work/elsewhere\$" 30
expect_line "$work/paths.out" '^Title Ombrix Application$' 30

# Full screen: the desktop's own mode opens; a mode the X server cannot
# switch to fails with the display-mode error instead of opening.
timeout 60 wine "$probe" fullscreen >"$work/fullscreen.out" 2>&1 || fail "fullscreen probe"
expect_line "$work/fullscreen.out" '^FullScreen 1280x1024 open 1280x1024$' 30
expect_line "$work/fullscreen.out" \
  '^FullScreen 640x480 (open 640x480|failed: GLGraphicsDriver failed to set display mode)$' 30
grep -q 'Width: 1280' <<<"$(xwininfo -root)" || fail "the desktop mode was not given back"

# A crash: the reporter's message box, then a non-zero exit code (the
# access violation's code 0xC0000005, of which the low byte 5 reaches here).
timeout 60 wine "$probe" crash >"$work/crash.out" 2>&1 &
crash_pid=$!
box=$(find_window 'Windows exception' 30) || fail "no 'Windows exception' box after a crash"
focus_window "$box"
xdotool key Return
await_exit $crash_pid 60 || fail "the crashed probe did not end"
[[ $code -eq 5 ]] || fail "a crash ended with $code, wanted 5 (0xC0000005)"
progress "crash: message box shown, exit code $code; the probe: window and keys"

# --- the probe: window and keys ----------------------------------------------
timeout 120 wine "$probe" events >"$work/events.out" 2>&1 &
probe_pid=$!
expect_line "$work/events.out" '^Ready$' 30
window=$(find_window 'Ombrix Application' 30) || fail "no probe window"
# Centred on the 1280x1024 desktop: 640 - 400, 512 - 300.
geometry=$(window_geometry "$window")
[[ $geometry == '240 212 800 600' ]] || fail "window x y width height: $geometry, wanted 240 212 800 600"
hints=$(xprop -id "$window" WM_NAME WM_NORMAL_HINTS _MOTIF_WM_HINTS)
grep -q 'WM_NAME(STRING) = "Ombrix Application"' <<<"$hints" || fail "title: $hints"
grep -q 'minimum size: 800 by 600' <<<"$hints" || fail "not fixed size: $hints"
grep -q 'maximum size: 800 by 600' <<<"$hints" || fail "not fixed size: $hints"
# Window functions: move, minimise, close; no resize (2), no maximise (16).
grep -q '_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x2c,' <<<"$hints" || fail "frame: $hints"

focus_window "$window"
# X key codes of the standard keymap, so each key is exactly the one named.
checks=(
  'Right|^KeyDown 39$|^KeyUp 39$'
  'r|^KeyDown 82$|^KeyUp 82$'
  '50|^KeyDown 160$|^KeyUp 160$'   # left shift
  '62|^KeyDown 161$|^KeyUp 161$'   # right shift
  '37|^KeyDown 162$|^KeyUp 162$'   # left control
  '105|^KeyDown 163$|^KeyUp 163$'  # right control
  '64|^KeyDown 164$|^KeyUp 164$'   # left alt
  '108|^KeyDown 165$|^KeyUp 165$'  # right alt
)
for check in "${checks[@]}"; do
  IFS='|' read -r -a parts <<<"$check"
  "$xtest_key" press "${parts[0]}" || fail "xtest_key ${parts[0]}"
  for pattern in "${parts[@]:1}"; do expect_line "$work/events.out" "$pattern" 30; done
done
has_line "$work/events.out" '^Key(Down|Up) (16|17|18)$' && fail "a generic modifier code was reported"

# A held key repeats (the X server's auto-repeat starts after 660 ms).
"$xtest_key" down Right
sleep 1.5
"$xtest_key" up Right
expect_line "$work/events.out" '^KeyRepeat 39$' 30

# The window manager's close request reaches the program; the window stays.
"$wm_close" "$window" || fail "wm_close could not send"
expect_line "$work/events.out" '^AppTerminate 0$' 30
sleep 0.3
is_running $probe_pid || fail "the probe ended on the close request"
xwininfo -id "$window" >/dev/null 2>&1 || fail "the window went away on the close request"

"$xtest_key" press Escape
await_exit $probe_pid 120 || fail "Escape did not end the probe"
[[ $code -eq 0 ]] || fail "Escape ended the probe with $code"
expect_line "$work/events.out" '^KeyDown 27$' 30
progress "probe: window and key codes as expected; the game"

# --- the game -------------------------------------------------------------------
# The mean brightness (0..1) and the spread of a region WxH+X+Y of a picture.
mean_of() { /usr/bin/convert "$1" -crop "$2" +repage -colorspace Gray -format '%[fx:mean]' info:; }
spread_of() { /usr/bin/convert "$1" -crop "$2" +repage -colorspace Gray -format '%[fx:standard_deviation]' info:; }
# The bounding box (WxH+X+Y) of the pure white pixels below the height text.
white_box() {
  /usr/bin/convert "$1" -crop 800x560+0+40 +repage -fill black +opaque '#ffffff' -format '%@' info:
}
at_least() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; }

# Whether a white box is the player: a small square (the game-over screen's
# white text makes a wide box).
is_player() { [[ $1 =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] &&
  ((BASH_REMATCH[1] >= 10 && BASH_REMATCH[1] <= 30 && BASH_REMATCH[2] >= 10 && BASH_REMATCH[2] <= 30)); }
x_of() { [[ $1 =~ \+([0-9]+)\+[0-9]+$ ]] && echo "${BASH_REMATCH[1]}"; }

timeout 120 wine "$game" >"$work/game.out" 2>&1 &
game_pid=$!
window=$(find_window 'Ombrix Application' 30) || fail "no game window"
focus_window "$window"
# A round left alone is lost after about 5 s, and a busy machine can spend
# that before Right arrives. So each try starts from a screenshot that shows
# the player, holds Right until the player has moved or 3 s have passed, and
# a try that meets the game-over screen starts a new round (R) and goes again.
moved_ok=
for ((try = 1; try <= 5; try++)); do
  first=none
  for ((i = 0; i < 50; i++)); do
    screenshot "$window" "$work/first.png" && first=$(white_box "$work/first.png") && is_player "$first" && break
    first=none
    sleep 0.1
  done
  if ! is_player "$first"; then
    "$xtest_key" press r
    continue
  fi
  "$xtest_key" down Right
  for ((i = 0; i < 30; i++)); do
    sleep 0.1
    screenshot "$window" "$work/moved.png" || continue
    moved=$(white_box "$work/moved.png")
    is_player "$moved" || break
    (($(x_of "$moved") > $(x_of "$first") + 40)) && { moved_ok=1; break; }
  done
  "$xtest_key" up Right
  [[ -n $moved_ok ]] && break
  echo "try $try: the player went from $first to ${moved:-?}; trying again"
  "$xtest_key" press r
done
[[ -n $moved_ok ]] || fail "Right did not move the player: $first, then ${moved:-?}"

# The picture of the first try that went through: the backdrop runs from
# dark at the top to light at the bottom of the shaft.
top=$(mean_of "$work/first.png" 360x40+220+0)
low=$(mean_of "$work/first.png" 360x40+220+440)
at_least "$low" "$(awk -v t="$top" 'BEGIN { print t + 0.15 }')" ||
  fail "no backdrop gradient: top $top, bottom $low"
# Brick walls at both sides and the floor: textured, not flat.
for region in 40x500+160+0 40x500+600+0 800x60+0+540; do
  at_least "$(spread_of "$work/first.png" "$region")" 0.04 || fail "no brick texture in $region"
done

"$xtest_key" press Escape
await_exit $game_pid 120 || fail "Escape did not end the game"
[[ $code -eq 0 ]] || fail "Escape ended the game with $code"
echo "game: first frame as expected, Right moved the player ($first -> $moved), Escape ended with 0"

# --- the full-screen view ----------------------------------------------------------
# F11 makes the view probe's window a borderless one over the whole screen
# with its quadrants scaled by 1.6 between black bars of 32 rows; F11 again
# gives the 800x600 window back.
timeout 120 wine "$win_build/tests/view_probe.exe" >"$work/view.out" 2>&1 &
view_pid=$!
expect_line "$work/view.out" '^Ready' 60
window=$(find_window 'View probe' 30) || fail "no view probe window"
focus_window "$window"
geometry_is() { [[ $(window_geometry "$window" | cut -d' ' -f3-) == "$1" ]]; }
"$xtest_key" press F11
expect_line "$work/view.out" '^View 1' 30
wait_for 20 geometry_is "1280 1024" || fail "F11: not full screen: $(window_geometry "$window")"
sleep 1  # a frame drawn at the new size
timeout 20 /usr/bin/import -window root "$work/view.png" || fail "no screenshot of the screen"
for sample in '100 100 255,0,0' '1180 100 0,255,0' '100 950 0,0,255' '1180 950 255,255,255' \
  '640 10 0,0,0' '640 1015 0,0,0' '639 600 0,0,255' '640 600 255,255,255'; do
  read -r x y want <<<"$sample"
  [[ $(pixel_at "$work/view.png" "$x" "$y") == "$want" ]] ||
    fail "full-screen view: ($x, $y) is $(pixel_at "$work/view.png" "$x" "$y"), not $want"
done
"$xtest_key" press F11
expect_line "$work/view.out" '^View 0' 30
wait_for 20 geometry_is "800 600" || fail "F11 again: not the window: $(window_geometry "$window")"
"$xtest_key" press Escape
await_exit $view_pid 120 || fail "Escape did not end the view probe"
[[ $code -eq 0 ]] || fail "Escape ended the view probe with $code"
! has_line "$work/view.out" '^Key ' || fail "F11 reached the program: $(cat "$work/view.out")"
echo "view probe: F11 showed the picture full screen at 1.6 between bars, and the window again"

timeout 120 wine "$game" >"$work/game-close.out" 2>&1 &
game_pid=$!
window=$(find_window 'Ombrix Application' 30) || fail "no game window"
sleep 1
"$wm_close" "$window" || fail "wm_close could not send"
await_exit $game_pid 120 || fail "the close request did not end the game"
[[ $code -eq 0 ]] || fail "the close request ended the game with $code"
echo "game: the close request ended it with 0"
echo "PASS"
