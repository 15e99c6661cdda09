# kelvors-robot: robot files from plain text and back, installed beside the
# game.
add_executable(kelvors-robot tools/robot/main.cpp)
target_link_libraries(kelvors-robot PRIVATE kelvors_game kelvors_platform)
set_target_properties(kelvors-robot PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KELVORS_GAME_DIR}")

# Build a robot from a source, show it again, and check that the file the
# game would refuse is refused.
set(KELVORS_ROBOT_TOOL_OUT "${CMAKE_BINARY_DIR}/test-out/robot-tool")
file(MAKE_DIRECTORY "${KELVORS_ROBOT_TOOL_OUT}")
add_test(NAME robot_tool_round_trip
  COMMAND "${CMAKE_COMMAND}"
    -DTOOL=$<TARGET_FILE:kelvors-robot>
    -DSOURCE_DIR=${CMAKE_SOURCE_DIR}/tests/tools
    -DWORK_DIR=${KELVORS_ROBOT_TOOL_OUT}
    -P "${CMAKE_SOURCE_DIR}/tests/tools/robot_tool_check.cmake")
