# The sample robots: readable sources in data/robots/ become NAME.KEL files
# in the game folder at every build, so the factory's Load, the command line
# and kelvors-arena find them by name. The sources are copied beside them for
# players to read, change and rebuild with kelvors-robot.
file(GLOB KELVORS_ROBOT_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/data/robots/*.txt")
set(KELVORS_ROBOT_FILES)
foreach(source IN LISTS KELVORS_ROBOT_SOURCES)
  get_filename_component(base "${source}" NAME_WE)
  get_filename_component(file "${source}" NAME)
  string(TOUPPER "${base}" robot)
  set(kel "${KELVORS_GAME_DIR}/${robot}.KEL")
  add_custom_command(OUTPUT "${kel}" "${KELVORS_GAME_DIR}/${file}"
    COMMAND kelvors-robot build "${source}" "${robot}"
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${source}" "${KELVORS_GAME_DIR}/${file}"
    DEPENDS "${source}" kelvors-robot
    WORKING_DIRECTORY "${KELVORS_GAME_DIR}"
    COMMENT "Sample robot ${robot}.KEL"
    VERBATIM)
  list(APPEND KELVORS_ROBOT_FILES "${kel}")
endforeach()
add_custom_target(kelvors_robots ALL DEPENDS ${KELVORS_ROBOT_FILES})
