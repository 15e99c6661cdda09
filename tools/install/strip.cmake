# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) on the files staged for the
# package: strips the programs as Debian's own packages are stripped
# (dh_strip), without the symbols, the compiler's .comment notes and the
# .note section that nothing at run time reads.
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
set(stripped 0)
foreach(file IN LISTS programs)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND "${CPACK_STRIP_COMMAND}" --remove-section=.comment --remove-section=.note
        --strip-unneeded "${file}" RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "strip ${file}: ${err}")
    endif()
    math(EXPR stripped "${stripped} + 1")
  endif()
endforeach()
if(stripped EQUAL 0)
  message(FATAL_ERROR "no program to strip under ${CPACK_TEMPORARY_DIRECTORY}")
endif()
