# libsndfile's options where the engine compiles it: a static library for
# WAV and the formats it reads without other libraries (FLAC, Vorbis, Opus
# and MPEG left out: the engine reads Ogg Vorbis through libvorbis itself),
# no programs, tests or install.
foreach(off BUILD_SHARED_LIBS BUILD_PROGRAMS BUILD_EXAMPLES BUILD_TESTING BUILD_REGTEST
            ENABLE_EXTERNAL_LIBS ENABLE_MPEG ENABLE_CPACK ENABLE_PACKAGE_CONFIG
            INSTALL_PKGCONFIG_MODULE INSTALL_MANPAGES ENABLE_CPU_CLIP)
  set(${off} OFF CACHE BOOL "libsndfile in the engine's build" FORCE)
endforeach()
# Its float-to-integer clipping probe runs a program, which a cross build
# cannot: the engine converts floats itself, so the plain path is enough.
set(CPU_CLIPS_POSITIVE FALSE CACHE BOOL "" FORCE)
set(CPU_CLIPS_NEGATIVE FALSE CACHE BOOL "" FORCE)
