#!/usr/bin/env bash
# Fuzzes the readers of outside bytes with libFuzzer: builds the "fuzz"
# preset (clang-14 with AddressSanitizer and UndefinedBehaviorSanitizer;
# FreeType, libpng, zlib, libjpeg-turbo, libsndfile and libvorbis compiled from their
# Debian sources so that they are instrumented too), makes the seed corpora
# (the image and sound corpora of the loader tests; DejaVu fonts, whole and
# cut down to a few glyphs), and runs each target for the given
# number of seconds, as many at a time as there are cores (FUZZ_JOBS=n: n).
# Inputs that crash, hang (20 s) or run out of memory are copied to
# tests/fuzz/findings/<target>/, where the tests replay them from then on.
#   scripts/fuzz.sh [seconds per target, 600 unless told] [target...]
# Targets: fuzz_png fuzz_jpeg fuzz_bmp fuzz_tga fuzz_font fuzz_wav fuzz_ogg fuzz_lua fuzz_zip
# (all unless told).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(fuzz_png fuzz_jpeg fuzz_bmp fuzz_tga fuzz_font fuzz_wav fuzz_ogg fuzz_lua fuzz_zip)

bash scripts/deps.sh fuzz
cmake --preset fuzz >build-fuzz-configure.log 2>&1 || { cat build-fuzz-configure.log; exit 1; }
rm -f build-fuzz-configure.log
cmake --build --preset fuzz -j "$(nproc)" --target "${targets[@]}" >/dev/null

work=build/fuzz/run
rm -rf "$work" && mkdir -p "$work/images" "$work/sounds"
bash tests/images/make_corpus.sh "$work/images" >/dev/null
bash tests/sounds/make_corpus.sh "$work/sounds" >/dev/null
seeds() {  # the seed files of a target: small ones, which mutate fast
  case $1 in
    fuzz_png) find "$work/images" -name '*.png' -size -64k ! -name 'bomb.png' ;;  # 6000 x 6000
    fuzz_jpeg) find "$work/images" -name '*.jpg' -size -64k ;;
    fuzz_bmp) find "$work/images" -name '*.bmp' -size -64k ;;
    fuzz_tga) find "$work/images" -name '*.tga' -size -64k ;;
    fuzz_wav) find "$work/sounds" -name '*.wav' -size -64k ;;
    fuzz_ogg) find "$work/sounds" -name '*.ogg' -size -64k ;;
    fuzz_lua) find tests/fuzz/lua_seeds -name '*.lua' ;;
    fuzz_zip) find tests/fuzz/zip_seeds -name '*.zip' ;;
    fuzz_font)
      # A few glyphs each, with their kerning; and one whole font.
      for font in DejaVuSans DejaVuSansMono DejaVuSerif-Italic; do
        pyftsubset "/usr/share/fonts/truetype/dejavu/$font.ttf" --text="AVTog \u00e9\u20ac" \
          --layout-features='*' --output-file="$work/$font-subset.ttf" >/dev/null 2>&1
        echo "$work/$font-subset.ttf"
      done
      ls /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf ;;
  esac
}

fuzz() {
  local target=$1 corpus=$work/corpus/$1 findings=tests/fuzz/findings/$1
  mkdir -p "$corpus" "$work/artifacts/$target"
  seeds "$target" | xargs -I{} cp {} "$corpus/"
  local dict=()
  [[ -f tests/fuzz/$target.dict ]] && dict=(-dict="tests/fuzz/$target.dict")
  "build/fuzz/tests/fuzz/$target" "$corpus" "${dict[@]}" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=3072 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/$target/" >"$work/$target.log" 2>&1 || true
  local runs cov
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target.log")
  # (None when the first seed already fails: its finding must not be lost.)
  cov=$(grep -o 'cov: [0-9]*' "$work/$target.log" | tail -n 1 || true)
  # Crashes, sanitizer reports, timeouts and memory beyond the limit are
  # findings; inputs that merely took over 10 s (libFuzzer's slow units) are
  # left in the artifacts folder for a look.
  local found=() slow=() artifact
  for artifact in "$work/artifacts/$target"/*; do
    [[ -e $artifact ]] || continue
    if [[ $(basename "$artifact") == slow-unit-* ]]; then slow+=("$artifact"); else found+=("$artifact"); fi
  done
  local note=""
  ((${#slow[@]})) && note="; ${#slow[@]} slow inputs (10 to 20 s) in $work/artifacts/$target"
  if ((${#found[@]})); then
    mkdir -p "$findings" && cp "${found[@]}" "$findings/"
    echo "$target: ${runs:-?} runs in $seconds s, ${cov:-cov: ?}; FOUND ${#found[@]}: see $work/$target.log$note"
  else
    echo "$target: ${runs:-?} runs in $seconds s, ${cov:-cov: ?}, $(ls "$corpus" | wc -l) inputs in the corpus; nothing found$note"
  fi
}

# As many at a time as there are cores, unless FUZZ_JOBS says fewer.
jobs=${FUZZ_JOBS:-$(nproc)}
for ((i = 0; i < ${#targets[@]}; i += jobs)); do
  for ((j = i; j < i + jobs && j < ${#targets[@]}; ++j)); do
    fuzz "${targets[j]}" &
  done
  wait
done
