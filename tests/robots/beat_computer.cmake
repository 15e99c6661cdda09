# Each sample robot fights the ready-made robot COMPUTER in 100 one-on-one
# battles from a fixed seed and must win most of them. Run in the game folder
# with the built files, the way docs/tools.md shows it.
# Each must also pass kelvors-robot check without a word, as a source and as
# the built robot file.
# Called with -DARENA=... -DCHECK=... -DGAME_DIR=... -DSOURCE_DIR=...
cmake_minimum_required(VERSION 3.25)

function(arena)
  execute_process(COMMAND "${ARENA}" ${ARGN} WORKING_DIRECTORY "${GAME_DIR}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "kelvors-arena ${ARGN}: exit ${rc}\n${out}${err}")
  endif()
  set(arena_out "${out}" PARENT_SCOPE)
endfunction()

# The example of docs/tools.md, word for word.
arena(--battles 100 --seed 7 --jobs 2 COMPUTER hunter.txt)

file(GLOB sources "${SOURCE_DIR}/*.txt")
foreach(source IN LISTS sources)
  get_filename_component(base "${source}" NAME_WE)
  string(TOUPPER "${base}" robot)
  execute_process(COMMAND "${CHECK}" check ${base}.txt ${robot}.KEL WORKING_DIRECTORY "${GAME_DIR}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "" OR NOT err STREQUAL "")
    message(FATAL_ERROR "kelvors-robot check ${base}.txt ${robot}.KEL: exit ${rc}\n${out}${err}")
  endif()
  if(robot STREQUAL "COMPUTER")
    continue()
  endif()
  arena(--battles 100 --seed 7 --jobs 2 --json COMPUTER ${robot})
  string(JSON wins GET "${arena_out}" robots 1 wins)
  string(JSON theirs GET "${arena_out}" robots 0 wins)
  message(STATUS "${robot} against COMPUTER: ${wins} won, ${theirs} lost")
  if(wins LESS_EQUAL 50)
    message(FATAL_ERROR "${robot} won only ${wins} of 100 battles against COMPUTER")
  endif()
endforeach()
