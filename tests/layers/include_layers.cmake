# The game's folders form layers, and an include may only point down to a
# lower layer or stay on its own. The language and the battle share a floor
# because the robot's commands are battle actions. Fails naming every include
# that runs up, and every folder given no layer.
# Called with -DSOURCE_DIR=...
cmake_minimum_required(VERSION 3.25)

# Bottom to top; folders on one line share a floor.
set(layers
  "platform"
  "core"
  "textui"
  "language battle"
  "files"
  "match"
  "ui"
  "factory"
  "app"
  "programs")

set(level 0)
set(folders "")
foreach(floor IN LISTS layers)
  string(REPLACE " " ";" names "${floor}")
  foreach(name IN LISTS names)
    set(level_${name} ${level})
    list(APPEND folders ${name})
  endforeach()
  math(EXPR level "${level} + 1")
endforeach()

set(problems "")
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" target "${line}")
      if(NOT target MATCHES "/")
        continue()
      endif()
      string(REGEX REPLACE "/.*" "" to "${target}")
      if(NOT DEFINED level_${to})
        string(APPEND problems "  ${source} includes ${target}: ${to}/ is no layer of the game\n")
      elseif(level_${to} GREATER level_${folder})
        string(APPEND problems "  ${source} includes ${target}: ${folder}/ may not include ${to}/, which lies above it\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(NOT problems STREQUAL "")
  string(REPLACE ";" " < " order "${layers}")
  message(FATAL_ERROR "Includes that run up the layers (${order}):\n${problems}")
endif()
message(STATUS "every include points down the layers")
