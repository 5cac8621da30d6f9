# Installing as Linux programs are installed: the programs under bin/, a
# desktop entry, the README as documentation, and a Debian package by CPack.
include(GNUInstallDirs)

install(TARGETS climber RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET climber-replay)
  install(TARGETS climber-replay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/climber.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README shows this picture by its relative path.
if(EXISTS ${CMAKE_SOURCE_DIR}/docs/screenshot.png)
  install(FILES ${CMAKE_SOURCE_DIR}/docs/screenshot.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME climber)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Climber developers <climber@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Arcade climbing game: climb brick ledges before the view scrolls past")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the programs link (SDL2, libOpenGL, libpng, the C and C++
# runtimes) are found by dpkg-shlibdeps. SDL loads the OpenGL libraries at
# run time, so they are listed here: libGL for windows under X11, libEGL for
# Wayland and the offscreen driver climber-replay uses, and Mesa's drivers.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0 (>= 2.26), libgl1, libegl1, libgl1-mesa-dri")
# Under Wayland, SDL draws the window's title bar through a libdecor plugin;
# without one the window has no decorations.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libdecor-0-plugin-1-cairo")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
