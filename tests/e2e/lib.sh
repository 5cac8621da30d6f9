# Shared pieces of the end-to-end scripts, sourced by each of them: a scratch
# folder and clean-up on exit, failing with the programs' logs shown, waiting
# for a condition, a private Xvfb, finding and focusing windows, screenshots
# and pixels. Not a test itself (the tests are the *_test.sh files).
# Functions that wait take their limit in seconds and poll every 0.1 s.

# --- clean-up on exit ---------------------------------------------------------
_e2e_on_exit=()  # commands run at exit, the last registered first
_e2e_reaped=' '  # processes already waited for, not to be signalled at exit
_e2e_on_failure=()

_e2e_run_exit_commands() {
  local command
  for command in "${_e2e_on_exit[@]}"; do eval "$command" || true; done
}
trap _e2e_run_exit_commands EXIT

# Registers a command (evaluated then) to run when the script exits.
on_exit() { _e2e_on_exit=("$1" "${_e2e_on_exit[@]}"); }

# Ends background process <pid> when the script exits, unless await_exit has
# already collected it (its number may belong to another process by then).
# Each one is gone before the next is stopped: a program must not see its X
# server go away while it is still ending.
stop_on_exit() { on_exit "_e2e_stop $1"; }
_e2e_stop() {
  [[ $_e2e_reaped == *" $1 "* ]] && return 0
  kill "$1" 2>/dev/null || return 0
  wait_for 10 _e2e_ended "$1" || kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
# Whether a process has ended (gone, or a zombie not yet collected).
_e2e_ended() {
  local state
  state=$(ps -o stat= -p "$1") || return 0
  [[ $state == Z* ]]
}

# Makes the run's scratch folder, `work`, removed when the script exits.
make_work_dir() {
  work=$(mktemp -d)
  on_exit 'rm -rf "$work"'
}

# --- progress -----------------------------------------------------------------
# Says how far a long test has come: a line on standard output, and the same
# line in the file CLIMBER_TEST_PROGRESS names, if any. (ctest shows a test's
# output only when it ends; scripts/test.sh reads that file meanwhile.)
progress() {
  echo "$*"
  if [[ -n ${CLIMBER_TEST_PROGRESS:-} ]]; then echo "$*" >"$CLIMBER_TEST_PROGRESS" || true; fi
}

# --- failing ------------------------------------------------------------------
# Logs shown by fail: every $work/*.out, whole or its last fail_log_lines lines.
fail_log_lines=

# Registers a command for fail to run before it exits (e.g. keeping pictures).
on_failure() { _e2e_on_failure+=("$1"); }

# Reports a failed check with the programs' logs and ends the test.
fail() {
  echo "FAIL: $*" >&2
  local log command
  for log in "${work:-/nonexistent}"/*.out; do
    [[ -f $log ]] || continue
    echo "--- $(basename "$log") ---" >&2
    tail -n "${fail_log_lines:-+1}" "$log" >&2
  done
  for command in "${_e2e_on_failure[@]}"; do eval "$command" || true; done
  exit 1
}

# For scripts that run every check before failing: note_failure reports one
# and counts it, exit_if_failed ends the test if any was counted.
failures=0
note_failure() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
exit_if_failed() {
  if ((failures)); then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
}

# Ends the test as skipped (exit code 77) when one of the tools is missing.
skip_unless_installed() {  # <tool>...
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed (scripts/deps.sh test installs it)"
      exit 77
    fi
  done
}

# A fresh Wine prefix in the work folder, stopped when the script exits, in
# which a crash ends the process rather than waiting in Wine's crash dialog.
make_wine_prefix() {
  export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  export HOME=${HOME:-$work}
  on_exit 'WINEPREFIX=$work/prefix timeout 30 wineserver -k 2>/dev/null'
  timeout 180 wineboot -i >"$work/wineboot.out" 2>&1 || fail "wineboot"
  timeout 60 wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
    >>"$work/wineboot.out" 2>&1 || fail "switching off the crash dialog"
}

# --- waiting ------------------------------------------------------------------
# Runs a command until it succeeds; status 1 if it still fails after <seconds>.
wait_for() {  # <seconds> <command...>
  local tries=$(($1 * 10)) i
  shift
  for ((i = 0; i < tries; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}

is_running() { kill -0 "$1" 2>/dev/null; }
is_ended() { ! is_running "$1"; }

# Waits for background process <pid> of this shell to end and sets `code` to
# its exit code; status 1 (and `code` untouched) if it still runs after
# <seconds>.
await_exit() {  # <pid> <seconds>
  wait_for "$2" is_ended "$1" || return 1
  code=0
  wait "$1" || code=$?
  _e2e_reaped+="$1 "
}

# Starts a PulseAudio of the test's own with one null sink, "probe" (48 kHz,
# 16-bit stereo), as the default: programs started from here play into it
# (its monitor, "probe.monitor", records what they played), and no sound
# reaches or comes from the machine's own. Its files, and the address its
# clients find it at, stay in the work folder; it stops when the test ends.
# Sets sound_server to its process.
start_private_sound_server() {
  export XDG_RUNTIME_DIR=$work/sound-runtime PULSE_COOKIE=$work/sound-runtime/cookie
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  unset PULSE_SERVER
  pulseaudio --daemonize=no --system=no --exit-idle-time=-1 --use-pid-file=no -n \
    --load="module-null-sink sink_name=probe rate=48000 channels=2 format=s16le" \
    --load="module-native-protocol-unix" --log-target=stderr >"$work/sound-server.log" 2>&1 &
  sound_server=$!
  stop_on_exit $sound_server
  wait_for 20 pactl info >/dev/null 2>&1 ||
    fail "the sound server did not start: $(tail -5 "$work/sound-server.log")"
  pactl set-default-sink probe
}

# Makes the image corpus (tests/images/make_corpus.sh) in <folder> and has
# the Linux build's image loader decode it first, leaving a digest of each
# picture beside it: another build's pixels must match those digests. With
# "sounds" first, the same for the sound corpus (tests/sounds/) and its
# samples.
make_corpus_with_digests() {  # [sounds] <folder> <Linux build folder>
  local kind=images variable=CLIMBER_IMAGE_CORPUS test=image_files_test source_root
  if [[ $1 == sounds ]]; then
    kind=sounds variable=CLIMBER_SOUND_CORPUS test=sound_files_test
    shift
  fi
  source_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  rm -rf "$1"
  bash "$source_root/tests/$kind/make_corpus.sh" "$1" >"$work/$kind-corpus.out" 2>&1 ||
    fail "making the $kind corpus"
  env "$variable=$1" "$2/tests/$test" --gtest_filter='*EveryVariant*' \
    >"$work/$kind-corpus-linux.out" 2>&1 || fail "the Linux build's loader on the $kind corpus"
  ls "$1"/*.digest >/dev/null || fail "no digests of the $kind corpus"
}

# The engine's file loaders a program carries, each told by a reason only
# it gives (the same bytes in an ELF, PE or WebAssembly program): "image",
# "font", "sound", in that order.
loaders_in() {  # <program>
  local kinds=()
  grep -aqF "larger than an image file may be" "$1" && kinds+=(image)
  grep -aqF "larger than a font file may be" "$1" && kinds+=(font)
  grep -aqF "larger than a sound file may be" "$1" && kinds+=(sound)
  echo "${kinds[*]}"
}

# The kinds of file each example (examples/*/) loads: its program carries
# those loaders and no others.
example_file_kinds() {  # <example>
  case $1 in
    assets) echo "image font" ;;
    sound) echo "sound" ;;
    lua-game) echo "image font sound" ;;  # the Lua player: any file a script names
    *) echo "" ;;
  esac
}

# Notes a failure unless an example's program carries just the loaders of
# the files it loads; says which it carries.
expect_example_loaders() {  # <example> <program>
  local want have
  want=$(example_file_kinds "$1")
  have=$(loaders_in "$2")
  [[ $have == "$want" ]] ||
    note_failure "$1: $(basename "$2") carries the loaders '${have}', not '${want}'"
  echo "$1: $(basename "$2") carries the file loaders: ${have:-none}"
}

# Whether a log has a line matching an extended regular expression. Windows
# programs end their lines with CR LF; the CRs are dropped first. A log not
# yet made matches nothing, quietly (stderr is redirected before the input).
# (Not grep -q: it would stop reading early and fail the pipe.)
has_line() {  # <file> <pattern>
  tr -d '\r' 2>/dev/null <"$1" | grep -E -- "$2" >/dev/null
}

# Waits for a line matching a pattern in a log; fails the test if none comes.
expect_line() {  # <file> <pattern> <seconds>
  wait_for "$3" has_line "$1" "$2" || fail "no line matching '$2' in $(basename "$1")"
}

# --- the X server and its windows ---------------------------------------------
# Starts a private Xvfb (1280x1024 unless a size is given) on a free display
# number (Xvfb picks it and writes it to descriptor 3), stopped on exit, and
# points DISPLAY at it; its process id is in `xvfb_pid`.
start_private_xvfb() {  # [<width>x<height>]
  rm -f "$work/display"
  # -noreset: the server would otherwise reset when its last client leaves,
  # and a program started right after another ended could miss it.
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  stop_on_exit $xvfb_pid
  wait_for 10 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  DISPLAY=:$(head -n1 "$work/display")
  export DISPLAY
  unset SDL_VIDEODRIVER WAYLAND_DISPLAY
}

# The ids of the visible windows titled exactly <title>, one a line.
visible_windows() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null; }

# Waits for a visible window titled exactly <title> and prints its id; status
# 1 if none shows within <seconds> or process <pid> (if given) ends first.
find_window() {  # <title> <seconds> [pid]
  local tries=$(($2 * 10)) pid=${3:-} ids i
  for ((i = 0; i <= tries; i++)); do
    if ids=$(visible_windows "$1") && [[ -n $ids ]]; then
      head -n1 <<<"$ids"
      return 0
    fi
    [[ -n $pid ]] && is_ended "$pid" && return 1
    sleep 0.1
  done
  return 1
}

# Starts a probe (a program printing "Ready" once its window shows), logging
# to <log>, and gives its window, titled <title>, the keyboard focus; sets
# `probe_pid` and `window`.
start_probe() {  # <log> <title> <program> [arguments...]
  local log=$1 title=$2
  shift 2
  "$@" >"$log" 2>&1 &
  probe_pid=$!
  stop_on_exit $probe_pid
  expect_line "$log" '^Ready$' 30
  window=$(find_window "$title" 30 $probe_pid) || fail "no window '$title' of $(basename "$1")"
  focus_window "$window"
}

# Gives a window the keyboard focus and waits until it has it.
focus_window() {
  xdotool windowfocus --sync "$1" || fail "cannot focus window $1"
}

# A window's place and size on the screen: "x y width height".
window_geometry() {
  xwininfo -id "$1" | awk -F: '
    /Absolute upper-left X:/ { x = $2 } /Absolute upper-left Y:/ { y = $2 }
    /^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 }
    END { print x + 0, y + 0, w + 0, h + 0 }'
}

# --- pictures (ImageMagick) ---------------------------------------------------
# A screenshot of a window into a PNG file. A time limit: grabbing a window
# that goes away meanwhile can hang.
screenshot() {  # <window> <png>
  timeout 20 /usr/bin/import -window "$1" "$2" 2>/dev/null
}

# One pixel of a picture as "r,g,b" (0..255).
pixel_at() {  # <png> <x> <y>
  /usr/bin/convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- |
    sed -n '2s/^[^(]*(\([0-9]*,[0-9]*,[0-9]*\).*/\1/p'
}
