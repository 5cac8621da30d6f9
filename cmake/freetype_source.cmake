# FreeType for the builds that compile it (Windows and web, which have no
# FreeType package, and the fuzz build, which instruments it): Debian's
# source, compiled as a static library with none of its optional
# dependencies (compressed fonts, colour bitmaps, shaping): the engine
# renders plain outlines, the same in every build.
include(${CMAKE_CURRENT_LIST_DIR}/debian_source.cmake)
set(CLIMBER_FREETYPE_SOURCE_DIR "" CACHE PATH
    "FreeType's source (default: Debian's, fetched into the build folder)")
set(freetype_source ${CLIMBER_FREETYPE_SOURCE_DIR})
if(NOT freetype_source)
  climber_debian_source(freetype_source freetype libfreetype-dev)
endif()
foreach(dependency ZLIB BZIP2 PNG HARFBUZZ BROTLI)
  set(FT_DISABLE_${dependency} ON CACHE BOOL "" FORCE)
endforeach()
set(SKIP_INSTALL_ALL ON)
add_subdirectory(${freetype_source} ${CMAKE_BINARY_DIR}/_deps/freetype-build EXCLUDE_FROM_ALL SYSTEM)
add_library(Freetype::Freetype ALIAS freetype)
# Without gzip-compressed fonts: FreeType would compile its own copy of zlib,
# whose names clash with the zlib that libpng uses. Its options come from a
# copy of its options header with that one option off.
file(READ ${freetype_source}/include/freetype/config/ftoption.h freetype_options)
string(REGEX REPLACE "\n#define +FT_CONFIG_OPTION_USE_ZLIB" "\n/* no FT_CONFIG_OPTION_USE_ZLIB */"
       freetype_options "${freetype_options}")
# Nor the TrueType bytecode interpreter: the engine loads glyphs unhinted,
# which runs none of a font's instructions.
foreach(option TT_CONFIG_OPTION_BYTECODE_INTERPRETER TT_CONFIG_OPTION_SUBPIXEL_HINTING)
  string(REGEX REPLACE "\n#define +${option}[^\n]*" "\n/* no ${option} */"
         freetype_options "${freetype_options}")
endforeach()
set(freetype_options_h ${CMAKE_BINARY_DIR}/_deps/freetype-options/ftoption.h)
file(CONFIGURE OUTPUT ${freetype_options_h} CONTENT "${freetype_options}" @ONLY)
target_compile_definitions(freetype PUBLIC "FT_CONFIG_OPTIONS_H=\"${freetype_options_h}\"")
# Only the modules the engine's font loader uses: it hands FreeType nothing
# but TrueType and OpenType files (and collections of them), loads their
# glyphs unhinted and without embedded bitmaps, and renders them
# anti-aliased. The other drivers (Type 1, CID, PFR, Type 42, Windows FNT,
# PCF, BDF), the hinters and the other renderers are then linked nowhere:
# a page that loads a font is lighter by them, and draws the same glyphs.
set(freetype_modules_h ${CMAKE_BINARY_DIR}/_deps/freetype-options/ftmodule.h)
file(CONFIGURE OUTPUT ${freetype_modules_h} CONTENT [[
/* The FreeType modules the engine's font loader uses (cmake/freetype_source.cmake). */
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Driver_ClassRec, cff_driver_class )
FT_USE_MODULE( FT_Module_Class, psaux_module_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
]] @ONLY)
target_compile_definitions(freetype PUBLIC "FT_CONFIG_MODULES_H=\"${freetype_modules_h}\"")
target_compile_options(freetype PRIVATE -w)  # not our warnings to mend
