# Installing as Linux programs are installed: the programs under bin/, a
# desktop entry, the README as documentation (the install component "game"),
# and by CPack a Debian package of it, climber, beside climber-engine-dev,
# the engine for other games (component "engine", engine_package.cmake), and
# climber-lua, the player of games written in Lua (component "player").
include(GNUInstallDirs)

if(TARGET climber)
  install(TARGETS climber RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
endif()
if(TARGET climber-replay)
  install(TARGETS climber-replay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
endif()
if(TARGET climber-lua)
  install(TARGETS climber-lua RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT player)
  install(FILES ${lua_source}/COPYRIGHT RENAME lua-COPYRIGHT
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/climber-lua/licences COMPONENT player)
  install(FILES ${ogg_source}/COPYING RENAME libogg-COPYING
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/climber-lua/licences COMPONENT player)
  install(FILES ${vorbis_source}/COPYING RENAME libvorbis-COPYING
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/climber-lua/licences COMPONENT player)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/climber.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT game)
# The README shows this picture by its relative path.
if(EXISTS ${CMAKE_SOURCE_DIR}/docs/screenshot.png)
  install(FILES ${CMAKE_SOURCE_DIR}/docs/screenshot.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
          COMPONENT game)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME climber)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Climber developers <climber@localhost>")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# One package per component.
set(CPACK_DEB_COMPONENT_INSTALL ON)
if(CLIMBER_GAME)
  set(CPACK_COMPONENTS_ALL game engine player)
else()
  set(CPACK_COMPONENTS_ALL engine)  # the engine preset: climber-engine-dev alone
endif()

# climber: the game.
set(CPACK_DEBIAN_GAME_PACKAGE_NAME climber)
set(CPACK_COMPONENT_GAME_DESCRIPTION "Arcade climbing game: climb brick ledges before the view scrolls past")
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# The libraries the programs link (SDL2, libOpenGL, libpng, libjpeg, FreeType, the C and C++
# runtimes) are found by dpkg-shlibdeps. SDL loads the OpenGL libraries at
# run time, so they are listed here: libGL for windows under X11, libEGL for
# Wayland and the offscreen driver climber-replay uses, and Mesa's drivers.
set(CPACK_DEBIAN_GAME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "libsdl2-2.0-0 (>= 2.26), libgl1, libegl1, libgl1-mesa-dri")
# Under Wayland, SDL draws the window's title bar through a libdecor plugin;
# without one the window has no decorations.
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "libdecor-0-plugin-1-cairo")

# climber-lua: the player of games written in Lua, with the same run-time
# dependencies as the game's.
set(CPACK_DEBIAN_PLAYER_PACKAGE_NAME climber-lua)
set(CPACK_COMPONENT_PLAYER_DESCRIPTION "Climber's player of 2D games written in Lua: climber-lua <game folder>")
set(CPACK_DEBIAN_PLAYER_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PLAYER_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PLAYER_PACKAGE_DEPENDS "libsdl2-2.0-0 (>= 2.26), libgl1, libegl1, libgl1-mesa-dri")

# climber-engine-dev: the engine's headers, static libraries and CMake
# package. A game links it with the development packages of what the
# libraries use; the offscreen OpenGL of its tests comes from Mesa.
set(CPACK_DEBIAN_ENGINE_PACKAGE_NAME climber-engine-dev)
set(CPACK_COMPONENT_ENGINE_DESCRIPTION "Climber's 2D engine for other games: headers, static libraries, CMake package")
set(CPACK_DEBIAN_ENGINE_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_ENGINE_PACKAGE_DEPENDS
    "libsdl2-dev (>= 2.26), libgl-dev, libopengl-dev, libegl-dev, libpng-dev, libjpeg-dev, libfreetype-dev, libsndfile1-dev, libgl1-mesa-dri")
include(CPack)
