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

# climber_mend_in_place(<file> <old> <new> <what>): a mend of a fetched
# source that its own build files compile where they are: <old> becomes
# <new> once (the fetched copy is the build folder's own). A source with
# neither stops the configure: a newer version needs looking at again.
function(climber_mend_in_place file old new what)  # (C has semicolons: no lists here)
  file(READ ${file} text)
  string(FIND "${text}" "${new}" mended)
  if(NOT mended EQUAL -1)
    return()
  endif()
  string(FIND "${text}" "${old}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${file} differs from the source mended here (${what}): check whether it "
                        "still needs its mend")
  endif()
  string(REPLACE "${old}" "${new}" text "${text}")
  file(WRITE ${file} "${text}")
endfunction()
