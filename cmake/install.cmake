# `cmake --install`: the tools in bin/, the driver image and the examples in
# share/cptdrv/ (where an installed cptdos finds the image), the library with
# its headers and a package config, so that another project can
# find_package(cptdrv) and link cptdrv::cptdrv.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(CPT_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/cptdrv)
set(CPT_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/cptdrv)

install(TARGETS cptdraw cptdos cptcom cptimage cptdiff cptview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CPT_DRIVER_IMAGE_FILE} DESTINATION ${CPT_INSTALL_DATADIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION ${CPT_INSTALL_DATADIR}/examples)
install(FILES ${CPT_DOS_EXAMPLE_BINARIES} DESTINATION ${CPT_INSTALL_DATADIR}/examples/dos)
# Bash completion, where bash-completion looks for it: one file a command.
foreach(tool cptdraw cptdos cptcom cptimage cptdiff cptview)
  install(FILES ${CMAKE_SOURCE_DIR}/tools/completion/cptdrv.bash
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${tool})
endforeach()

# The library's headers keep their folders: #include "host/host.h".
target_include_directories(cptdrv PUBLIC $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/cptdrv>)
if(CPT_SANITIZE)
  # A sanitized library needs its runtime in whatever links it.
  target_link_options(cptdrv INTERFACE $<INSTALL_INTERFACE:-fsanitize=address,undefined>)
endif()
install(TARGETS cptdrv EXPORT cptdrvTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/src/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/cptdrv
        FILES_MATCHING PATTERN "*.h" PATTERN "cpu" EXCLUDE PATTERN "dos" EXCLUDE PATTERN "script" EXCLUDE)
install(EXPORT cptdrvTargets NAMESPACE cptdrv:: DESTINATION ${CPT_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/cptdrvConfig.cmake.in
  ${CMAKE_BINARY_DIR}/cptdrvConfig.cmake INSTALL_DESTINATION ${CPT_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/cptdrvConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/cptdrvConfig.cmake ${CMAKE_BINARY_DIR}/cptdrvConfigVersion.cmake
        DESTINATION ${CPT_INSTALL_CMAKEDIR})

add_test(NAME install.FindPackageBuildsAConsumer
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DWORK=${CMAKE_BINARY_DIR}/install-test
          -DSOURCE=${CMAKE_SOURCE_DIR}/cmake/consumer -DBUILD_TYPE=${CMAKE_BUILD_TYPE}
          -DCXX=${CMAKE_CXX_COMPILER} -P ${CMAKE_SOURCE_DIR}/cmake/install_test.cmake)
set_tests_properties(install.FindPackageBuildsAConsumer PROPERTIES LABELS install)
