# DOS programs in C, built with the 16-bit C compiler's DOS target (bcc -Md,
# tiny model, a .COM file): NAME.c becomes NAME.COM in build/dos, and a folder
# NAME/ of .c and as86 .s files becomes one NAME.COM. Appends to
# CPT_DOS_BINARIES and, for examples/dos/, CPT_DOS_EXAMPLE_BINARIES.
find_program(BCC_EXECUTABLE bcc)
if(NOT BCC_EXECUTABLE)
  message(FATAL_ERROR "bcc was not found: install the Debian package bcc")
endif()

function(cpt_bcc_program out_var binary)
  cmake_parse_arguments(ARG "" "" "SOURCES;HEADERS" ${ARGN})
  set(out ${PROJECT_BINARY_DIR}/dos/${binary}.COM)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/dos
    COMMAND ${BCC_EXECUTABLE} -ansi -Md -O -o ${out} ${ARG_SOURCES}
    DEPENDS ${ARG_SOURCES} ${ARG_HEADERS}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/dos
    COMMENT "Compiling ${binary}.COM")
  set(${out_var} ${out} PARENT_SCOPE)
endfunction()

foreach(folder examples/dos tests/dos)
  file(GLOB singles CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.c)
  file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*)
  set(programs)
  foreach(c ${singles})
    get_filename_component(stem ${c} NAME_WLE)
    string(TOUPPER ${stem} binary)
    cpt_bcc_program(out ${binary} SOURCES ${c})
    list(APPEND programs ${out})
  endforeach()
  foreach(dir ${entries})
    if(NOT IS_DIRECTORY ${dir})
      continue()
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.c ${dir}/*.s)
    file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
    if(NOT sources)
      continue()
    endif()
    get_filename_component(stem ${dir} NAME)
    string(TOUPPER ${stem} binary)
    cpt_bcc_program(out ${binary} SOURCES ${sources} HEADERS ${headers})
    list(APPEND programs ${out})
  endforeach()
  list(APPEND CPT_DOS_BINARIES ${programs})
  if(folder STREQUAL "examples/dos")
    list(APPEND CPT_DOS_EXAMPLE_BINARIES ${programs})
  endif()
endforeach()
