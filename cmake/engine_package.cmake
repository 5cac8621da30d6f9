# The engine as a package for other games: its public headers under
# include/climber/, its static libraries, and a CMake package, so that a
# project does
#   find_package(ClimberEngine CONFIG REQUIRED)
#   climber_add_game(game SOURCES main.cpp)     (ClimberGame.cmake)
# or links ClimberEngine::engine itself (and ClimberEngine::testing for its
# tests: the virtual host and scripted runs). All of it is the install
# component "engine": on the desktop the Debian package climber-engine-dev;
# the web and Windows builds install the same package for their platform,
# with a toolchain file that builds a game for it.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ENGINE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ClimberEngine)

# ClimberEngine::engine: the whole engine over the SDL host.
add_library(climber_engine INTERFACE)
target_link_libraries(climber_engine INTERFACE climber_app)
set_target_properties(climber_engine PROPERTIES EXPORT_NAME engine)
# Scripted runs for games' tests: the desktop and Windows packages (the web
# build has them for its own test pages only).
set(package_testing OFF)
if(TARGET climber_testing AND NOT EMSCRIPTEN)
  set(package_testing ON)
  set_target_properties(climber_testing PROPERTIES EXPORT_NAME testing)
endif()
set_target_properties(climber_base PROPERTIES EXPORT_NAME base)
set_target_properties(climber_io PROPERTIES EXPORT_NAME io)
set_target_properties(climber_host PROPERTIES EXPORT_NAME host)
set_target_properties(climber_host_virtual PROPERTIES EXPORT_NAME host_virtual)
set_target_properties(climber_display PROPERTIES EXPORT_NAME display)
set_target_properties(climber_draw PROPERTIES EXPORT_NAME draw)
set_target_properties(climber_image_files PROPERTIES EXPORT_NAME image_files)
set_target_properties(climber_font_files PROPERTIES EXPORT_NAME font_files)
set_target_properties(climber_app PROPERTIES EXPORT_NAME app)
set_target_properties(climber_audio PROPERTIES EXPORT_NAME audio)
set_target_properties(climber_sound_files PROPERTIES EXPORT_NAME sound_files)
# Games in Lua: the player, the bridge and the interpreter (Lua 5.1.5
# compiled with the engine, cmake/lua_source.cmake), over the whole engine.
set_target_properties(climber_lua PROPERTIES EXPORT_NAME lua)
set_target_properties(climber_lua_runtime PROPERTIES EXPORT_NAME lua_runtime)
# minizip, which the player unpacks zipped games with (cmake/minizip_source.cmake).
set_target_properties(climber_minizip PROPERTIES EXPORT_NAME minizip)
target_link_libraries(climber_lua INTERFACE climber_engine)
# libvorbis and libogg, compiled with the engine (cmake/vorbis_source.cmake):
# the sound files' Ogg Vorbis decoder, linked wherever they are.
set_target_properties(climber_vorbis PROPERTIES EXPORT_NAME vorbis)

# The headers name each other from the engine's root ("display/graphics.h"):
# include/climber/ is on the users' path as well as include/.
target_include_directories(climber_base INTERFACE
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/climber>)
# A sanitized build's libraries need the sanitizer's run-time wherever they
# are linked.
if(CLIMBER_SANITIZE)
  target_link_options(climber_base INTERFACE $<INSTALL_INTERFACE:-fsanitize=address,undefined>)
elseif(CLIMBER_SANITIZE_THREAD)
  target_link_options(climber_base INTERFACE $<INSTALL_INTERFACE:-fsanitize=thread>)
endif()

# The web page's program: the engine's waits return to the browser and
# resume there (Asyncify), WebGL 1, a heap that grows, errors as C++
# exceptions, and returning from main ends the runtime (the page says so).
# For a small page: the smaller allocator (emmalloc, 3 KiB less gzipped
# than dlmalloc, no slower a frame here), and in release builds the link's
# optimiser aiming at size (-Oz, 3 KiB less than -O3; compiling with -Oz
# as well would save 3 KiB more, left at the build type's speed).
if(EMSCRIPTEN)
  target_compile_options(climber_engine INTERFACE -fexceptions)
  target_link_options(climber_engine INTERFACE -fexceptions -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
                      -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1 -sALLOW_MEMORY_GROWTH=1
                      -sEXIT_RUNTIME=1 -sMALLOC=emmalloc $<$<CONFIG:Release,MinSizeRel>:-Oz>)
endif()

# The Windows and web builds compile FreeType, libpng, zlib, libjpeg-turbo
# and libsndfile from their sources: their static libraries install beside
# the engine's. No public header of the engine includes theirs, so their
# headers and settings stay in the build.
set(ENGINE_BUNDLED_LIBRARIES)
if(WIN32 OR EMSCRIPTEN)
  foreach(library freetype sndfile climber_png climber_zlib climber_jpeg)
    foreach(property INTERFACE_INCLUDE_DIRECTORIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES
                     INTERFACE_COMPILE_DEFINITIONS INTERFACE_COMPILE_OPTIONS)
      get_target_property(values ${library} ${property})
      if(values)
        list(TRANSFORM values PREPEND "$<BUILD_INTERFACE:")
        list(TRANSFORM values APPEND ">")
        set_target_properties(${library} PROPERTIES ${property} "${values}")
      endif()
    endforeach()
    string(REGEX REPLACE "^climber_" "" name ${library})
    set_target_properties(${library} PROPERTIES EXPORT_NAME ${name})
    set_target_properties(${library} PROPERTIES PUBLIC_HEADER "")
    list(APPEND ENGINE_BUNDLED_LIBRARIES ${library})
  endforeach()
  # Their notices go with them (libvorbis's and libogg's: vorbis_source.cmake).
  set(licences ${CMAKE_INSTALL_DATADIR}/doc/climber-engine-dev/licences)
  install(FILES ${freetype_source}/LICENSE.TXT RENAME freetype-LICENSE.TXT DESTINATION ${licences}
          COMPONENT engine)
  install(FILES ${freetype_source}/docs/FTL.TXT RENAME freetype-FTL.TXT DESTINATION ${licences}
          COMPONENT engine)
  install(FILES ${png_source}/LICENSE RENAME libpng-LICENSE DESTINATION ${licences} COMPONENT engine)
  install(FILES ${zlib_source}/LICENSE RENAME zlib-LICENSE DESTINATION ${licences} COMPONENT engine)
  install(FILES ${jpeg_source}/LICENSE.md RENAME libjpeg-turbo-LICENSE.md DESTINATION ${licences}
          COMPONENT engine)
  install(FILES ${jpeg_source}/README.ijg RENAME libjpeg-turbo-README.ijg DESTINATION ${licences}
          COMPONENT engine)
  install(FILES ${sndfile_source}/COPYING RENAME libsndfile-COPYING DESTINATION ${licences}
          COMPONENT engine)
  # The Windows package's GoogleTest, for games' tests: Debian's source has
  # its licence in the package's copyright file.
  if(WIN32 AND EXISTS /usr/share/doc/googletest/copyright)
    install(FILES /usr/share/doc/googletest/copyright RENAME googletest-copyright
            DESTINATION ${licences} COMPONENT engine)
  endif()
endif()

set(ENGINE_TESTING_LIBRARY)
if(package_testing)
  set(ENGINE_TESTING_LIBRARY climber_testing)
endif()
install(TARGETS climber_engine ${ENGINE_TESTING_LIBRARY} climber_lua climber_lua_runtime climber_minizip
                climber_app
                climber_image_files
                climber_font_files climber_sound_files climber_vorbis climber_audio climber_draw climber_display
                climber_host_virtual climber_host climber_io climber_base ${ENGINE_BUNDLED_LIBRARIES}
        EXPORT ClimberEngineTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT engine)
install(EXPORT ClimberEngineTargets NAMESPACE ClimberEngine:: DESTINATION ${ENGINE_CMAKE_DIR}
        COMPONENT engine)

# The public headers, by folder; the rest (drivers, the host's platforms,
# the layers' start-up) stay private.
set(ENGINE_PUBLIC_HEADERS
  app/program.h
  base/error.h base/exit_handlers.h base/key_codes.h base/list.h base/math.h base/object.h
  base/random.h base/unicode.h
  io/bank.h io/file_stream.h io/files.h io/io_error.h io/stream.h
  display/app_values.h display/clock.h display/events.h display/full_screen_view.h
  display/gamepads.h display/graphics.h display/hooks.h
  display/polled_input.h display/system.h display/timer.h display/waits.h display/window_messages.h
  draw/draw_layer.h draw/flat2d.h draw/font.h draw/image.h draw/pixmap.h draw/pixmap_loader.h
  draw/transform.h image_files/image_file_loader.h image_files/image_limits.h
  image_files/image_loading.h
  font_files/font_file_loader.h font_files/font_loading.h
  audio/channel.h audio/sound.h audio/sound_output.h sound_files/sound_file_loader.h
  sound_files/sound_loading.h
  host/host.h host/virtual/virtual_host.h host/virtual/virtual_script.h
  host/virtual/virtual_windows.h
  lua/lua_state.h lua/player/lua_player.h lua/player/game_archive.h)
if(package_testing)
  list(APPEND ENGINE_PUBLIC_HEADERS testing/scripted_run.h)
endif()
foreach(header ${ENGINE_PUBLIC_HEADERS})
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${CMAKE_SOURCE_DIR}/${header}
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/climber/${folder} COMPONENT engine)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/app/engine.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/climber
        COMPONENT engine)

# The platform the package serves: its config refuses a build for another.
if(EMSCRIPTEN)
  set(CLIMBER_ENGINE_PLATFORM web)
elseif(WIN32)
  set(CLIMBER_ENGINE_PLATFORM windows)
else()
  set(CLIMBER_ENGINE_PLATFORM desktop)
endif()
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/ClimberEngineConfig.cmake.in
  ${CMAKE_BINARY_DIR}/ClimberEngineConfig.cmake INSTALL_DESTINATION ${ENGINE_CMAKE_DIR})
# The web package's pointers are 32 bits wide: its version file does not
# judge by that, so that its config can say what a desktop build did wrong.
set(ENGINE_VERSION_ARCH)
if(EMSCRIPTEN)
  set(ENGINE_VERSION_ARCH ARCH_INDEPENDENT)
endif()
write_basic_package_version_file(${CMAKE_BINARY_DIR}/ClimberEngineConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion ${ENGINE_VERSION_ARCH})
install(FILES ${CMAKE_BINARY_DIR}/ClimberEngineConfig.cmake
              ${CMAKE_BINARY_DIR}/ClimberEngineConfigVersion.cmake
        DESTINATION ${ENGINE_CMAKE_DIR} COMPONENT engine)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/ClimberGame.cmake ${CMAKE_CURRENT_LIST_DIR}/game_page.html.in
              ${CMAKE_SOURCE_DIR}/lua/player/lua_game_main.cpp
        DESTINATION ${ENGINE_CMAKE_DIR} COMPONENT engine)
# For Lua games: the editors' annotations of the API, and Lua's licence
# (the player, climber-lua, is a package of its own: install.cmake).
install(FILES ${CMAKE_SOURCE_DIR}/lua/annotations/engine.lua
        DESTINATION ${CMAKE_INSTALL_DATADIR}/climber-engine/lua COMPONENT engine)
if(EMSCRIPTEN)  # (lua/CMakeLists.txt)
  install(FILES ${CMAKE_SOURCE_DIR}/lua/asyncify_remove.txt RENAME lua_asyncify_remove.txt
          DESTINATION ${ENGINE_CMAKE_DIR} COMPONENT engine)
  target_link_options(climber_lua INTERFACE
    "$<INSTALL_INTERFACE:-sASYNCIFY_REMOVE=@$<INSTALL_PREFIX>/${ENGINE_CMAKE_DIR}/lua_asyncify_remove.txt>")
endif()
install(FILES ${lua_source}/COPYRIGHT RENAME lua-COPYRIGHT
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/climber-engine-dev/licences COMPONENT engine)

# A cross build's toolchain file: the platform's compilers, and this
# package found where it is installed (a cross build looks for packages
# under its platform's root only). A game's build for the platform is then
#   cmake -S <game> -B <build> --toolchain <prefix>/${ENGINE_CMAKE_DIR}/toolchain.cmake
if(WIN32 OR EMSCRIPTEN)
  if(WIN32)
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake DESTINATION ${ENGINE_CMAKE_DIR}
            COMPONENT engine)
    install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/run_under_wine.sh DESTINATION ${ENGINE_CMAKE_DIR}
            COMPONENT engine)
    set(ENGINE_BASE_TOOLCHAIN "\${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake")
  else()
    set(ENGINE_BASE_TOOLCHAIN ${CMAKE_TOOLCHAIN_FILE})
  endif()
  file(RELATIVE_PATH ENGINE_PREFIX_FROM_CMAKE_DIR ${CMAKE_INSTALL_PREFIX}/${ENGINE_CMAKE_DIR}
       ${CMAKE_INSTALL_PREFIX})
  configure_file(${CMAKE_CURRENT_LIST_DIR}/toolchain.cmake.in ${CMAKE_BINARY_DIR}/toolchain.cmake @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/toolchain.cmake DESTINATION ${ENGINE_CMAKE_DIR} COMPONENT engine)
endif()
