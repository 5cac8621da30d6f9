# A game made from the engine for the platform the build is for, from the
# same sources on every one:
#   climber_add_game(<target> SOURCES <source>... [FILES <folder>...]
#                    [TITLE "<title>"] [WIDTH <pixels>] [HEIGHT <pixels>])
# or, for a game written in Lua (a folder with its main.lua, and no C++ of
# its own), the engine's Lua player with that folder:
#   climber_add_game(<target> LUA <folder> [FILES <folder>...] [TITLE ...] ...)
# makes
#   - on the desktop, the program, with each folder of FILES copied beside it;
#   - on Windows, <target>.exe (a window program: no console window), the
#     folders beside it, and <target>.zip holding both;
#   - on the web, the site folder <build>/<target>-site/: index.html (a page
#     with the title, a canvas of WIDTH x HEIGHT until the game opens its
#     display, a status line), <target>.js, <target>.wasm and <target>.data,
#     the folders packaged for the page, ready for any static file server.
# The program finds its files as "<folder name>/<file>" from its own folder
# (where the engine starts it) on every platform; a Lua game's folder goes
# with it like the FILES (its scripts read their files as "<file>" of their
# own folder, as climber-lua does). It links ClimberEngine::engine (a Lua
# game ClimberEngine::lua); link the rest with target_link_libraries.
# Installed with the engine's package; the engine's own build includes it too.

# Emscripten links with JavaScript tools run by Node.js, which take their
# modules (acorn, ...) from Debian's Node.js packages: Node.js looks there
# only when NODE_PATH says so, and every link in this project gets it.
if(EMSCRIPTEN AND IS_DIRECTORY /usr/share/nodejs/acorn)
  set(_climber_node_path /usr/share/nodejs)
  if(DEFINED ENV{NODE_PATH} AND NOT "$ENV{NODE_PATH}" STREQUAL "")
    string(APPEND _climber_node_path ":$ENV{NODE_PATH}")
  endif()
  foreach(language C CXX)
    set(CMAKE_${language}_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${_climber_node_path})
  endforeach()
  unset(_climber_node_path)
endif()

# The files a program reads in the web build: a folder (or one file)
# packaged beside the page (<program>.data, fetched as the page starts) and
# put into the page's in-memory file system under the program's folder, so
# that the program reads "data/ball.png" there as beside a desktop program.
# The page may write files there too; they last until the page is closed or
# reloaded.
#   climber_web_files(<target> <folder> [<name in the program's folder>])
function(climber_web_files target folder)
  get_filename_component(folder ${folder} ABSOLUTE)
  get_filename_component(name ${folder} NAME)
  if(ARGC GREATER 2)
    set(name ${ARGV2})
  endif()
  target_link_options(${target} PRIVATE "SHELL:--preload-file ${folder}@/${name}")
  _climber_files_of(${folder} files)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${files})
endfunction()

# The files under a folder (or the one file it names): a change to any of
# them makes the build package or copy them again.
function(_climber_files_of folder out)
  if(IS_DIRECTORY ${folder})
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${folder}/*)
  else()
    set(files ${folder})
  endif()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

function(climber_add_game target)
  cmake_parse_arguments(PARSE_ARGV 1 game "" "TITLE;WIDTH;HEIGHT;LUA" "SOURCES;FILES")
  if(game_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "climber_add_game(${target}): unknown arguments: ${game_UNPARSED_ARGUMENTS}")
  endif()
  if(game_LUA AND game_SOURCES)
    message(FATAL_ERROR "climber_add_game(${target}): a Lua game has no SOURCES of its own")
  elseif(NOT game_SOURCES AND NOT game_LUA)
    message(FATAL_ERROR "climber_add_game(${target}): no SOURCES (or LUA <folder> for a game in Lua)")
  endif()
  if(game_LUA)
    get_filename_component(lua_folder ${game_LUA} ABSOLUTE)
    if(NOT EXISTS ${lua_folder}/main.lua)
      message(FATAL_ERROR "climber_add_game(${target}): LUA names no folder with a main.lua: ${lua_folder}")
    endif()
    list(PREPEND game_FILES ${lua_folder})
  endif()
  if(NOT DEFINED game_TITLE)
    set(game_TITLE ${target})
  endif()
  foreach(side WIDTH HEIGHT)
    if(NOT DEFINED game_${side})
      set(game_${side} 800)
      if(side STREQUAL HEIGHT)
        set(game_${side} 600)
      endif()
    elseif(NOT game_${side} MATCHES "^[1-9][0-9]*$")
      message(FATAL_ERROR "climber_add_game(${target}): ${side} is not a number of pixels: ${game_${side}}")
    endif()
  endforeach()
  set(folders)
  foreach(folder ${game_FILES})
    get_filename_component(folder ${folder} ABSOLUTE)
    if(NOT EXISTS ${folder})
      message(FATAL_ERROR "climber_add_game(${target}): FILES names no folder: ${folder}")
    endif()
    list(APPEND folders ${folder})
  endforeach()

  if(game_LUA)
    get_filename_component(lua_folder_name ${lua_folder} NAME)
    add_executable(${target} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/lua_game_main.cpp)
    target_compile_definitions(${target} PRIVATE CLIMBER_LUA_GAME_FOLDER="${lua_folder_name}")
    target_link_libraries(${target} PRIVATE ClimberEngine::lua ClimberEngine::engine)
  else()
    add_executable(${target} ${game_SOURCES})
    target_link_libraries(${target} PRIVATE ClimberEngine::engine)
  endif()
  if(EMSCRIPTEN)
    _climber_web_page(${target} "${game_TITLE}" ${game_WIDTH} ${game_HEIGHT} "${folders}")
  else()
    if(WIN32)
      set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
    endif()
    _climber_files_beside(${target} "${folders}")
    if(WIN32)
      _climber_zip(${target} "${folders}")
    endif()
  endif()
endfunction()

# Copies each folder beside the program whenever a file in it changes
# (files the program wrote there stay).
function(_climber_files_beside target folders)
  set(stamps)
  foreach(folder ${folders})
    get_filename_component(name ${folder} NAME)
    _climber_files_of(${folder} files)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}_files_${name}.stamp)
    if(IS_DIRECTORY ${folder})
      set(copy copy_directory ${folder} $<TARGET_FILE_DIR:${target}>/${name})
    else()
      set(copy copy ${folder} $<TARGET_FILE_DIR:${target}>/${name})
    endif()
    add_custom_command(OUTPUT ${stamp} COMMAND ${CMAKE_COMMAND} -E ${copy}
                       COMMAND ${CMAKE_COMMAND} -E touch ${stamp} DEPENDS ${files}
                       COMMENT "Copying ${name} beside ${target}" VERBATIM)
    list(APPEND stamps ${stamp})
  endforeach()
  if(stamps)
    add_custom_target(${target}_files ALL DEPENDS ${stamps})
    add_dependencies(${target} ${target}_files)
  endif()
endfunction()

# <target>.zip: the program and its folders, as a player unpacks them.
function(_climber_zip target folders)
  set(zip ${CMAKE_CURRENT_BINARY_DIR}/${target}.zip)
  set(names)
  set(files)
  foreach(folder ${folders})
    get_filename_component(name ${folder} NAME)
    list(APPEND names ${name})
    _climber_files_of(${folder} folder_files)
    list(APPEND files ${folder_files})
  endforeach()
  add_custom_command(OUTPUT ${zip}
                     COMMAND ${CMAKE_COMMAND} -E rm -f ${zip}
                     COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip
                             $<TARGET_FILE_NAME:${target}> ${names}
                     WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
                     DEPENDS ${target} ${files} COMMENT "Packing ${target}.zip" VERBATIM)
  add_custom_target(${target}_zip ALL DEPENDS ${zip})
endfunction()

# The site folder: the program as <target>.js and .wasm, its files as
# <target>.data, and index.html from the page template.
function(_climber_web_page target title width height folders)
  set(site ${CMAKE_CURRENT_BINARY_DIR}/${target}-site)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${site})
  target_link_options(${target} PRIVATE -sENVIRONMENT=web)
  foreach(folder ${folders})
    climber_web_files(${target} ${folder})
  endforeach()
  # The template's words, safe in HTML text and in a JavaScript string.
  string(REPLACE "&" "&amp;" page_title "${title}")
  string(REPLACE "<" "&lt;" page_title "${page_title}")
  string(REPLACE ">" "&gt;" page_title "${page_title}")
  string(REPLACE "\"" "&quot;" page_title "${page_title}")
  set(page_width ${width})
  set(page_height ${height})
  set(page_script ${target}.js)
  set(page_wasm ${target}.wasm)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/game_page.html.in ${site}/index.html @ONLY)
endfunction()
