#!/usr/bin/env bash
# Makes the image files the loader tests decode: one small picture (a colour
# gradient with shapes and a half-transparent part) written by ImageMagick in
# every variant of PNG, JPEG, BMP and TGA the engine reads, each checked with
# `file` to be the variant it is meant to be, and each read back by
# ImageMagick (TGA files by netpbm) into <file>.rgba (8-bit RGBA): the pixels
# the engine must give.
#
# corpus.txt lists "<file> <width> <height> <alpha 0|1> <tolerance>": the
# engine and ImageMagick decode JPEG with the same library and settings, so
# JPEG files must agree exactly too; only CMYK may differ by a little (the
# conversion to RGB rounds differently).
#
# Usage: make_corpus.sh <folder>
set -euo pipefail
out=${1:?usage: make_corpus.sh <folder>}
mkdir -p "$out"
cd "$out"
: >corpus.txt
# Digests that builds left beside the pictures (see image_files_test.cpp)
# belong to the pictures made before: a decoder changed since must not be
# held to them.
rm -f -- *.digest

# The source, 37 x 23 (odd sizes cross the JPEG blocks and PNG's interlace
# passes unevenly), and its opaque, 8-bit grey and few-colour versions.
convert -size 37x23 gradient:'#ff4010-#1040ff' \
  \( -size 37x23 gradient:white-black -rotate 90 -resize 37x23\! \) -compose multiply -composite \
  -fill '#ffe000' -draw 'circle 10,11 10,4' -fill '#00c060' -draw 'rectangle 22,3 33,9' \
  -alpha set -channel A -fx 'j < 16 ? 1 : 0.5 - 0.4 * i / w' +channel -depth 8 src.png
convert src.png -background white -alpha remove -alpha off -depth 8 opaque.png
convert opaque.png -colorspace Gray -depth 8 grey.png
convert src.png -colorspace Gray -depth 8 grey-alpha.png
convert opaque.png -colors 14 -depth 8 colours14.png
convert opaque.png -colors 100 -depth 8 colours100.png

# A black 6000 x 6000 PNG: a few kilobytes whose pixel data inflate to 36 MB
# (the tests make it claim 16 x 16).
convert -size 6000x6000 xc:black -define png:color-type=0 -define png:bit-depth=8 bomb.png

# make <file> <what `file` must say> <alpha 0|1> <tolerance> <convert arguments...>
make() {
  local file=$1 want=$2 alpha=$3 tolerance=$4
  shift 4
  convert "$@" "$file"
  add "$file" "$want" "$alpha" "$tolerance"
}

# add <file> <what `file` must say> <alpha 0|1> <tolerance>: a file made
# otherwise, checked and read back.
add() {
  local file=$1 want=$2 alpha=$3 tolerance=$4
  local said
  said=$(file -b "${file#*:}")
  if [[ $said != *"$want"* ]]; then
    echo "make_corpus: ${file#*:} is not $want: $said" >&2
    exit 1
  fi
  file=${file#*:}
  if [[ $file == *.tga ]]; then
    # ImageMagick keeps a TGA's rows in file order and its origin as a note
    # beside them, so its raw pixels of a bottom-up TGA are upside down:
    # netpbm reads TGA files as their origin says.
    tgatoppm -alphaout="$file.alpha.pgm" "$file" >"$file.ppm"
    if ((alpha)); then
      convert "$file.ppm" "$file.alpha.pgm" -compose CopyOpacity -composite -depth 8 "rgba:$file.rgba"
    else
      convert "$file.ppm" -depth 8 "rgba:$file.rgba"
    fi
    rm "$file.ppm" "$file.alpha.pgm"
  else
    convert "$file" -depth 8 "rgba:$file.rgba"
  fi
  echo "$file 37 23 $alpha $tolerance" >>corpus.txt
}

# PNG
make png-grey1.png "1-bit grayscale" 0 0 grey.png -threshold 50% -type Bilevel -define png:bit-depth=1 -define png:color-type=0
make png-grey8.png "8-bit grayscale" 0 0 grey.png -define png:color-type=0 -define png:bit-depth=8
make png-grey16.png "16-bit grayscale" 0 0 grey.png -depth 16 -define png:color-type=0 -define png:bit-depth=16
make png-grey-alpha.png "8-bit gray+alpha" 1 0 grey-alpha.png -define png:color-type=4
make PNG8:png-palette.png "8-bit colormap" 0 0 colours100.png
make PNG8:png-palette-alpha.png "8-bit colormap" 1 0 src.png -colors 30
make PNG8:png-palette4.png "4-bit colormap" 0 0 colours14.png -define png:bit-depth=4
make PNG24:png-rgb.png "8-bit/color RGB, non-interlaced" 0 0 opaque.png
make PNG32:png-rgba.png "8-bit/color RGBA, non-interlaced" 1 0 src.png
make PNG48:png-rgb16.png "16-bit/color RGB" 0 0 opaque.png -depth 16
make PNG64:png-rgba16.png "16-bit/color RGBA" 1 0 src.png -depth 16
make PNG32:png-rgba-interlaced.png "8-bit/color RGBA, interlaced" 1 0 src.png -interlace PNG
make PNG24:png-rgb-interlaced.png "8-bit/color RGB, interlaced" 0 0 opaque.png -interlace PNG
make PNG8:png-palette-interlaced.png "colormap, interlaced" 0 0 colours14.png -interlace PNG

# JPEG
make jpeg-baseline.jpg "baseline" 0 0 opaque.png -quality 90
make jpeg-444.jpg "baseline" 0 0 opaque.png -quality 90 -sampling-factor 1x1
make jpeg-progressive.jpg "progressive" 0 0 opaque.png -quality 90 -interlace JPEG
make jpeg-grey.jpg "components 1" 0 0 grey.png -quality 90
make jpeg-grey-progressive.jpg "progressive" 0 0 grey.png -quality 90 -interlace JPEG
# Arithmetic coding (frame type SOF9), which `file` does not name.
jpegtran -arithmetic -outfile jpeg-arithmetic.jpg jpeg-baseline.jpg
LC_ALL=C grep -qaP '\xff\xc9' jpeg-arithmetic.jpg || { echo "make_corpus: no arithmetic frame" >&2; exit 1; }
add jpeg-arithmetic.jpg "JPEG image data" 0 0
make jpeg-cmyk.jpg "components 4" 0 1 opaque.png -quality 90 -colorspace CMYK

# BMP
make BMP3:bmp-1.bmp "x 1," 0 0 grey.png -threshold 50% -type Bilevel
make BMP3:bmp-4.bmp "x 4," 0 0 colours14.png -type Palette -depth 4
make BMP3:bmp-8.bmp "x 8," 0 0 colours100.png -type Palette
make BMP3:bmp-8-rle.bmp "1 compression" 0 0 colours100.png -type Palette -compress RLE
make BMP3:bmp-24.bmp "x 24," 0 0 opaque.png -type TrueColor
make BMP:bmp-32.bmp "x 32," 1 0 src.png -type TrueColorAlpha

# TGA
make tga-rgb.tga "RGB 37 x 23 x 24" 0 0 opaque.png -type TrueColor
make tga-rgba.tga "RGBA 37 x 23 x 32" 1 0 src.png -type TrueColorAlpha
make tga-grey.tga "Mono 37" 0 0 grey.png -type Grayscale
make tga-mapped.tga "Map" 0 0 colours14.png -type Palette
make tga-rgb-rle.tga "RGB - RLE" 0 0 opaque.png -type TrueColor -compress RLE
make tga-rgba-rle.tga "RGBA - RLE" 1 0 src.png -type TrueColorAlpha -compress RLE
make tga-grey-rle.tga "Mono - RLE" 0 0 grey.png -type Grayscale -compress RLE
make tga-mapped-rle.tga "Map (" 0 0 colours14.png -type Palette -compress RLE

