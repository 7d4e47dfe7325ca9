# `cmake --install`: the tools in bin/, the driver image and the examples in
# share/cptdrv/ (where an installed cptdos finds the image), man pages and
# bash completion, and the library with its headers in include/cptdrv/, a
# CMake package config and a pkg-config file, so that another project can
# find_package(cptdrv) and link cptdrv::cptdrv, or ask pkg-config for cptdrv.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(CPT_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/cptdrv)
set(CPT_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/cptdrv)
set(CPT_TOOL_NAMES cptdraw cptdos cptcom cptimage cptdiff cptview)

if(CPT_TOOLS)
  install(TARGETS ${CPT_TOOL_NAMES} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CPT_DRIVER_IMAGE_FILE} DESTINATION ${CPT_INSTALL_DATADIR})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CPT_INSTALL_DATADIR}/examples)
  install(FILES ${CPT_DOS_EXAMPLE_BINARIES} DESTINATION ${CPT_INSTALL_DATADIR}/examples/dos)
  # Bash completion, where bash-completion looks for it: one file a command.
  foreach(tool ${CPT_TOOL_NAMES})
    install(FILES ${PROJECT_SOURCE_DIR}/tools/completion/cptdrv.bash
            DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${tool})
  endforeach()
endif()

# The headers keep their folders under include/cptdrv/, beside the umbrella
# header: #include <cptdrv/cptdrv.hpp>, <cptdrv/host/host.h>.
target_include_directories(cptdrv PUBLIC $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
if(CPT_SANITIZE)
  # A sanitized library needs its runtime in whatever links it.
  target_link_options(cptdrv INTERFACE $<INSTALL_INTERFACE:-fsanitize=address,undefined>)
endif()
install(TARGETS cptdrv EXPORT cptdrvTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
# The CPU's own headers speak to libx86emu and stay inside the library.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/cptdrv
        FILES_MATCHING PATTERN "*.h" PATTERN "direct_execution.h" EXCLUDE PATTERN "memory_access.h" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/include/cptdrv/cptdrv.hpp ${PROJECT_BINARY_DIR}/generated/cptdrv/version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/cptdrv)
install(EXPORT cptdrvTargets NAMESPACE cptdrv:: DESTINATION ${CPT_INSTALL_CMAKEDIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/cptdrvConfig.cmake.in
  ${PROJECT_BINARY_DIR}/cptdrvConfig.cmake INSTALL_DESTINATION ${CPT_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/cptdrvConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/cptdrvConfig.cmake ${PROJECT_BINARY_DIR}/cptdrvConfigVersion.cmake
        DESTINATION ${CPT_INSTALL_CMAKEDIR})
# Found from wherever the tree is installed: the prefix is reckoned from the file's own folder.
file(RELATIVE_PATH CPT_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
# A sanitized library needs its runtime in whatever links it, through pkg-config too.
set(CPT_PC_SANITIZE "")
if(CPT_SANITIZE)
  set(CPT_PC_SANITIZE "-fsanitize=address,undefined")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/cptdrv.pc.in ${PROJECT_BINARY_DIR}/cptdrv.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/cptdrv.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The same library through add_subdirectory or FetchContent.
add_library(cptdrv::cptdrv ALIAS cptdrv)

if(CPT_TESTS)
  # Another project built against the installed tree (find_package and
  # pkg-config), and against the source tree (add_subdirectory, FetchContent).
  foreach(way find_package pkg_config add_subdirectory fetch_content)
    add_test(NAME install.consumer_${way}
      COMMAND ${CMAKE_COMMAND} -DWAY=${way} -DBUILD_DIR=${PROJECT_BINARY_DIR}
              -DWORK=${PROJECT_BINARY_DIR}/consumer-${way} -DPROJECT_SOURCE=${PROJECT_SOURCE_DIR}
              -DSOURCE=${PROJECT_SOURCE_DIR}/cmake/consumer -DBUILD_TYPE=${CMAKE_BUILD_TYPE}
              -DCXX=${CMAKE_CXX_COMPILER} -P ${PROJECT_SOURCE_DIR}/cmake/install_test.cmake)
    set_tests_properties(install.consumer_${way} PROPERTIES LABELS install)
  endforeach()
endif()
