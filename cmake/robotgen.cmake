# Random robots from a seed or from a fuzzer's input: the generator library,
# and kelvors-robotgen, which writes robot sources for soaking the arena.
add_library(kelvors_robotgen STATIC tools/robotgen/RandomRobots.cpp)
target_link_libraries(kelvors_robotgen PUBLIC kelvors_game)

add_executable(kelvors-robotgen tools/robotgen/main.cpp)
target_link_libraries(kelvors-robotgen PRIVATE kelvors_robotgen)
set_target_properties(kelvors-robotgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KELVORS_GAME_DIR}")

add_executable(test_robotgen tools/robotgen/tests/RandomRobotsTest.cpp)
target_link_libraries(test_robotgen PRIVATE kelvors_robotgen GTest::gtest GTest::gtest_main)
gtest_discover_tests(test_robotgen DISCOVERY_TIMEOUT 60)
