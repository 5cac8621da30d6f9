# The files a program reads in the web build: a folder packaged beside the
# page (<program>.data, fetched as the page starts) and put into the page's
# in-memory file system under the program's folder, so that the program
# reads "data/ball.png" there as beside a desktop program. The page may
# write files there too; they last until the page is closed or reloaded.
#   climber_web_files(<target> <folder> [<name in the program's folder>])
function(climber_web_files target folder)
  get_filename_component(name ${folder} NAME)
  if(ARGC GREATER 2)
    set(name ${ARGV2})
  endif()
  target_link_options(${target} PRIVATE "SHELL:--preload-file ${folder}@/${name}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${folder})
endfunction()
