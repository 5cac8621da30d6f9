# libsndfile for the builds that compile it (Windows and web, which have no
# package of it, and the fuzz build, which instruments it): Debian's source,
# built by its own CMake files (options: sndfile_options.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/debian_source.cmake)
climber_debian_source(sndfile_source libsndfile libsndfile1-dev)

# One mend: the reader of an MPEG Layer 3 WAV's format chunk reads its
# 16-bit id as 32 bits (into the flags after it, at an address unaligned for
# them) and the fields after it one place off; the chunk's fields are
# 2, 2, 4, 2, 2 and 2 bytes (found by fuzzing).
climber_mend_in_place(${sndfile_source}/src/wavlike.c
  "psf_binheader_readf (psf, \"24222\", &(wav_fmt->mpeg3.extrabytes),"
  "psf_binheader_readf (psf, \"224222\", &(wav_fmt->mpeg3.extrabytes),"
  "the MPEG Layer 3 format chunk's fields")

include(${CMAKE_CURRENT_LIST_DIR}/sndfile_options.cmake)
# Its many configure checks answer alike for a given cross compiler, and
# asked of Emscripten or mingw-w64 they take minutes (a compiler and linker
# run apiece): their answers for those two, asked once by
# scripts/sndfile-checks.sh, are given it here, and each check finds its
# variable set and does not run. (The fuzz build, with the machine's own
# compiler, asks them.)
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/sndfile_checks/web.cmake)
elseif(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/sndfile_checks/windows.cmake)
endif()
# Its configure speaks for itself (the packages it looks for and does not
# need, a summary of its features, a deprecation warning of its own): kept
# out of the build's output, where it would read as a fault of ours.
set(CMAKE_MESSAGE_LOG_LEVEL WARNING)
set(CMAKE_WARN_DEPRECATED OFF)
add_subdirectory(${sndfile_source} ${CMAKE_BINARY_DIR}/_deps/libsndfile-build EXCLUDE_FROM_ALL)
unset(CMAKE_WARN_DEPRECATED)
unset(CMAKE_MESSAGE_LOG_LEVEL)
target_compile_options(sndfile PRIVATE -w)
