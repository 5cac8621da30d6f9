# libvorbis over libogg, the reference Ogg Vorbis decoder, for every build:
# Debian's sources compiled here as one static library of plain C. Not
# Debian's shared library on Linux: that one is built with -ffast-math, and
# decodes a file to other samples than the same code built plainly does, and
# a sound file must give the same samples in every build (the Windows and
# web builds, which have no package of it, and the fuzz build, which
# instruments it, compile it in any case).
include(${CMAKE_CURRENT_LIST_DIR}/debian_source.cmake)
climber_debian_source(ogg_source libogg libogg0)
climber_debian_source(vorbis_source libvorbis libvorbis0a)

# libogg's integer types, as its configure step would write them.
set(ogg_config ${CMAKE_BINARY_DIR}/_deps/libogg-config)
set(INCLUDE_INTTYPES_H 0)
set(INCLUDE_STDINT_H 1)
set(INCLUDE_SYS_TYPES_H 0)
foreach(bits 16 32 64)
  set(SIZE${bits} int${bits}_t)
  set(USIZE${bits} uint${bits}_t)
endforeach()
configure_file(${ogg_source}/include/ogg/config_types.h.in ${ogg_config}/ogg/config_types.h @ONLY)

# The library as its own build lists it (the decoder's code calls into the
# encoder's through shared tables), with vorbisfile, which reads a file.
set(vorbis_names mdct smallft block envelope window lsp lpc analysis synthesis psy info floor1
    floor0 res0 mapping0 registry codebook sharedbook lookup bitrate)
list(TRANSFORM vorbis_names PREPEND ${vorbis_source}/lib/)
list(TRANSFORM vorbis_names APPEND .c)

# vorbisfile with one mend: where it walks a chained file's links and a
# link's headers fail, it returned without freeing that link's list of
# stream serials (and, when a later link failed, its headers), which a
# damaged file thus leaked on every load (found by fuzzing).
climber_mend_in_place(${vorbis_source}/lib/vorbisfile.c
  "ret=_fetch_headers(vf,&vi,&vc,&next_serialno_list,&next_serialnos,NULL);\n    if(ret)return(ret);"
  "ret=_fetch_headers(vf,&vi,&vc,&next_serialno_list,&next_serialnos,NULL);\n    if(ret){\n      if(next_serialno_list)_ogg_free(next_serialno_list);\n      return(ret);\n    }"
  "freeing the serials of a link whose headers fail")
climber_mend_in_place(${vorbis_source}/lib/vorbisfile.c
  "next_serialno_list,next_serialnos,m+1);\n    if(ret)return(ret);"
  "next_serialno_list,next_serialnos,m+1);\n    if(ret){\n      if(next_serialno_list)_ogg_free(next_serialno_list);\n      vorbis_info_clear(&vi);\n      vorbis_comment_clear(&vc);\n      return(ret);\n    }"
  "freeing a later failing link's serials and headers")

add_library(climber_vorbis STATIC ${vorbis_names} ${vorbis_source}/lib/vorbisfile.c
            ${ogg_source}/src/bitwise.c ${ogg_source}/src/framing.c)
target_include_directories(climber_vorbis SYSTEM
  PUBLIC $<BUILD_INTERFACE:${vorbis_source}/include> $<BUILD_INTERFACE:${ogg_source}/include>
         $<BUILD_INTERFACE:${ogg_config}>
  PRIVATE ${vorbis_source}/lib)
# pi as a double everywhere: the library falls back on a float when the C
# library leaves M_PI out. No contraction of multiplies and adds into one
# rounding: every processor rounds each step alike.
target_compile_definitions(climber_vorbis PRIVATE M_PI=3.14159265358979323846
                           $<$<NOT:$<BOOL:${WIN32}>>:HAVE_ALLOCA_H>)
target_compile_options(climber_vorbis PRIVATE -w -ffp-contract=off)
# Two habits of libogg that the undefined behaviour checks flag and every
# compiler gives the meaning intended: its bit reader shifts a byte, promoted
# to int, into the sign bit (value << 28), and its page finder adds 0 to its
# buffer's pointer while that is still null (before the first bytes arrive).
# The other checks stay on for it, and AddressSanitizer sees every access.
if(CLIMBER_SANITIZE)
  target_compile_options(climber_vorbis PRIVATE -fno-sanitize=shift-base,pointer-overflow)
endif()
if(NOT WIN32 AND NOT EMSCRIPTEN)
  target_link_libraries(climber_vorbis PRIVATE m)
endif()

# Their licences ask that their notices go wherever they do: with the game
# and with the engine's package (each package in a folder of its own).
include(GNUInstallDirs)
foreach(component game engine)
  set(doc ${CMAKE_INSTALL_DATADIR}/doc/climber)
  if(component STREQUAL engine)
    set(doc ${CMAKE_INSTALL_DATADIR}/doc/climber-engine-dev)
  endif()
  install(FILES ${ogg_source}/COPYING RENAME libogg-COPYING DESTINATION ${doc}/licences
          COMPONENT ${component})
  install(FILES ${vorbis_source}/COPYING RENAME libvorbis-COPYING DESTINATION ${doc}/licences
          COMPONENT ${component})
endforeach()
