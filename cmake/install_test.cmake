# Builds the consumer project SOURCE in one WAY and runs it: against the build
# tree BUILD_DIR installed into WORK/prefix (find_package, pkg_config, where
# the installed tools are run too), or against PROJECT_SOURCE itself
# (add_subdirectory, fetch_content). Run with cmake -P; any failure is a FATAL_ERROR.
function(run)
  cmake_parse_arguments(RUN "" "OUTPUT" "COMMAND" ${ARGN})
  execute_process(COMMAND ${RUN_COMMAND} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${RUN_COMMAND}\nexit ${status}\n${out}\n${err}")
  endif()
  if(RUN_OUTPUT)
    set(${RUN_OUTPUT} "${out}" PARENT_SCOPE)
  endif()
endfunction()

function(expect what got want)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "${what}: got '${got}', want '${want}'")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
set(consumer ${WORK}/build/consumer)
if(WAY STREQUAL "find_package" OR WAY STREQUAL "pkg_config")
  run(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
  foreach(file bin/cptdraw bin/cptdos bin/cptcom bin/cptimage share/cptdrv/CPT9000.DRV
          share/cptdrv/examples/05-schematic.cpt share/cptdrv/examples/dos/LOADINFO.COM
          include/cptdrv/cptdrv.hpp include/cptdrv/version.h include/cptdrv/host/host.h
          lib/cmake/cptdrv/cptdrvConfig.cmake share/man/man1/cptdraw.1
          share/bash-completion/completions/cptdos)
    if(NOT EXISTS ${prefix}/${file})
      message(FATAL_ERROR "the installed tree has no ${file}")
    endif()
  endforeach()
endif()

if(WAY STREQUAL "pkg_config")
  file(GLOB_RECURSE pc_file ${prefix}/*/cptdrv.pc)
  get_filename_component(pc_dir "${pc_file}" DIRECTORY)
  set(ENV{PKG_CONFIG_PATH} ${pc_dir})
  run(COMMAND pkg-config --cflags --libs cptdrv OUTPUT flags)
  string(STRIP "${flags}" flags)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  file(MAKE_DIRECTORY ${WORK}/build)
  run(COMMAND ${CXX} -o ${consumer} ${SOURCE}/main.cpp ${flags})
else()
  set(args -DCPTDRV_WAY=${WAY} -DCPTDRV_SOURCE=${PROJECT_SOURCE} -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
           -DCMAKE_CXX_COMPILER=${CXX})
  if(WAY STREQUAL "find_package")
    list(APPEND args -DCMAKE_PREFIX_PATH=${prefix})
  endif()
  run(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build ${args})
  run(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build -j 4)
endif()

run(COMMAND ${consumer} ${WORK}/drawn.png OUTPUT drawn)
expect("what the consumer printed" "${drawn}" "0.1.0 1 FF F0\nFF 52\n")
if(NOT EXISTS ${WORK}/drawn.png)
  message(FATAL_ERROR "the consumer wrote no PNG")
endif()

if(WAY STREQUAL "find_package")
  # The installed cptdos finds the installed driver image, with no build tree in sight.
  run(COMMAND ${prefix}/bin/cptdos ${prefix}/share/cptdrv/examples/dos/LOADINFO.COM A55A OUTPUT shown)
  if(NOT shown MATCHES "result=0475")
    message(FATAL_ERROR "the installed cptdos printed '${shown}'")
  endif()
endif()
file(REMOVE_RECURSE ${WORK})
