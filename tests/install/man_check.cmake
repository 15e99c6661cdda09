# Renders every man page with groff's warnings all on; any warning fails.
# Called with -DMAN_DIR=...
cmake_minimum_required(VERSION 3.25)
find_program(GROFF groff REQUIRED)
file(GLOB pages "${MAN_DIR}/*.6")
if(NOT pages)
  message(FATAL_ERROR "no man pages in ${MAN_DIR}")
endif()
foreach(page IN LISTS pages)
  execute_process(COMMAND "${GROFF}" -man -ww -z "${page}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "groff -man -ww -z ${page}: exit ${rc}\n${err}")
  endif()
endforeach()
