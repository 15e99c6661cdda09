# kelvors-replay: recorded battles fought again under the player's control,
# in the window or headless, and the state at any turn as JSON. The timeline
# behind it is a library shared with its tests and the benchmark.
add_library(kelvors_replay STATIC tools/replay/ReplayRun.cpp tools/replay/Viewer.cpp)
target_link_libraries(kelvors_replay PUBLIC kelvors_arena kelvors_game kelvors_platform)

add_executable(kelvors-replay tools/replay/main.cpp)
target_link_libraries(kelvors-replay PRIVATE kelvors_replay kelvors_sdl)
set_target_properties(kelvors-replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KELVORS_GAME_DIR}")

add_executable(test_replay_tool tools/replay/tests/ReplayTest.cpp)
target_link_libraries(test_replay_tool PRIVATE kelvors_replay kelvors_robotgen GTest::gtest GTest::gtest_main)
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/test-out/replay")
gtest_discover_tests(test_replay_tool WORKING_DIRECTORY "${CMAKE_BINARY_DIR}/test-out/replay" DISCOVERY_TIMEOUT 60)

# The game's own tests replay a battle the game recorded.
function(kelvors_replay_before_game_tests)
  if(TARGET test_game)
    add_dependencies(test_game kelvors-replay)
  endif()
endfunction()
cmake_language(DEFER CALL kelvors_replay_before_game_tests)

# Jumps in a 5,000-turn battle, run by hand: build/release/bench_replay.
if(KELVORS_BENCH)
  add_executable(bench_replay bench/ReplayBench.cpp)
  target_link_libraries(bench_replay PRIVATE kelvors_replay kelvors_robotgen benchmark::benchmark)
endif()

add_test(NAME replay_tool_runs
  COMMAND "${CMAKE_COMMAND}" -DARENA=$<TARGET_FILE:kelvors-arena> -DREPLAY=$<TARGET_FILE:kelvors-replay>
    -DROBOTGEN=$<TARGET_FILE:kelvors-robotgen> -DGAME_DIR=${KELVORS_GAME_DIR}
    -DWORK_DIR=${CMAKE_BINARY_DIR}/test-out/replay-tool -P "${CMAKE_SOURCE_DIR}/tools/replay/replay_check.cmake")
