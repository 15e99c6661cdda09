# The ladder of docs/sample-robots.md is the ranking of the league the
# document shows, read from the bottom, and the league is what its command
# prints today.
# Called with -DARENA=... -DGAME_DIR=... -DREADME=<the document>
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${ARENA}" --league --battles 100 --seed 7
    COMPUTER SNIPER TRAPPER CASTOR POLLUX HUNTER DODGER RAMMER
  WORKING_DIRECTORY "${GAME_DIR}" RESULT_VARIABLE rc OUTPUT_VARIABLE league ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the league failed (${rc}):\n${err}")
endif()
file(READ "${README}" readme)
string(FIND "${readme}" "<!-- league begin -->\n```\n" begin)
string(FIND "${readme}" "```\n<!-- league end -->" end)
if(begin EQUAL -1 OR end EQUAL -1)
  message(FATAL_ERROR "${README} has no league markers")
endif()
math(EXPR begin "${begin} + 26")
math(EXPR length "${end} - ${begin}")
string(SUBSTRING "${readme}" ${begin} ${length} shown)
if(NOT shown STREQUAL league)
  message(FATAL_ERROR "${README}: the league is out of date; the command prints:\n${league}")
endif()

# Ranked names, best first; the ladder's names, weakest first.
string(REGEX MATCHALL "\n +[0-9]+  [A-Z]+" ranks "${league}")
set(ranked)
foreach(rank IN LISTS ranks)
  string(REGEX REPLACE "\n +[0-9]+  " "" name "${rank}")
  list(PREPEND ranked "${name}")
endforeach()
string(FIND "${readme}" "| robot | idea |" table)
string(SUBSTRING "${readme}" ${table} -1 rest)
string(FIND "${rest}" "\n\n" table_end)
string(SUBSTRING "${rest}" 0 ${table_end} rows)
string(REGEX MATCHALL "\n\\| [A-Z]+ \\|" cells "${rows}")
set(ladder)
foreach(cell IN LISTS cells)
  string(REGEX REPLACE "[\n| ]" "" name "${cell}")
  list(APPEND ladder "${name}")
endforeach()
if(NOT ladder STREQUAL ranked)
  message(FATAL_ERROR "${README}: the ladder (${ladder}) is not the league's ranking from the bottom (${ranked})")
endif()
