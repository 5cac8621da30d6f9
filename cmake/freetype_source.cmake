# FreeType for the cross builds (Windows and web), which have no FreeType
# package: Debian's source of it (the same version and patches the Linux
# build links), fetched once into the build folder by
# scripts/freetype-source.sh and compiled as a static library with none of
# its optional dependencies (compressed fonts, colour bitmaps, shaping):
# the engine renders plain outlines, the same in every build.
set(CLIMBER_FREETYPE_SOURCE_DIR "" CACHE PATH
    "FreeType's source (default: Debian's, fetched into the build folder)")
set(freetype_source ${CLIMBER_FREETYPE_SOURCE_DIR})
if(NOT freetype_source)
  set(freetype_fetch ${CMAKE_BINARY_DIR}/_deps/freetype-debian)
  execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/freetype-source.sh ${freetype_fetch}
                  RESULT_VARIABLE freetype_fetched)
  if(NOT freetype_fetched EQUAL 0)
    message(FATAL_ERROR "Could not fetch Debian's FreeType source (scripts/freetype-source.sh)")
  endif()
  set(freetype_source ${freetype_fetch}/freetype)
endif()
foreach(dependency ZLIB BZIP2 PNG HARFBUZZ BROTLI)
  set(FT_DISABLE_${dependency} ON CACHE BOOL "" FORCE)
endforeach()
set(SKIP_INSTALL_ALL ON)
add_subdirectory(${freetype_source} ${CMAKE_BINARY_DIR}/_deps/freetype-build EXCLUDE_FROM_ALL SYSTEM)
add_library(Freetype::Freetype ALIAS freetype)
target_compile_options(freetype PRIVATE -w)  # not our warnings to mend
