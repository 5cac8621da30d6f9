# climber_debian_source(<var> <source package> <binary package>): the folder
# of Debian's source of a library (the same version and security patches as
# the -dev package the Linux build links), fetched once into the build folder
# by scripts/debian-source.sh. The builds that compile libraries themselves
# (Windows, web, fuzz) use it, so that every build runs the same code.
function(climber_debian_source out package binary)
  set(fetch_dir ${CMAKE_BINARY_DIR}/_deps/debian-sources)
  if(NOT EXISTS ${fetch_dir}/${package}/.fetched)
    message(STATUS "Fetching Debian's source of ${package} from deb.debian.org (once per build "
                   "folder): this build compiles the library itself, from the same source as "
                   "Debian's package")
  endif()
  execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/debian-source.sh ${fetch_dir} ${package} ${binary}
                  RESULT_VARIABLE fetched)
  if(NOT fetched EQUAL 0)
    message(FATAL_ERROR "Could not fetch Debian's source of ${package} (scripts/debian-source.sh)")
  endif()
  set(${out} ${fetch_dir}/${package} PARENT_SCOPE)
endfunction()
