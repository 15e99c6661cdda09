# The Debian package unpacked (dpkg-deb -x) into a scratch folder: its
# files are where the install step puts them (the programs in /usr/games),
# its dependencies were computed, its copyright carries the fonts' terms and
# its changelog names this version, and the unpacked game starts headless
# to its title screen from another folder while kelvors-robot and
# kelvors-arena work; a sample robot is found by its name alone.
# Called with -DBUILD_DIR=... -DWORK_DIR=... -DVERSION=... -DROBOT_SOURCE=...
cmake_minimum_required(VERSION 3.25)

file(GLOB debs "${BUILD_DIR}/kelvors_${VERSION}_*.deb")
if(NOT debs)
  message(FATAL_ERROR "no kelvors_${VERSION}_*.deb in ${BUILD_DIR}: make it with tools/deb.sh")
endif()
list(GET debs 0 deb)
file(REMOVE_RECURSE "${WORK_DIR}")
set(root "${WORK_DIR}/root")
set(elsewhere "${WORK_DIR}/elsewhere")
file(MAKE_DIRECTORY "${root}" "${elsewhere}")

execute_process(COMMAND dpkg-deb -x "${deb}" "${root}" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x ${deb}: ${err}")
endif()
execute_process(COMMAND dpkg-deb -f "${deb}" Package Depends Section OUTPUT_VARIABLE fields RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT fields MATCHES "Package: kelvors" OR NOT fields MATCHES "Depends: [^\n]*libc6"
   OR NOT fields MATCHES "libsdl2" OR NOT fields MATCHES "Section: games")
  message(FATAL_ERROR "the package's control fields are not as made:\n${fields}")
endif()

set(usr "${root}/usr")
set(games "${usr}/games")
include("${CMAKE_CURRENT_LIST_DIR}/installed_files.cmake")
foreach(program IN LISTS KELVORS_INSTALLED_PROGRAMS)
  list(APPEND KELVORS_INSTALLED_FILES "games/${program}")
endforeach()
foreach(file IN LISTS KELVORS_INSTALLED_FILES)
  if(NOT EXISTS "${usr}/${file}")
    message(FATAL_ERROR "not in the package: /usr/${file}")
  endif()
endforeach()
file(READ "${usr}/share/applications/kelvors.desktop" entry)
file(READ "${usr}/libexec/kelvors/kelvors-desktop" starter)
if(NOT entry MATCHES "\nExec=\"/usr/libexec/kelvors/kelvors-desktop\"\n"
   OR NOT starter MATCHES "\nKELVORS_DESKTOP=1\nexport KELVORS_DESKTOP\nexec '/usr/games/kelvors' \"\\$@\"\n")
  message(FATAL_ERROR "the menu entry does not start /usr/games/kelvors in the player's folder:\n${entry}\n${starter}")
endif()

# The Hershey fonts' terms travel with the programs that carry their data,
# and the history's latest entry is this version.
file(READ "${usr}/share/doc/kelvors/copyright" copyright)
foreach(term "License: Expat" "License: hershey-license"
    "The Hershey Fonts were originally created by Dr." "All console fonts are public domain by nature.")
  string(FIND "${copyright}" "${term}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package's copyright lacks \"${term}\"")
  endif()
endforeach()
execute_process(COMMAND gzip -dc "${usr}/share/doc/kelvors/changelog.gz" OUTPUT_VARIABLE changelog RESULT_VARIABLE rc)
string(REGEX MATCH "^kelvors \\(([^)]*)\\)" top "${changelog}")
if(NOT rc EQUAL 0 OR NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "the changelog's latest entry is not version ${VERSION}: ${top}")
endif()

# The game, from a folder without kelvors.img, finds the package's own.
file(WRITE "${WORK_DIR}/title.keys" "wait 500\nsnap title\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env KELVORS_HOST=headless KELVORS_SEED=7
    "KELVORS_KEYS=${WORK_DIR}/title.keys" "KELVORS_DUMP=${WORK_DIR}" "${games}/kelvors"
  WORKING_DIRECTORY "${elsewhere}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
# 3: the key script ran out with the game waiting on the title screen.
if(NOT rc EQUAL 3 OR NOT EXISTS "${WORK_DIR}/title.png")
  message(FATAL_ERROR "the unpacked game: exit ${rc}, expected 3 and title.png\n${out}\n${err}")
endif()

# The sample robots are found by name from a folder that has none: loaded
# by the game's command line, shown by the robot tool.
set(empty "${WORK_DIR}/empty")
file(MAKE_DIRECTORY "${empty}")
# The title, a key, F for the factory, whose roster shows the robot loaded.
file(WRITE "${WORK_DIR}/loaded.keys" "wait 500\nEnter\nwait 500\nF\nwait 500\nsnap loaded\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env KELVORS_HOST=headless KELVORS_SEED=7
    "KELVORS_KEYS=${WORK_DIR}/loaded.keys" "KELVORS_DUMP=${WORK_DIR}" "${games}/kelvors" /L HUNTER
  WORKING_DIRECTORY "${empty}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(roster "")
if(EXISTS "${WORK_DIR}/loaded.txt")
  file(READ "${WORK_DIR}/loaded.txt" roster)
endif()
if(NOT rc EQUAL 3 OR NOT out STREQUAL "Loading HUNTER.\nDone.\n\n" OR NOT roster MATCHES "Kelvor #2:HUNTER ")
  message(FATAL_ERROR "kelvors /L HUNTER from an empty folder: exit ${rc}, expected 3\n${out}\n${err}\n${roster}")
endif()
execute_process(COMMAND "${games}/kelvors-robot" show HUNTER
  WORKING_DIRECTORY "${empty}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\nprogram:\n")
  message(FATAL_ERROR "kelvors-robot show HUNTER from an empty folder: exit ${rc}\n${out}\n${err}")
endif()
file(GLOB left "${empty}/*")
if(left)
  message(FATAL_ERROR "finding the sample robots wrote into the current folder: ${left}")
endif()

# A robot made and checked with the package's robot tool fights the
# package's sample robot, named only, in its arena.
execute_process(COMMAND "${games}/kelvors-robot" build "${ROBOT_SOURCE}" MINE
  WORKING_DIRECTORY "${elsewhere}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS "${elsewhere}/MINE.KEL")
  message(FATAL_ERROR "kelvors-robot build: exit ${rc}\n${out}\n${err}")
endif()
execute_process(COMMAND "${games}/kelvors-robot" check MINE.KEL
  WORKING_DIRECTORY "${elsewhere}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "kelvors-robot check: exit ${rc}\n${out}\n${err}")
endif()
execute_process(COMMAND "${games}/kelvors-arena" MINE SNIPER
  WORKING_DIRECTORY "${elsewhere}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "MINE" OR NOT out MATCHES "SNIPER")
  message(FATAL_ERROR "kelvors-arena MINE SNIPER: exit ${rc}\n${out}\n${err}")
endif()
