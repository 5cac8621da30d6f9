#!/usr/bin/env bash
# End to end: sound through a real sound server. The test starts a private
# PulseAudio with a null sink (48 kHz, 16-bit stereo) and records its monitor
# with parec while the probe plays a known sound on the SDL host; the
# recording must hold the mixer's own output of that sound, sample for
# sample (with silence where a busy machine let the server run dry). Then, with the server gone, the probe must run on silently.
# Usage: sound_server_test.sh <build folder>
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build=${1:?usage: sound_server_test.sh <build folder>}
probe=$build/tests/sound_probe
make_work_dir

start_private_sound_server

# One play, recorded: the probe's output and the recording in $work.
play_and_record() {
  parec --device=probe.monitor --format=s16le --rate=48000 --channels=2 --raw >"$work/recorded.raw" &
  local recorder=$!
  sleep 0.5
  SDL_AUDIODRIVER=pulseaudio "$probe" "$work/mixed.raw" >"$work/probe.out" 2>&1 ||
    fail "the probe failed: $(cat "$work/probe.out")"
  has_line "$work/probe.out" '^Rate 48000$' || fail "the output does not run at 48 kHz: $(cat "$work/probe.out")"
  has_line "$work/probe.out" '^Played$' || fail "the probe did not play: $(cat "$work/probe.out")"
  sleep 0.3
  kill $recorder
  wait $recorder 2>/dev/null || true
}

# Whether the recording holds the mixer's frames in order and whole. When
# the machine is busy the server may run dry for a moment and play silence
# until the next buffer comes: silent frames are left out of both sides
# first.
found_whole() {
  python3 - "$work/mixed.raw" "$work/recorded.raw" <<'PY'
import sys
def sounding(raw):
    frames = [raw[i:i + 4] for i in range(0, len(raw) - 3, 4)]
    return b''.join(f for f in frames if f != bytes(4)), len(frames)
mixed, total = sounding(open(sys.argv[1], 'rb').read())
recorded, recorded_total = sounding(open(sys.argv[2], 'rb').read())
assert total == 24000, total
at = recorded.find(mixed)
if at < 0 or at % 4:
    print(f'the {total} frames are not in the {recorded_total} recorded', file=sys.stderr)
    sys.exit(1)
gaps = recorded_total - len(recorded) // 4
print(f'found whole; {gaps} silent frames recorded in all')
PY
}

# A machine starved of CPU can spoil a recording (seen with two busy loops
# beside a build on two cores); wrong samples from the mixer would spoil
# every one. Three tries.
for try in 1 2 3; do
  play_and_record
  if found_whole; then
    break
  fi
  ((try < 3)) || fail "the server did not get the mixer's samples (3 tries)"
done

# No server: a silent run, with one line from the probe and nothing else:
# through SDL's PulseAudio driver, and through whatever SDL finds by itself
# (on a machine without a sound card, ALSA fails, and quietly).
kill "$sound_server"
wait "$sound_server" 2>/dev/null || true
for driver in pulseaudio ""; do
  code=0
  SDL_AUDIODRIVER=$driver "$probe" "$work/none.raw" >"$work/silent.out" 2>&1 || code=$?
  if [[ -z $driver && $code == 0 ]]; then
    continue  # this machine has a sound device of its own
  fi
  [[ $code == 3 ]] || fail "without a server (driver '$driver') the probe ended with $code: $(cat "$work/silent.out")"
  [[ $(wc -l <"$work/silent.out") == 1 ]] && has_line "$work/silent.out" '^NoSound ' ||
    fail "without a server (driver '$driver') the probe said: $(cat "$work/silent.out")"
done
