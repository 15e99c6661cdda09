# Installs the build into a scratch prefix, runs the installed game headless
# from another folder up to its title screen (the same screen the game in
# the build folder shows), starts it as the desktop menu does, shows each
# (compressed) man page, and uninstalls it again as the README says.
# Called with -DBUILD_DIR=... -DGAME_DIR=... -DWORK_DIR=...
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")
set(elsewhere "${WORK_DIR}/elsewhere")
file(MAKE_DIRECTORY "${elsewhere}")

# A manifest of a real installation in this build folder is kept.
set(manifest "${BUILD_DIR}/install_manifest.txt")
if(EXISTS "${manifest}")
  file(RENAME "${manifest}" "${WORK_DIR}/kept_manifest.txt")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(READ "${manifest}" installed)
file(REMOVE "${manifest}")
if(EXISTS "${WORK_DIR}/kept_manifest.txt")
  file(RENAME "${WORK_DIR}/kept_manifest.txt" "${manifest}")
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}\n${err}")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/installed_files.cmake")
foreach(program IN LISTS KELVORS_INSTALLED_PROGRAMS)
  list(APPEND KELVORS_INSTALLED_FILES "bin/${program}")
endforeach()
foreach(file IN LISTS KELVORS_INSTALLED_FILES)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# The menu entry starts the installed program in the player's folder,
# through the installed starter script (run below).
set(starter "${prefix}/libexec/kelvors/kelvors-desktop")
file(READ "${prefix}/share/applications/kelvors.desktop" entry)
if(NOT entry MATCHES "\nExec=\"${starter}\"\n")
  message(FATAL_ERROR "the menu entry does not start ${starter}:\n${entry}")
endif()

function(run_game where name)
  file(WRITE "${WORK_DIR}/${name}.keys" "wait 500\nsnap ${name}\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=XDG_DATA_HOME KELVORS_HOST=headless KELVORS_SEED=7
      "KELVORS_KEYS=${WORK_DIR}/${name}.keys" "KELVORS_DUMP=${WORK_DIR}/shots" ${ARGN}
    WORKING_DIRECTORY "${where}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # 3: the key script ran out with the game waiting on the title screen.
  if(NOT rc EQUAL 3 OR NOT EXISTS "${WORK_DIR}/shots/${name}.png")
    message(FATAL_ERROR "${ARGN} in ${where}: exit ${rc}, expected 3 and ${name}.png\n${out}\n${err}")
  endif()
endfunction()

# The installed game, from a folder without kelvors.img, finds its own.
run_game("${elsewhere}" installed "${prefix}/bin/kelvors")
run_game("${GAME_DIR}" built "${GAME_DIR}/kelvors")
file(SHA256 "${WORK_DIR}/shots/installed.png" installed_title)
file(SHA256 "${WORK_DIR}/shots/built.png" built_title)
if(NOT installed_title STREQUAL built_title)
  message(FATAL_ERROR "the installed game's title screen differs from the built game's")
endif()

# Started as the desktop menu starts it: the player's folder is made and
# offered the sample robots; a robot of the player's own is never replaced.
set(home "${WORK_DIR}/home")
set(own "${home}/.local/share/kelvors")
file(MAKE_DIRECTORY "${home}")
run_game("${elsewhere}" desktop "HOME=${home}" "${starter}")
if(NOT IS_DIRECTORY "${own}")
  message(FATAL_ERROR "the desktop start made no folder ${own}")
endif()
file(GLOB samples RELATIVE "${prefix}/share/kelvors/robots" "${prefix}/share/kelvors/robots/*.KEL")
foreach(sample IN LISTS samples)
  if(NOT EXISTS "${own}/${sample}")
    message(FATAL_ERROR "the sample robot ${sample} was not offered in ${own}")
  endif()
endforeach()
if(samples)
  list(GET samples 0 first)
  string(TOLOWER "${first}" mine)
  file(REMOVE "${own}/${first}")
  file(WRITE "${own}/${mine}" "the player's own\n")
  run_game("${elsewhere}" desktop2 "HOME=${home}" "${starter}")
  file(READ "${own}/${mine}" kept)
  if(NOT kept STREQUAL "the player's own\n" OR (NOT mine STREQUAL first AND EXISTS "${own}/${first}"))
    message(FATAL_ERROR "the player's ${mine} was replaced or doubled by the sample ${first}")
  endif()
endif()

foreach(page kelvors kelvors-robot kelvors-arena kelvors-replay)
  execute_process(COMMAND man -l "${prefix}/share/man/man6/${page}.6.gz"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "SYNOPSIS" OR NOT out MATCHES "EXIT STATUS")
    message(FATAL_ERROR "man -l ${page}.6: exit ${rc}\n${out}\n${err}")
  endif()
endforeach()

# Uninstalling by the manifest leaves no file behind.
string(REPLACE "\n" ";" installed "${installed}")
foreach(file IN LISTS installed)
  if(file)
    file(REMOVE "${file}")
  endif()
endforeach()
file(GLOB_RECURSE left LIST_DIRECTORIES false "${prefix}/*")
if(left)
  message(FATAL_ERROR "left after uninstalling: ${left}")
endif()
