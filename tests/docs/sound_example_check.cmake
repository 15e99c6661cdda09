# The recording shown in docs/sound.md: its key script and its command, as
# the page gives them, run in a scratch folder that holds what game/ does,
# make the 4.0 s file the page tells of, silent just before the first
# rocket it pictures and sounding when it is fired.
# Called with -DSOURCE_DIR=... -DGAME_DIR=... -DWORK_DIR=...
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(GLOB robots "${GAME_DIR}/*.KEL")
file(COPY ${robots} "${GAME_DIR}/kelvors.img" DESTINATION "${WORK_DIR}")
file(CREATE_LINK "${GAME_DIR}/kelvors" "${WORK_DIR}/kelvors" SYMBOLIC)

file(STRINGS "${SOURCE_DIR}/docs/sound.md" doc)
set(commands "")
foreach(line IN LISTS doc)
  if(line MATCHES "^    (printf .* > battle\\.keys)$")
    string(APPEND commands "${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^    (KELVORS_HOST=headless .*KELVORS_SOUND_WAV=battle\\.wav .*)$")
    string(APPEND commands "${CMAKE_MATCH_1}\n")
  endif()
endforeach()
if(NOT commands MATCHES "battle\\.keys\n.*battle\\.wav")
  message(FATAL_ERROR "docs/sound.md shows no key script and recording command")
endif()
execute_process(COMMAND sh -c "${commands}" WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE rc OUTPUT_QUIET
                ERROR_VARIABLE err)
# A key script's end ends the game with exit code 3.
if(NOT rc EQUAL 3)
  message(FATAL_ERROR "the recording of docs/sound.md: exit ${rc}\n${commands}\n${err}")
endif()

file(SIZE "${WORK_DIR}/battle.wav" size)
math(EXPR seconds_x1000 "(${size} - 44) / 96")
if(NOT seconds_x1000 EQUAL 4002)
  message(FATAL_ERROR "battle.wav is ${seconds_x1000} ms long, not the 4.0 s docs/sound.md tells of")
endif()
# One millisecond of 16-bit samples at 48 kHz is 96 bytes, after the 44 of the header.
function(millisecond_at ms out)
  math(EXPR offset "44 + 96 * ${ms}")
  file(READ "${WORK_DIR}/battle.wav" hex OFFSET ${offset} LIMIT 96 HEX)
  set(${out} "${hex}" PARENT_SCOPE)
endfunction()
millisecond_at(1090 before)
millisecond_at(1110 during)
if(NOT before MATCHES "^(0000)+$")
  message(FATAL_ERROR "battle.wav sounds at 1.09 s, before the rocket docs/sound.md pictures")
endif()
if(during MATCHES "^(0000)+$")
  message(FATAL_ERROR "battle.wav is silent at 1.11 s, where docs/sound.md pictures a rocket")
endif()
