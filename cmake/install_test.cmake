# Installs the build tree BUILD_DIR into WORK/prefix, builds the consumer
# project SOURCE against it and runs what it built and the installed tools.
# Run with cmake -P; any failure is a FATAL_ERROR.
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
run(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(file bin/cptdraw bin/cptdos bin/cptcom bin/cptimage share/cptdrv/CPT9000.DRV
        share/cptdrv/examples/05-schematic.cpt share/cptdrv/examples/dos/LOADINFO.COM
        include/cptdrv/host/host.h lib/cmake/cptdrv/cptdrvConfig.cmake)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "the installed tree has no ${file}")
  endif()
endforeach()

run(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build -DCMAKE_PREFIX_PATH=${prefix}
            -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_CXX_COMPILER=${CXX})
run(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build)
run(COMMAND ${WORK}/build/consumer OUTPUT drawn)
expect("the consumer's first display bytes" "${drawn}" "FF F0 00\n")

# The installed cptdos finds the installed driver image, with no build tree in sight.
run(COMMAND ${prefix}/bin/cptdos ${prefix}/share/cptdrv/examples/dos/LOADINFO.COM A55A OUTPUT shown)
if(NOT shown MATCHES "result=0475")
  message(FATAL_ERROR "the installed cptdos printed '${shown}'")
endif()
file(REMOVE_RECURSE ${WORK})
