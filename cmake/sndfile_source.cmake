# libsndfile for the builds that compile it (Windows and web, which have no
# package of it, and the fuzz build, which instruments it): Debian's source,
# built by its own CMake files as a static library for WAV and the formats
# it reads without other libraries (FLAC, Vorbis, Opus and MPEG left out:
# the engine reads Ogg Vorbis through libvorbis itself).
include(${CMAKE_CURRENT_LIST_DIR}/debian_source.cmake)
climber_debian_source(sndfile_source libsndfile libsndfile1-dev)

foreach(off BUILD_SHARED_LIBS BUILD_PROGRAMS BUILD_EXAMPLES BUILD_TESTING BUILD_REGTEST
            ENABLE_EXTERNAL_LIBS ENABLE_MPEG ENABLE_CPACK ENABLE_PACKAGE_CONFIG
            INSTALL_PKGCONFIG_MODULE INSTALL_MANPAGES ENABLE_CPU_CLIP)
  set(${off} OFF CACHE BOOL "libsndfile in the engine's build" FORCE)
endforeach()
# Its float-to-integer clipping probe runs a program, which a cross build
# cannot: the engine converts floats itself, so the plain path is enough.
set(CPU_CLIPS_POSITIVE FALSE CACHE BOOL "" FORCE)
set(CPU_CLIPS_NEGATIVE FALSE CACHE BOOL "" FORCE)
# Under Emscripten its many configure checks compile without linking: a
# link is what makes each check slow there (seconds apiece), and its C
# library (musl) has every function they look for. (Not for mingw-w64,
# whose C library lacks some, gmtime_r among them: only a link tells.)
if(EMSCRIPTEN)
  set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
endif()
# Its configure speaks for itself (the packages it looks for and does not
# need, a summary of its features, a deprecation warning of its own): kept
# out of the build's output, where it would read as a fault of ours.
set(CMAKE_MESSAGE_LOG_LEVEL WARNING)
set(CMAKE_WARN_DEPRECATED OFF)
add_subdirectory(${sndfile_source} ${CMAKE_BINARY_DIR}/_deps/libsndfile-build EXCLUDE_FROM_ALL)
unset(CMAKE_WARN_DEPRECATED)
unset(CMAKE_MESSAGE_LOG_LEVEL)
unset(CMAKE_TRY_COMPILE_TARGET_TYPE)
target_compile_options(sndfile PRIVATE -w)
