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

# Every sample robot must check clean and beat the ready-made robot in most
# of 100 battles, fought from the game folder as docs/tools.md shows.
add_test(NAME sample_robots_beat_computer
  COMMAND "${CMAKE_COMMAND}" -DARENA=$<TARGET_FILE:kelvors-arena> -DCHECK=$<TARGET_FILE:kelvors-robot>
    -DGAME_DIR=${KELVORS_GAME_DIR} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}/data/robots
    -P "${CMAKE_SOURCE_DIR}/tests/robots/beat_computer.cmake")

# The robots' own test program reads the built files.
function(kelvors_robots_before_their_tests)
  if(TARGET test_robots)
    add_dependencies(test_robots kelvors_robots)
  endif()
endfunction()
cmake_language(DEFER CALL kelvors_robots_before_their_tests)

# The round-robin table of docs/sample-robots.md must be what its command prints.
add_test(NAME round_robin_table_in_readme
  COMMAND "${CMAKE_COMMAND}" -DARENA=$<TARGET_FILE:kelvors-arena> -DGAME_DIR=${KELVORS_GAME_DIR}
    -DSCRIPT=${CMAKE_SOURCE_DIR}/tools/round-robin.cmake -DREADME=${CMAKE_SOURCE_DIR}/docs/sample-robots.md
    -P "${CMAKE_SOURCE_DIR}/tests/robots/round_robin_readme.cmake")
set_tests_properties(round_robin_table_in_readme PROPERTIES TIMEOUT 1200)

# The manual's programs fight in the arena in-process, against the built
# ready-made robot, and go through kelvors-robot check.
function(kelvors_manual_test_links_the_arena)
  if(TARGET test_docs)
    target_link_libraries(test_docs PRIVATE kelvors_arena)
    add_dependencies(test_docs kelvors_robots kelvors-robot)
  endif()
endfunction()
cmake_language(DEFER CALL kelvors_manual_test_links_the_arena)
