#!/usr/bin/env bash
# Makes the sound files the loader tests decode: one short sound (a chord
# with a sweep, loud enough to reach near full scale) written by SoX in every
# variant of WAV the engine reads and as Ogg Vorbis, each read back by SoX
# into <file>.s16 (16-bit native-endian samples, no dither): the samples the
# engine must give.
#
# corpus.txt lists "<file> <channels> <rate> <tolerance>": SoX rounds where
# libsndfile cuts samples of more than 16 bits down, so those may differ by
# 1; Ogg Vorbis is decoded by libvorbis here and in the engine, but Debian's
# library, which SoX uses, is built with -ffast-math and rounds halves to
# even, so those may differ by 1 as well.
#
# Usage: make_corpus.sh <folder>
set -euo pipefail
out=${1:?usage: make_corpus.sh <folder>}
mkdir -p "$out"
cd "$out"
: >corpus.txt

# Digests that builds left beside the sounds (see sound_files_test.cpp)
# belong to the sounds made before: a decoder changed since must not be held
# to them.
rm -f -- *.digest

# The sources: 0.3 s, mono and stereo, at 44.1 kHz. -D everywhere: SoX
# dithers with random noise where it cuts bits unless told not to, and the
# files must be the same in every run.
sox -D -n -r 44100 -c 1 -b 16 mono.wav synth 0.3 sine 440 sine 660 sine 200-2000 remix - gain -n -1
sox -D -n -r 44100 -c 2 -b 16 stereo.wav synth 0.3 sine 440 sine 200-2000 gain -n -1

add() {  # add <file> <channels> <rate> <tolerance>
  sox -D "$1" -t raw -e signed-integer -b 16 "$1.s16"
  echo "$1 $2 $3 $4" >>corpus.txt
}
make_wav() {  # make_wav <name> <source> <channels> <rate> <tolerance> <sox output options...>
  local name=$1 source=$2 channels=$3 rate=$4 tolerance=$5
  shift 5
  sox -D "$source" -r "$rate" "$@" "$name"
  add "$name" "$channels" "$rate" "$tolerance"
}
make_wav u8-mono-8k.wav mono.wav 1 8000 0 -t wavpcm -e unsigned-integer -b 8
make_wav s16-mono-22k.wav mono.wav 1 22050 0 -t wavpcm -e signed-integer -b 16
make_wav s16-stereo-44k.wav stereo.wav 2 44100 0 -t wavpcm -e signed-integer -b 16
make_wav s24-stereo-48k.wav stereo.wav 2 48000 1 -t wavpcm -e signed-integer -b 24
make_wav s32-mono-96k.wav mono.wav 1 96000 1 -t wavpcm -e signed-integer -b 32
make_wav f32-stereo-44k.wav stereo.wav 2 44100 1 -t wavpcm -e floating-point -b 32
make_wav f64-mono-11k.wav mono.wav 1 11025 1 -t wavpcm -e floating-point -b 64
make_wav ulaw-mono-8k.wav mono.wav 1 8000 0 -t wavpcm -e u-law
make_wav alaw-mono-8k.wav mono.wav 1 8000 0 -t wavpcm -e a-law
# WAVE_FORMAT_EXTENSIBLE, which SoX writes for more than 16 bits.
make_wav s24-extensible-44k.wav stereo.wav 2 44100 1 -t wav -e signed-integer -b 24
make_wav ima-adpcm-mono-22k.wav mono.wav 1 22050 0 -t wav -e ima-adpcm
make_wav ms-adpcm-stereo-22k.wav stereo.wav 2 22050 0 -t wav -e ms-adpcm

# Ogg Vorbis at two qualities and rates.
sox -D stereo.wav -C 4 stereo-44k.ogg
add stereo-44k.ogg 2 44100 1
sox -D mono.wav -r 22050 -C 0 mono-22k.ogg
add mono-22k.ogg 1 22050 1

# Files the loader refuses for what they hold, not for damage.
sox -D -n -r 8000 -c 3 -b 16 three-channels.wav synth 0.05 sine 300
sox -D -n -r 8000 -c 3 three-channels.ogg synth 0.05 sine 300
rm mono.wav stereo.wav
