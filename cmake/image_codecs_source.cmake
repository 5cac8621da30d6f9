# libpng (with zlib) and libjpeg-turbo for the builds that compile them
# (Windows and web, which have no packages of them, and the fuzz build, which
# instruments them): Debian's sources, compiled as static libraries of plain
# C. libjpeg-turbo's SIMD code is left out (it needs an assembler); its
# accurate integer transform, the one the engine uses, gives the same pixels
# with it or without, so every build decodes a file alike.
include(${CMAKE_CURRENT_LIST_DIR}/debian_source.cmake)

climber_debian_source(zlib_source zlib zlib1g-dev)
file(GLOB zlib_sources ${zlib_source}/*.c)
add_library(climber_zlib STATIC ${zlib_sources})
target_include_directories(climber_zlib SYSTEM PUBLIC ${zlib_source})
# Its names prefixed (z_inflate, ...), so that it never meets another zlib a
# game links.
target_compile_definitions(climber_zlib PUBLIC Z_PREFIX)
target_compile_options(climber_zlib PRIVATE -w)
if(NOT WIN32)
  target_compile_definitions(climber_zlib PRIVATE HAVE_UNISTD_H)
endif()
add_library(ZLIB::ZLIB ALIAS climber_zlib)

climber_debian_source(png_source libpng1.6 libpng-dev)
set(png_config ${CMAKE_BINARY_DIR}/_deps/libpng-config)
configure_file(${png_source}/scripts/pnglibconf.h.prebuilt ${png_config}/pnglibconf.h COPYONLY)
set(png_names png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset
    pngtrans pngwio pngwrite pngwtran pngwutil)
list(TRANSFORM png_names PREPEND ${png_source}/)
list(TRANSFORM png_names APPEND .c)
add_library(climber_png STATIC ${png_names})
target_include_directories(climber_png SYSTEM PUBLIC ${png_source} ${png_config})
# The portable filters only: the same code on every processor.
target_compile_definitions(climber_png PRIVATE PNG_ARM_NEON_OPT=0 PNG_INTEL_SSE_OPT=0
                           PNG_MIPS_MSA_OPT=0 PNG_POWERPC_VSX_OPT=0)
target_compile_options(climber_png PRIVATE -w)
target_link_libraries(climber_png PUBLIC ZLIB::ZLIB)
add_library(PNG::PNG ALIAS climber_png)

climber_debian_source(jpeg_source libjpeg-turbo libjpeg62-turbo-dev)
set(jpeg_config ${CMAKE_BINARY_DIR}/_deps/libjpeg-turbo-config)
# The settings of Debian's libjpeg62-turbo: the libjpeg 6b interface, with
# arithmetic decoding and the in-memory source.
file(STRINGS ${jpeg_source}/CMakeLists.txt jpeg_version_line REGEX "^set\\(VERSION [0-9.]+\\)")
string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" VERSION "${jpeg_version_line}")
string(REPLACE "." ";" jpeg_version_parts ${VERSION})
list(GET jpeg_version_parts 0 jpeg_major)
list(GET jpeg_version_parts 1 jpeg_minor)
list(GET jpeg_version_parts 2 jpeg_patch)
math(EXPR LIBJPEG_TURBO_VERSION_NUMBER "${jpeg_major} * 1000000 + ${jpeg_minor} * 1000 + ${jpeg_patch}")
set(JPEG_LIB_VERSION 62)
set(BITS_IN_JSAMPLE 8)
set(C_ARITH_CODING_SUPPORTED 1)
set(D_ARITH_CODING_SUPPORTED 1)
set(MEM_SRCDST_SUPPORTED 1)
set(WITH_SIMD 0)
set(RIGHT_SHIFT_IS_UNSIGNED 0)
set(BUILD debian)
set(INLINE "__inline__ __attribute__((always_inline))")
set(THREAD_LOCAL __thread)
set(CMAKE_PROJECT_NAME libjpeg-turbo)
math(EXPR SIZE_T "${CMAKE_SIZEOF_VOID_P}")
if(NOT WIN32)  # 64-bit Windows has a 32-bit long
  set(HAVE_BUILTIN_CTZL 1)
endif()
set(HAVE_INTRIN_H 0)
configure_file(${jpeg_source}/jconfig.h.in ${jpeg_config}/jconfig.h)
configure_file(${jpeg_source}/jconfigint.h.in ${jpeg_config}/jconfigint.h)
file(STRINGS ${jpeg_source}/CMakeLists.txt jpeg_copyright_line REGEX "^set\\(COPYRIGHT_YEAR ")
string(REGEX MATCH "[0-9]+-[0-9]+" COPYRIGHT_YEAR "${jpeg_copyright_line}")
configure_file(${jpeg_source}/jversion.h.in ${jpeg_config}/jversion.h)
set(jpeg_names jcapimin jcapistd jccoefct jccolor jcdctmgr jchuff jcicc jcinit jcmainct jcmarker
    jcmaster jcomapi jcparam jcphuff jcprepct jcsample jctrans jdapimin jdapistd jdatadst jdatasrc
    jdcoefct jdcolor jddctmgr jdhuff jdicc jdinput jdmainct jdmarker jdmaster jdmerge jdphuff
    jdpostct jdsample jdtrans jerror jfdctflt jfdctfst jfdctint jidctflt jidctfst jidctint jidctred
    jquant1 jquant2 jutils jmemmgr jmemnobs jaricom jcarith jdarith jsimd_none)
list(TRANSFORM jpeg_names PREPEND ${jpeg_source}/)
list(TRANSFORM jpeg_names APPEND .c)
add_library(climber_jpeg STATIC ${jpeg_names})
target_include_directories(climber_jpeg SYSTEM PUBLIC ${jpeg_source} ${jpeg_config})
target_compile_options(climber_jpeg PRIVATE -w)
add_library(JPEG::JPEG ALIAS climber_jpeg)
