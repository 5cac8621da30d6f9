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

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME climber)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Climber developers <climber@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Arcade climbing game: climb brick ledges before the view scrolls past")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The SDL2 and OpenGL runtime packages of Debian 12; libc and libstdc++ come with them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0 (>= 2.26), libgl1, libgl1-mesa-dri, libpng16-16")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
