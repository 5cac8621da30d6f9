# The engine as a package for other games: its public headers under
# include/climber/, its static libraries, and a CMake package, so that a
# project does
#   find_package(ClimberEngine CONFIG REQUIRED)
#   target_link_libraries(game PRIVATE ClimberEngine::engine)
# (and ClimberEngine::testing for its tests: the virtual host and scripted
# runs). All of it is the install component "engine" (the Debian package
# climber-engine-dev).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ENGINE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ClimberEngine)

# ClimberEngine::engine: the whole engine over the SDL host.
add_library(climber_engine INTERFACE)
target_link_libraries(climber_engine INTERFACE climber_app)
set_target_properties(climber_engine PROPERTIES EXPORT_NAME engine)
set_target_properties(climber_testing PROPERTIES EXPORT_NAME testing)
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

install(TARGETS climber_engine climber_testing climber_app climber_image_files climber_font_files
                climber_sound_files climber_vorbis climber_audio climber_draw climber_display
                climber_host_virtual climber_host climber_io climber_base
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
  display/app_values.h display/clock.h display/events.h display/gamepads.h display/graphics.h
  display/hooks.h
  display/polled_input.h display/system.h display/timer.h
  draw/draw_layer.h draw/flat2d.h draw/font.h draw/image.h draw/pixmap.h draw/pixmap_loader.h
  draw/transform.h image_files/image_file_loader.h image_files/image_limits.h
  font_files/font_file_loader.h
  audio/channel.h audio/sound.h audio/sound_output.h sound_files/sound_file_loader.h
  host/host.h host/virtual/virtual_host.h
  testing/scripted_run.h)
foreach(header ${ENGINE_PUBLIC_HEADERS})
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${CMAKE_SOURCE_DIR}/${header}
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/climber/${folder} COMPONENT engine)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/app/engine.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/climber
        COMPONENT engine)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/ClimberEngineConfig.cmake.in
  ${CMAKE_BINARY_DIR}/ClimberEngineConfig.cmake INSTALL_DESTINATION ${ENGINE_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/ClimberEngineConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/ClimberEngineConfig.cmake
              ${CMAKE_BINARY_DIR}/ClimberEngineConfigVersion.cmake
        DESTINATION ${ENGINE_CMAKE_DIR} COMPONENT engine)
