#!/usr/bin/env bash
# Asks a cross compiler libsndfile's configure questions once, the slow way
# (a compiler and linker run apiece: minutes under Emscripten and mingw-w64),
# and writes their answers to cmake/sndfile_checks/<platform>.cmake, which
# the engine's configure gives libsndfile so that it asks none of them. Run
# it again when Debian's libsndfile or the cross compiler changes.
#   scripts/sndfile-checks.sh <web|windows> <libsndfile source folder>
set -euo pipefail
cd "$(dirname "$0")/.."
platform=${1:?usage: sndfile-checks.sh <web|windows> <libsndfile source>}
source_dir=$(cd "${2:?usage: sndfile-checks.sh <web|windows> <libsndfile source>}" && pwd)
case $platform in
  web) toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake cc=emcc ;;
  windows) toolchain=$PWD/cmake/mingw-w64.cmake cc=x86_64-w64-mingw32-gcc-posix ;;
  *) echo "sndfile-checks.sh: no platform $platform" >&2; exit 2 ;;
esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/CMakeLists.txt" <<PROBE
cmake_minimum_required(VERSION 3.25)
project(sndfile_checks C)
include(${PWD}/cmake/sndfile_options.cmake)
add_subdirectory(${source_dir} sndfile EXCLUDE_FROM_ALL)
PROBE
cmake -S "$work" -B "$work/build" --toolchain "$toolchain" >"$work/configure.log" 2>&1 ||
  { tail -n 40 "$work/configure.log"; exit 1; }
# Sizes of types as the compiler has them: Emscripten's CMake files answer
# every size check with 7 (their way of running the check's program).
size_of() {  # <type>
  local bytes
  for bytes in 1 2 4 8 16; do
    printf '#include <stddef.h>\n#include <stdint.h>\n#include <sys/types.h>\n#include <wchar.h>\n_Static_assert(sizeof(%s) == %d, "");\n' "$1" "$bytes" |
      "$cc" -x c -c -o /dev/null - 2>/dev/null && { echo "$bytes"; return; }
  done
  echo "sndfile-checks.sh: no size of $1" >&2
  exit 1
}
sizes=()
for entry in INT64_T:int64_t LONG:long LONG_LONG:"long long" SSIZE_T:ssize_t WCHAR_T:wchar_t OFF_T:off_t; do
  name=${entry%%:*}
  grep -q "^SIZEOF_$name:INTERNAL=" "$work/build/CMakeCache.txt" || continue
  bytes=$(size_of "${entry#*:}")
  sizes+=("set(SIZEOF_$name \"$bytes\" CACHE INTERNAL \"\")")
  # Its large-file test, skipped as a whole, would have written this line.
  [[ $name == OFF_T ]] && sizes+=("set(SIZEOF_OFF_T_CODE \"#define SIZEOF_OFF_T $bytes\")")
done

out=cmake/sndfile_checks/$platform.cmake
{
  echo "# libsndfile's configure answers for the $platform build's compiler, asked by"
  echo "# scripts/sndfile-checks.sh of $(cat "$source_dir/.fetched" 2>/dev/null || basename "$source_dir"): each check finds its"
  echo "# variable set and is not run."
  {
    sed -n -E 's/^((HAVE_|CPU_|LIBM_REQUIRED|WORDS_BIGENDIAN|INLINE_CODE|_LARGEFILES|_FILE_OFFSET_BITS|LARGE_FILES_DEFINITIONS|FILE64)[A-Za-z0-9_]*):INTERNAL=(.*)$/set(\1 "\3" CACHE INTERNAL "")/p' \
      "$work/build/CMakeCache.txt"
    printf '%s\n' "${sizes[@]}"
  } | sort
} >"$out"
echo "$out: $(grep -c '^set' "$out") answers"
