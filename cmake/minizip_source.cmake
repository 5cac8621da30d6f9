# minizip, the zip archive reader of zlib's contrib/ (Debian's zlib source,
# the version of the system's zlib), for every build: the Lua player unpacks
# a zipped game with it (lua/player/game_archive.cpp), on the desktop,
# Windows and the web alike, and the fuzz build instruments it. It reads
# through the player's own stream functions, so that its C library file
# functions (fopen64 and friends) are compiled but never called; decryption
# is left out, as the player refuses encrypted entries anyway. zlib is the
# system's on the desktop, climber_zlib in the builds that compile it
# (cmake/image_codecs_source.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/debian_source.cmake)
if(NOT TARGET ZLIB::ZLIB)
  find_package(ZLIB REQUIRED)
endif()
climber_debian_source(zlib_source zlib zlib1g-dev)
set(minizip_dir ${zlib_source}/contrib/minizip)
add_library(climber_minizip STATIC ${minizip_dir}/unzip.c ${minizip_dir}/ioapi.c)
target_include_directories(climber_minizip SYSTEM PUBLIC $<BUILD_INTERFACE:${minizip_dir}>)
target_compile_definitions(climber_minizip PRIVATE NOUNCRYPT)
target_compile_options(climber_minizip PRIVATE -w)
target_link_libraries(climber_minizip PUBLIC ZLIB::ZLIB)

# The tests write their archives with minizip's own writer (zip.c, with its
# encryption, for the refused encrypted entries).
if(CLIMBER_TESTS)
  add_library(climber_minizip_writer STATIC ${minizip_dir}/zip.c)
  target_compile_options(climber_minizip_writer PRIVATE -w)
  target_link_libraries(climber_minizip_writer PUBLIC climber_minizip)
endif()
