# The round-robin table of docs/sample-robots.md is exactly what its command prints today.
# Called with -DARENA=... -DGAME_DIR=... -DSCRIPT=... -DREADME=<the document that shows the table>
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${CMAKE_COMMAND}" -DARENA=${ARENA} -P "${SCRIPT}" WORKING_DIRECTORY "${GAME_DIR}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE table ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the round-robin script failed (${rc}):\n${err}")
endif()
file(READ "${README}" readme)
string(FIND "${readme}" "<!-- round-robin begin -->\n" begin)
string(FIND "${readme}" "<!-- round-robin end -->" end)
if(begin EQUAL -1 OR end EQUAL -1)
  message(FATAL_ERROR "${README} has no round-robin markers")
endif()
math(EXPR begin "${begin} + 27")
math(EXPR length "${end} - ${begin}")
string(SUBSTRING "${readme}" ${begin} ${length} shown)
if(NOT shown STREQUAL table)
  message(FATAL_ERROR "${README}: the round-robin table is out of date; the command prints:\n${table}")
endif()
