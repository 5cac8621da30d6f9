# GoogleTest for the Windows and web builds, compiled from Debian's source package
# (/usr/src/googletest, the package googletest), with the same target names as
# the installed package gives the Linux build. The Windows engine package
# installs it too (its headers, libraries and GTest CMake package, in the
# component "engine"), so that a game's find_package(GTest) finds it there
# and the game's tests build for Windows and run under Wine.
set(CLIMBER_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
if(NOT EXISTS ${CLIMBER_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "no GoogleTest sources in ${CLIMBER_GOOGLETEST_SOURCE}: install Debian's "
                      "package googletest (scripts/deps.sh windows does)")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
# The web build's tests run on one thread.
if(EMSCRIPTEN)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
else()
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
endif()
if(WIN32)
  set(INSTALL_GTEST ON CACHE BOOL "" FORCE)
  set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME engine)  # GoogleTest's install rules name none
  add_subdirectory(${CLIMBER_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest)
  unset(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME)
else()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${CLIMBER_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
if(NOT TARGET GTest::gtest)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()
